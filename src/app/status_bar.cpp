#include "app/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "controls/language.h"
#include "controls/look.h"
#include "link/device_link.h"

namespace vemora {

namespace {

// Resource text of the connection pane before anything was connected.
constexpr const char* kNotConnectedChinese = "未连接";
constexpr const char* kNotConnectedEnglish = "Not connect";

QString Shown(const QString& text) {
  if (text == QString::fromUtf8(kNotConnectedChinese))
    return IsChineseInterface() ? text : QString::fromLatin1(kNotConnectedEnglish);
  return QString::fromStdString(LinkText(text.toStdString(), IsChineseInterface()));
}

}  // namespace

CStatusBar::CStatusBar(QWidget* parent)
    : QStatusBar(parent),
      m_panes{{{kStatusPaneActivity, 0, nullptr, {}},
               {kStatusPaneConnection, 110, nullptr, {}},
               {kStatusPaneGanging, 160, nullptr, {}},
               {kStatusPaneLock, 100, nullptr, {}}}} {
  setSizeGripEnabled(false);
  setFixedHeight(kStatusBarHeight);
  for (Pane& pane : m_panes) {
    pane.label = new QLabel(this);
    pane.label->setFont(look::CaptionFont(9));
    pane.label->setIndent(6);
    pane.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (pane.width > 0) {
      pane.label->setFixedWidth(pane.width);
      addPermanentWidget(pane.label);
    } else {
      addWidget(pane.label, 1);
    }
  }
  m_panes[1].text = QString::fromUtf8(kNotConnectedChinese);
  SetConnectedLook(false);
  Relabel();
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CStatusBar::Relabel);
}

CStatusBar::Pane* CStatusBar::Find(int pane) {
  for (Pane& p : m_panes) {
    if (p.number == pane) return &p;
  }
  return nullptr;
}

const CStatusBar::Pane* CStatusBar::Find(int pane) const {
  for (const Pane& p : m_panes) {
    if (p.number == pane) return &p;
  }
  return nullptr;
}

void CStatusBar::SetPaneText(int pane, const QString& text) {
  Pane* p = Find(pane);
  if (p == nullptr) return;
  p->text = text;
  p->label->setText(Shown(text));
}

QString CStatusBar::PaneText(int pane) const {
  const Pane* p = Find(pane);
  return p == nullptr ? QString() : p->label->text();
}

void CStatusBar::SetConnectedLook(bool connected) {
  m_connected = connected;
  for (const Pane& p : m_panes) {
    QPalette pal = p.label->palette();
    QColor ink = look::TextNormal();
    if (p.number == kStatusPaneConnection)
      ink = connected ? look::StateConnected().lighter(130) : look::StateMuted().lighter(130);
    pal.setColor(QPalette::WindowText, ink);
    p.label->setPalette(pal);
  }
}

void CStatusBar::Relabel() {
  for (Pane& p : m_panes) p.label->setText(Shown(p.text));
}

void CStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::TitleStripFill().darker(140));
  p.setPen(look::PanelBorder());
  p.drawLine(0, 0, width(), 0);
  // A separator left of every fixed pane.
  for (const Pane& pane : m_panes) {
    if (pane.width == 0 || !pane.label->isVisible()) continue;
    const int x = pane.label->geometry().left() - 2;
    p.drawLine(x, 4, x, height() - 5);
  }
}

}  // namespace vemora
