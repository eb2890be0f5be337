#include "app/main_frame.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "app/child_frame.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/message_service.h"
#include "app/single_instance.h"
#include "app/status_bar.h"
#include "controls/language.h"
#include "controls/look.h"
#include "presets/effect_file.h"
#include "presets/profile_file.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// How often a file waiting for the editor looks again whether it is free.
constexpr int kPendingRetryMs = 250;

QIcon EditorIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/vemora/icons/vemora-%1.png").arg(size), QSize(size, size));
  return icon;
}

// A file's name as a note shows it: control characters escaped, a long name cut.
QString ShownFileName(const QString& path) {
  return QString::fromStdString(EscapedText(ShownValue(QFileInfo(path).fileName().toStdString())));
}

}  // namespace

CMainFrame::CMainFrame(CVemoraChildFrame* child, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint),
      m_child(child),
      m_scroller(new QScrollArea(this)),
      m_bar(new CStatusBar(this)),
      m_pendingTimer(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Vemora"));
  setWindowIcon(EditorIcon());
  setPalette(look::DarkPalette());
  m_scroller->setFrameShape(QFrame::NoFrame);
  m_scroller->setWidgetResizable(false);
  m_scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_scroller->setPalette(look::DarkPalette());
  child->setFixedSize(kMainPageWidth, kMainPageHeight);
  m_scroller->setWidget(child);
  setCentralWidget(m_scroller);
  setStatusBar(m_bar);
  child->SetStatusBar(m_bar);
  setFixedSize(FixedSize());
  // The main page sits at the screen's top-left corner.
  move(0, 0);
  // Posted, so the click that asked for it finishes first.
  connect(child->View(), &CVemoraFormView::quitRequested, this,
          [this] { QMetaObject::invokeMethod(this, &CMainFrame::Quit, Qt::QueuedConnection); });
  m_pendingTimer->setInterval(kPendingRetryMs);
  connect(m_pendingTimer, &QTimer::timeout, this, &CMainFrame::OpenPendingWhenFree);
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

QSize CMainFrame::FittedSize(const QSize& available) {
  if (!available.isValid() || available.isEmpty()) return FixedSize();
  return FixedSize().boundedTo(available);
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The handle exists from the first show on and lives as long as the window.
  if (!m_fitting && windowHandle() != nullptr) {
    m_fitting = true;
    connect(windowHandle(), &QWindow::screenChanged, this, &CMainFrame::FitToScreen);
    // Any screen's change may be the one the window moves to.
    for (QScreen* screen : QGuiApplication::screens())
      connect(screen, &QScreen::availableGeometryChanged, this, &CMainFrame::FitToScreen);
  }
  FitToScreen();
}

void CMainFrame::FitToScreen() {
  const QScreen* screen = windowHandle() != nullptr ? windowHandle()->screen() : this->screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QSize size = FittedSize(available.size());
  if (size != this->size() || minimumSize() != size) setFixedSize(size);
  // Kept on the screen's usable area, so the title strip stays within reach.
  QPoint at = pos();
  at.setX(std::clamp(at.x(), available.left(), available.right() - size.width() + 1));
  at.setY(std::clamp(at.y(), available.top(), available.bottom() - size.height() + 1));
  if (at != pos()) move(at);
}

void CMainFrame::BringToFront(const QString& activationToken) {
  // A desktop that hands out activation tokens lets a window forward only with one.
  if (!activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  // A dialog the editor waits on stays above it, or the window would look frozen.
  if (QWidget* dialog = QApplication::activeModalWidget()) {
    dialog->raise();
    dialog->activateWindow();
  }
}

void CMainFrame::OpenEffectFileFromOutside(const QString& path) {
  if (path.isEmpty()) return;
  // One question at a time, and one file waiting for it: the latest file replaces a waiting
  // one, so fifty quick hand-overs ask once, about the last.
  if (!m_pending.isEmpty()) {
    const QString replaced = m_pending.takeFirst();
    const auto note = [&](bool chinese) {
      return Tr("main_frame", "%1 replaces %2, which was waiting to be opened")
          .Q(chinese)
          .arg(ShownFileName(path), ShownFileName(replaced));
    };
    m_bar->ShowNote(note(IsChineseInterface()));
    std::fprintf(stderr, "vemora: %s\n", qPrintable(note(false)));
  }
  m_pending.append(path);
  OpenPendingWhenFree();
}

bool CMainFrame::CheckFileBeforeAsking(const QString& path) {
  // Read as the import will read it: a pipe, a device, a folder, a file too large or no
  // effect file is refused now rather than after the user said yes.
  Setup scratch;
  const EffectFileResult read = ReadEffectFile(path.toStdString(), scratch);
  if (read.ok) return true;
  const bool chinese = IsChineseInterface();
  Messages().ShowMessage(
      Tr("main_dlg",
         "The effect file cannot be loaded:\n%1\nNothing was imported; the processor keeps "
         "its setup.")
          .Q(chinese)
          .arg(QString::fromStdString(EscapedText(read.Message(chinese)))));
  return false;
}

void CMainFrame::OpenPendingWhenFree() {
  // A dialog or a push holds the editor: the file waits rather than opening over it.
  const bool busy = QApplication::activeModalWidget() != nullptr ||
                    QApplication::activePopupWidget() != nullptr ||
                    m_child->Session().TaskRunning();
  CMainDlg* page = MainDlgOf(View());
  if (busy || page == nullptr) {
    if (!m_pending.isEmpty() && !m_pendingTimer->isActive()) m_pendingTimer->start();
    return;
  }
  m_pendingTimer->stop();
  // One file after the other, each as its own step; a second waits for the first's push.
  const QString path = m_pending.takeFirst();
  if (CheckFileBeforeAsking(path)) page->OpenEffectFile(path, true);
  if (!m_pending.isEmpty()) m_pendingTimer->start();
}

void AcceptHandOvers(CInstanceServer& server, CMainFrame& frame) {
  QObject::connect(&server, &CInstanceServer::handedOver, &frame, [&frame](const HandOver& from) {
    frame.BringToFront(from.activationToken);
    for (const QString& file : from.files) frame.OpenEffectFileFromOutside(file);
  });
}

}  // namespace vemora
