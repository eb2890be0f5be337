/*
 * Exercises effect-file import through a connected EditorSession whose transport records every
 * frame: the status texts per language, the ganging switch that frames the push, and the refusal
 * of files that are not effect files. It finishes with a round trip in which an export is imported
 * into a factory-state VirtualProcessor and exported again. Pushes are paced on a VirtualClock, so
 * each test runs the clock until idle before it checks the result.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "link/recording_transport.h"
#include "model/values.h"
#include "pages/editor_session.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

std::string Slurp(const std::string& path) {
  // Binary mode keeps the CRLF line ends, so two exports are compared byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The first line where two texts differ, both versions; empty when they are equal.
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream sa(a);
  std::istringstream sb(b);
  std::string la;
  std::string lb;
  // A text with extra lines also gives a non-empty result, even when every shared line matches.
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(sa, la));
    const bool moreB = static_cast<bool>(std::getline(sb, lb));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || la != lb) return "'" + la + "' vs '" + lb + "'";
  }
}

int CodeOf(const std::vector<uint8_t>& frame) {
  // The command code is big-endian in bytes 4 and 5; for example, bytes 0x05 0x05 give 1285.
  return (frame[4] << 8) | frame[5];
}
int ShortValueOf(const std::vector<uint8_t>& frame) {
  // The short value sits big-endian in bytes 6 and 7, right after the code.
  return (frame[6] << 8) | frame[7];
}

class EffectImportTest : public ::testing::Test {
 protected:
  EffectImportTest() {
    transport.SetOpen(false);
    EXPECT_EQ(session.Link().Connect(), kOpenOk);
    // Clearing the record drops the connection traffic, so each test sees only the frames of its
    // own import.
    transport.ClearRecord();
  }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  QTemporaryDir dir;
  test::RecordingTransport transport;
  VirtualClock clock;
  // Declared after transport and clock because members are built in order and the session holds
  // both.
  EditorSession session{transport, clock};
};

// What the status bar shows while an import is pushed and after it, in either language.
TEST(EffectImportTexts, TaskNameAndClosingWordPerLanguage) {
  struct Case {
    int lcid;
    const char* name;
    const char* result;
  };
  const Case cases[] = {{kLanguageEnglish, "Import params......", "Import finished!"},
                        {kLanguageChinese, "正在导入参数, 请稍候......", "导入参数完成!"}};
  for (const Case& c : cases) {
    QTemporaryDir dir;
    test::RecordingTransport transport;
    VirtualClock clock;
    EditorSession session{transport, clock, nullptr, c.lcid};
    transport.SetOpen(false);
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    const std::string path = dir.filePath("one.eff").toStdString();
    std::ofstream(path, std::ios::binary) << "[VEMORA]\r\nCH03_VOLUME=900\r\n";
    // The task name is read while the paced push is still running; the result only exists after
    // the clock has run the push to its end.
    ASSERT_TRUE(session.ImportEffectFile(path).ok);
    EXPECT_EQ(session.TaskName(), c.name);
    clock.RunUntilIdle();
    EXPECT_EQ(session.TaskResult(), c.result);
  }
}

// Ganging goes off in the processor before the first push and back to the editor's state
// after the last; the file's values are what is pushed.
TEST_F(EffectImportTest, APushIsFramedByTheGangingSwitch) {
  // Ganging is on in the editor, so the closing frame must restore 1 and not leave it off.
  session.State().ganging.enabled = 1;
  const std::string path = Write("one.eff", "[VEMORA]\r\nCH03_VOLUME=900\r\n");
  ASSERT_TRUE(session.ImportEffectFile(path).ok);
  EXPECT_TRUE(session.TaskRunning());
  EXPECT_FALSE(session.TaskCaption().empty());
  clock.RunUntilIdle();
  EXPECT_FALSE(session.TaskRunning());
  EXPECT_EQ(session.TaskResult(), "Import finished!");

  // A one-key file still pushes every parameter, so there are many frames between the two ganging
  // switches.
  ASSERT_GT(transport.frames.size(), 200u);
  EXPECT_EQ(CodeOf(transport.frames.front()), 1285);
  EXPECT_EQ(ShortValueOf(transport.frames.front()), 0);
  EXPECT_EQ(CodeOf(transport.frames.back()), 1285);
  EXPECT_EQ(ShortValueOf(transport.frames.back()), 1);
  EXPECT_EQ(session.State().ganging.enabled, 1);
  EXPECT_EQ(session.State().outputs[2].volume, 900);
  EXPECT_EQ(session.Main().Strips().Strip(2).volumeText, FormatVolume(900));
  EXPECT_EQ(session.State().mic.noiseGate, 40) << "a missing key's default, limited to the range";
  // The file's CH03 is index 2 here; the long volume frame must appear somewhere in the push.
  const std::vector<uint8_t> volume3 = test::Long(OutputVolumeCode(2), 1, 900, 0, 0, 0, 0);
  EXPECT_NE(std::find(transport.frames.begin(), transport.frames.end(), volume3),
            transport.frames.end());
}

TEST_F(EffectImportTest, AFileThatIsNoEffectFilePushesNothing) {
  const EditorState before = session.State();
  // Three refusals: a file with another section, a path with no file, and a directory.
  for (const std::string& path :
       {Write("other.ini", "[OTHER]\nA=1\n"), dir.filePath("missing.eff").toStdString(),
        dir.path().toStdString()}) {
    SCOPED_TRACE(path);
    const EffectFileResult r = session.ImportEffectFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(session.TaskRunning());
    clock.RunUntilIdle();
    // Because the constructor cleared the record, any frame here would come from a refused import.
    EXPECT_TRUE(transport.frames.empty());
    EXPECT_EQ(session.State(), before);
  }
}

// The demo room exported, pushed into a processor in its factory state and read back gives
// the same file.
TEST(EffectRoundTrip, ExportImportIntoAFreshProcessorExportsTheSameFile) {
  QTemporaryDir dir;
  VirtualClock clock;
  auto syncedSession = [&clock](VirtualProcessor& processor) {
    // With manual delivery nothing reaches the session until PumpPending, which delivers the
    // connect replies so MainConnected holds.
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    auto session = std::make_unique<EditorSession>(processor, clock);
    EXPECT_EQ(session->Link().Connect(), kOpenOk);
    processor.PumpPending();
    EXPECT_TRUE(session->Link().MainConnected());
    return session;
  };
  const std::string first = dir.filePath("first.eff").toStdString();
  const std::string second = dir.filePath("second.eff").toStdString();

  VirtualProcessor demo;
  ASSERT_TRUE(syncedSession(demo)->ExportEffectFile(first).ok);

  VirtualProcessor fresh;
  fresh.MutableStore().current = FactoryParameters();
  // No command sets the two reported-only diffusers: they are the processor's own.
  fresh.MutableStore().current.reverb.earlyDiffuser2 = demo.Store().current.reverb.earlyDiffuser2;
  fresh.MutableStore().current.reverb.decayDiffuser2 = demo.Store().current.reverb.decayDiffuser2;
  {
    auto session = syncedSession(fresh);
    ASSERT_TRUE(session->ImportEffectFile(first).ok);
    // The push, then the queue's last frames.
    while (session->TaskRunning()) {
      clock.Advance(kPacedStepMs);
      fresh.PumpPending();
    }
    clock.Advance(40 * kSendPeriodMs);
    fresh.PumpPending();
  }
  ASSERT_TRUE(syncedSession(fresh)->ExportEffectFile(second).ok);
  EXPECT_EQ(FirstDifferentLine(Slurp(second), Slurp(first)), "");
}

}  // namespace
}  // namespace vemora
