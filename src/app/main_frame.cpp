#include "app/main_frame.h"

#include <QCoreApplication>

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
  // As the original: the main page sits at the screen's top-left corner.
  move(0, 0);
  // Posted, so the click that asked for it finishes first.
  connect(child->View(), &CVemoraFormView::quitRequested, this, [] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  });
}

CVemoraFormView* CMainFrame::View() const {
  return m_child->View();
}

QSize CMainFrame::FixedSize() {
  return QSize(kMainPageWidth, kMainPageHeight + kStatusBarHeight);
}

}  // namespace vemora
