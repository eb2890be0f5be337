/*
 * Tests the WebSocket event stream of RemoteServer. A client on the events path first receives a
 * snapshot and then one message per change. A client whose unwritten bytes exceed the backed-up
 * limit instead receives the changes since its last message merged into one message marked
 * coalesced. The fixture listens on loopback with an empty token store, and changes are made by
 * calling RemoteApi::Handle directly.
 */
#include "remote/remote_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QWebSocket>
#include <functional>
#include <vector>

#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

// Runs the event loop until `done` or a generous bound; false when the bound was reached.
bool WaitFor(const std::function<bool()>& done) {
  // Polls the event loop in 20 ms slices, so socket traffic is processed, for at most ten seconds.
  QDeadlineTimer deadline(10000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class RemoteServerTest : public ::testing::Test {
 protected:
  RemoteServerTest() {
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    EXPECT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    QString error;
    // Port 0 asks for any free port. Listen returns the port chosen, or 0 with error set.
    port = server.Listen(QHostAddress::LocalHost, 0, &error);
    EXPECT_NE(port, 0) << error.toStdString();
    // Each text frame is parsed as a JSON object and kept in arrival order for the waits below.
    QObject::connect(&client, &QWebSocket::textMessageReceived, [this](const QString& text) {
      got.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
  }

  void Patch(double db) {
    RemoteRequest r;
    r.method = "PATCH";
    r.path = "/api/v1/setup";
    r.body =
        QJsonDocument(QJsonObject{{"changes", QJsonObject{{"outputs.4.volume", db}}}}).toJson();
    ASSERT_EQ(api.Handle(r).status, 200);
  }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  std::shared_ptr<const PresetNameCodec> codec{&Latin1NameCodec(), [](const PresetNameCodec*) {}};
  RemoteApi api{session, codec};
  RemoteServer server{api, AccessTokens{}};
  quint16 port = 0;
  QWebSocket client;
  std::vector<QJsonObject> got;
};

TEST_F(RemoteServerTest, ABackedUpClientGetsTheLatestValueOnceInsteadOfAQueue) {
  server.SetBackedUpBytes(0);  // anything unwritten counts as backed up
  client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(port)));
  ASSERT_TRUE(WaitFor([&] { return got.size() == 1; }));
  EXPECT_EQ(got[0]["type"].toString(), "snapshot");
  const qint64 start = got[0]["revision"].toInteger();

  // The first change goes out at once; the next ones find it unwritten and wait, merged.
  for (int i = 1; i <= 5; ++i) Patch(-static_cast<double>(i));
  // Patch i sets volume -i, so the merged message must carry the last value, -5, and revision
  // start + 5, while the first message carries start + 1 alone.
  ASSERT_TRUE(WaitFor([&] { return got.size() == 3; }));
  EXPECT_EQ(got[1]["revision"].toInteger(), start + 1);
  EXPECT_FALSE(got[1].contains("coalesced"));
  EXPECT_EQ(got[2]["revision"].toInteger(), start + 5);
  EXPECT_TRUE(got[2]["coalesced"].toBool());
  EXPECT_EQ(got[2]["changes"].toObject()["outputs.4.volume"].toDouble(), -5.0);

  // Caught up, it gets each change again.
  Patch(-6);
  ASSERT_TRUE(WaitFor([&] { return got.size() == 4; }));
  EXPECT_EQ(got[3]["revision"].toInteger(), start + 6);
  EXPECT_FALSE(got[3].contains("coalesced"));
}

TEST_F(RemoteServerTest, BeyondLoopbackNeedsTokens) {
  RemoteServer open{api, AccessTokens{}};
  QString error;
  // With no tokens, listening on all IPv4 addresses is refused and returns port 0 with an error.
  EXPECT_EQ(open.Listen(QHostAddress::AnyIPv4, 0, &error), 0);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace vemora
