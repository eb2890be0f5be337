#include "app/message_service.h"

#include <QApplication>
#include <QMessageBox>

#include "controls/look.h"

namespace vemora {

namespace {
MessageService* g_service = nullptr;
}  // namespace

void BoxMessageService::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vemora"), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setPalette(look::DarkPalette());
  box.setFont(look::CaptionFont(10));
  // Short fixed texts ("error on open") would give a box hardly wider than its button.
  box.setStyleSheet(QStringLiteral("QLabel { min-width: 240px; }"));
  box.exec();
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

}  // namespace vemora
