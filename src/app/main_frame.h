#pragma once
// The main window `CMainFrame`: one frameless window holding the document window (whose view is
// the main page, 990 x 678) with the status bar below it. The main page's own title strip moves
// it; there are no menus. On a screen smaller than the page (a 1280 x 720 desktop at 150 %, a
// panel taking its share) the window takes what the screen offers and the page scrolls inside
// it, every control at its designed size.
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QScrollArea;
class QTimer;

namespace vemora {

class CInstanceServer;
class CStatusBar;
class CVemoraChildFrame;
class CVemoraFormView;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // Takes the document window; its view's quit button ends the application.
  explicit CMainFrame(CVemoraChildFrame* child, QWidget* parent = nullptr);

  CVemoraChildFrame* ChildFrame() const { return m_child; }
  CVemoraFormView* View() const;
  CStatusBar* Bar() const { return m_bar; }
  QScrollArea* PageScroller() const { return m_scroller; }

  // The window's full size: the main page and the bar below it.
  static QSize FixedSize();
  // The full size limited to `available` (a screen's available area).
  static QSize FittedSize(const QSize& available);

  // Ends the editor. An entry holding an edit commits first, so a save that fails shows its
  // message; the editor quits after it all the same.
  void Quit();
  // What Quit() ends with: QCoreApplication::exit(0) unless replaced (tests).
  void SetExitAction(std::function<void()> action) { m_exit = std::move(action); }

  // Brings the window to the front (un-minimised) with the desktop's activation token, when
  // there is one.
  void BringToFront(const QString& activationToken = QString());
  // Opens an effect file named from outside the editor (its command line, a second start). It
  // waits while a dialog or a paced task holds the editor, then, once the file reads as an
  // effect file, opens as the main page's OpenEffectFile does, asking before it replaces a
  // connected processor's setup. One file waits at a time: a later one replaces it, and the
  // status bar and stderr say so.
  void OpenEffectFileFromOutside(const QString& path);
  // The file waiting for the editor to be free (at most one).
  const QStringList& PendingFiles() const { return m_pending; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitToScreen();
  void OpenPendingWhenFree();
  // False, after telling the user why, when the file cannot be imported.
  bool CheckFileBeforeAsking(const QString& path);

  CVemoraChildFrame* m_child;
  QScrollArea* m_scroller;
  CStatusBar* m_bar;
  QTimer* m_pendingTimer;
  QStringList m_pending;
  bool m_fitting = false;  // refitting when the screen changes
  std::function<void()> m_exit;
};

// A later start's hand-over brings the frame to the front and opens the file it names.
void AcceptHandOvers(CInstanceServer& server, CMainFrame& frame);

}  // namespace vemora
