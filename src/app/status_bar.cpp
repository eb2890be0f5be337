/*
 * Builds the bottom bar from four labelled panes and a progress bar. Every setter stores its state
 * and calls Relabel, which rewrites all pane texts and colours at once. The activity pane
 * stretches; the other panes have fixed widths and sit as permanent widgets on the right, with
 * separators drawn in paintEvent. A language switch, a changed connection state or a newly started
 * task drops the note, so the activity pane falls back to other text.
 */
#include "app/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>

#include "controls/language.h"
#include "controls/look.h"
#include "pages/connection_texts.h"

namespace vemora {

// Pane numbers 0, 1, 3 and 5 are what Label searches for; width 0 marks the activity pane as the
// one that stretches.
CStatusBar::CStatusBar(QWidget* parent)
    : QStatusBar(parent),
      m_panes{{{kStatusPaneActivity, 0, nullptr},
               {kStatusPaneConnection, 110, nullptr},
               {kStatusPaneGanging, 160, nullptr},
               {kStatusPaneLock, 100, nullptr}}} {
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
  // The task's progress sits beside its name in the activity pane.
  m_progress = new QProgressBar(this);
  m_progress->setFixedSize(180, 14);
  m_progress->setTextVisible(true);
  m_progress->setFont(look::CaptionFont(8));
  m_progress->hide();
  // Index 1 places the bar right after the activity label among the stretching widgets.
  insertWidget(1, m_progress);
  Relabel();
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this, [this] {
    // A closing word is written in the language of its moment: after a switch the pane shows
    // the connection in the new language instead of keeping the old one's word.
    m_note.clear();
    Relabel();
  });
}

QLabel* CStatusBar::Label(int pane) const {
  for (const Pane& p : m_panes) {
    if (p.number == pane) return p.label;
  }
  return nullptr;
}

void CStatusBar::ShowNote(const QString& text) {
  m_note = text;
  Relabel();
}

void CStatusBar::ShowConnection(ConnectionState state) {
  // Only a real change clears the note: reporting the same state again keeps a note such as
  // "Import finished!" visible.
  if (state != m_state) m_note.clear();
  m_state = state;
  Relabel();
}

void CStatusBar::ShowLock(bool locked) {
  m_lock = locked ? 1 : 0;
  Relabel();
}

void CStatusBar::SetGangingText(const QString& text) {
  m_ganging = text;
  Relabel();
}

void CStatusBar::ShowProgress(const QString& task, int done, int total) {
  // A total of 0 or less ends the task. A `done` above `total` is clamped, so done 12 of total 10
  // shows 10.
  if (total <= 0) {
    m_task.clear();
    m_progress->hide();
  } else {
    m_task = task;
    m_note.clear();
    m_progress->setRange(0, total);
    m_progress->setValue(std::min(done, total));
    m_progress->show();
  }
  Relabel();
}

void CStatusBar::AddArea(QWidget* area) {
  m_area = area;
  // After the activity pane and the progress bar, before the fixed panes.
  insertPermanentWidget(2, area);
}

bool CStatusBar::ProgressVisible() const {
  return !m_progress->isHidden();
}

int CStatusBar::ProgressValue() const {
  return m_progress->value();
}

QString CStatusBar::PaneText(int pane) const {
  const QLabel* label = Label(pane);
  return label == nullptr ? QString() : label->text();
}

void CStatusBar::Relabel() {
  // Precedence in the activity pane: a running task, then a note, then the state's own wording.
  const bool chinese = IsChineseInterface();
  Label(kStatusPaneActivity)
      ->setText(!m_task.isEmpty()   ? m_task
                : !m_note.isEmpty() ? m_note
                                    : QString::fromStdString(ActivityText(m_state, chinese)));
  Label(kStatusPaneConnection)->setText(QString::fromStdString(ConnectionText(m_state, chinese)));
  Label(kStatusPaneGanging)->setText(m_ganging);
  // Until ShowLock is first called, m_lock stays -1 and the lock pane is empty.
  Label(kStatusPaneLock)
      ->setText(m_lock < 0 ? QString() : QString::fromStdString(LockText(m_lock != 0)));
  for (const Pane& p : m_panes) {
    QPalette pal = p.label->palette();
    QColor ink = look::TextNormal();
    if (p.number == kStatusPaneConnection) {
      // Only the connection pane is coloured by state; every other pane is reset to normal ink on
      // each call.
      ink = ConnectedLook() ? look::StateConnected().lighter(130) : look::StateMuted().lighter(130);
    }
    pal.setColor(QPalette::WindowText, ink);
    p.label->setPalette(pal);
  }
}

void CStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::TitleStripFill().darker(140));
  p.setPen(look::PanelBorder());
  p.drawLine(0, 0, width(), 0);
  // A separator left of every fixed pane.
  for (const Pane& pane : m_panes) {
    // The width-0 activity pane gets no separator, and neither does a hidden label.
    if (pane.width == 0 || !pane.label->isVisible()) continue;
    const int x = pane.label->geometry().left() - 2;
    p.drawLine(x, 4, x, height() - 5);
  }
  if (m_area != nullptr && m_area->isVisible()) {
    const int x = m_area->geometry().left() - 2;
    p.drawLine(x, 4, x, height() - 5);
  }
}

}  // namespace vemora
