#pragma once
// The main window `CMainFrame`: one fixed, frameless window holding the document window (whose
// view is the main page, 990 x 678) with the status bar below it. The main page's own title
// strip moves it; there are no menus.
#include <QMainWindow>
#include <functional>
#include <memory>

namespace vemora {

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

  // The window's fixed size: the main page and the bar below it.
  static QSize FixedSize();

  // Ends the editor. An entry holding an edit commits first, so a save that fails shows its
  // message; the editor quits after it all the same.
  void Quit();
  // What Quit() ends with: QCoreApplication::exit(0) unless replaced (tests).
  void SetExitAction(std::function<void()> action) { m_exit = std::move(action); }

 private:
  CVemoraChildFrame* m_child;
  CStatusBar* m_bar;
  std::function<void()> m_exit;
};

}  // namespace vemora
