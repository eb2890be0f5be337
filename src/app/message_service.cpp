#include "app/message_service.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>

#include "controls/look.h"
#include "controls/value_edit.h"

namespace vemora {

namespace {
MessageService* g_service = nullptr;
constexpr int kMessageBoxMinWidth = 280;
}  // namespace

namespace {

void ShowBox(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vemora"), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setPalette(look::DarkPalette());
  box.setFont(look::CaptionFont(10));
  // Short texts would give a box hardly wider than its button; a width set on the label
  // instead would cut off long ones.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(kMessageBoxMinWidth, 0, QSizePolicy::Minimum), grid->rowCount(),
                  0, 1, grid->columnCount());
  }
  box.exec();
}

bool AnyWindowShows() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(),
                     [](const QWidget* w) { return w->isVisible(); });
}

}  // namespace

void BoxMessageService::ShowMessage(const QString& text) {
  // A box during start-up would stand alone on the screen and hold the start up: it waits
  // until the event loop runs, when the main window shows.
  if (!AnyWindowShows()) {
    QTimer::singleShot(0, qApp, [text] { ShowBox(text); });
    return;
  }
  ShowBox(text);
}

MessageService& Messages() {
  static BoxMessageService boxes;
  return g_service != nullptr ? *g_service : boxes;
}

ScopedMessageService::ScopedMessageService(MessageService& service) : m_previous(g_service) {
  g_service = &service;
}

ScopedMessageService::~ScopedMessageService() {
  g_service = m_previous;
}

void RouteEntryErrors(CEntryEdit* entry) {
  entry->SetOwnErrorBox([](QWidget*, const QString& text) { Messages().ShowMessage(text); });
}

}  // namespace vemora
