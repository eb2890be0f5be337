#include "app/main_frame.h"

#include <QApplication>

#include "app/child_frame.h"
#include "app/form_view.h"
#include "app/status_bar.h"
#include "controls/look.h"

namespace vemora {

CMainFrame::CMainFrame(CVemoraChildFrame* child, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint),
      m_child(child),
      m_bar(new CStatusBar(this)) {
  setWindowTitle(QStringLiteral("Vemora"));
  setPalette(look::DarkPalette());
  setCentralWidget(child);
  setStatusBar(m_bar);
  child->SetStatusBar(m_bar);
  setFixedSize(FixedSize());
  // The main page sits at the screen's top-left corner.
  move(0, 0);
  // Posted, so the click that asked for it finishes first.
  connect(child->View(), &CVemoraFormView::quitRequested, this,
          [this] { QMetaObject::invokeMethod(this, &CMainFrame::Quit, Qt::QueuedConnection); });
}

void CMainFrame::Quit() {
  // The entry holding an edit commits now, while the window still shows, so a message from
  // its save comes before the quitting and not in the middle of it.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  if (m_exit) {
    m_exit();
  } else {
    // Not quit(): that closes the windows first and gives up while one still shows.
    QCoreApplication::exit(0);
  }
}

CVemoraFormView* CMainFrame::View() const {
  return m_child->View();
}

QSize CMainFrame::FixedSize() {
  return QSize(kMainPageWidth, kMainPageHeight + kStatusBarHeight);
}

}  // namespace vemora
