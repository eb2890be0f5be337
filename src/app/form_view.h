#pragma once
// The page host `CVemoraFormView`: the main page surface the user sees. It carries the title
// strip (the top 34 pixels drag the window; connect, minimise and quit buttons) and the areas
// the page widgets fill: the top bar beside the title, the sub-page area at the upper left
// (one sub-page shown at a time), and below it the output strips and the source strips. Which
// sub-page shows is decided by the page host logic (PageHost::ShowSubPage).
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>

#include "pages/page_host.h"

namespace vemora {

class CCVTraButton;
class CVemoraChildFrame;

// The main page surface and its areas, in surface coordinates. The sub-pages' plots need one
// pixel per frequency step (an EQ page is 944 pixels wide and at least 412 high), so the
// sub-page area takes the page's width and the strips share the band below it: outputs and
// the mic effect strip at the left, the sources and the crossover column at the right.
constexpr int kMainPageWidth = 990;
constexpr int kMainPageHeight = 678;
constexpr int kMainTitleHeight = 34;  // the band that drags the window
inline const QRect kTopBarRect{150, 4, 620, 26};
inline const QRect kSubPageRect{3, 37, 984, 412};
inline const QRect kOutputAreaRect{3, 452, 716, 223};
inline const QRect kSourceAreaRect{722, 452, 265, 223};

// Title strip of the main page: wordmark, top bar slot, connect, minimise and quit.
class CMainTitleStrip : public QWidget {
  Q_OBJECT
 public:
  explicit CMainTitleStrip(QWidget* parent = nullptr);

  QWidget* TopBar() const { return m_topBar; }
  CCVTraButton* ConnectButton() const { return m_connect; }
  CCVTraButton* MinimiseButton() const { return m_minimise; }
  CCVTraButton* QuitButton() const { return m_quit; }
  bool Dragging() const { return m_dragging; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* m_topBar;
  CCVTraButton* m_connect;
  CCVTraButton* m_minimise;
  CCVTraButton* m_quit;
  bool m_dragging = false;
  QPoint m_grip;  // pointer position relative to the window's top-left corner
};

class CVemoraFormView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSubPageSlots = 3 + 2 * kOutputCount;

  explicit CVemoraFormView(QWidget* parent = nullptr);
  ~CVemoraFormView() override;

  // The document window this view belongs to; without one, actions that need the link or the
  // page host show "pFrame == NULL" and change nothing.
  void AttachFrame(CVemoraChildFrame* frame);
  CVemoraChildFrame* Frame() const { return m_frame; }

  // Areas for the page widgets: each is a plain child widget at its fixed place; widgets put
  // into it keep whatever geometry they are given.
  CMainTitleStrip* TitleStrip() const { return m_title; }
  QWidget* TopBar() const;
  QWidget* SubPageArea() const { return m_subPageArea; }
  QWidget* SourceArea() const { return m_sourceArea; }
  QWidget* OutputArea() const { return m_outputArea; }
  CCVTraButton* ConnectButton() const;

  // A sub-page widget (output EQ page, matrix page of `channel`; microphone, echo, reverb with
  // channel 0). The view reparents it into the sub-page area, sizes it to the area and shows
  // it only while the page host has it visible. A second widget for the same page replaces the
  // first (which is hidden, not deleted). False for an invalid channel or a null widget.
  bool AddSubPage(QWidget* page, SubPage kind, int channel = 0);
  QWidget* SubPageWidget(SubPage kind, int channel = 0) const;
  // The strip buttons' action: the page host refreshes, selects and highlights; the view then
  // shows the page host's visible sub-page.
  void ShowSubPage(SubPage kind, int channel = 0);
  // Shows the widget of the page host's visible sub-page and hides the others.
  void SyncVisibleSubPage();
  QWidget* VisibleSubPageWidget() const;

 signals:
  void quitRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static int SlotOf(SubPage kind, int channel);
  void OnConnectClicked();
  // The connect button's picture, caption and tip from the link's state and the language.
  void UpdateConnectButton();
  // The EQ page's "Import filters…" and "Export filters…" act on channel `channel`.
  void ConnectFilterButtons(class CEqPageDlg* page, int channel);

  CVemoraChildFrame* m_frame = nullptr;
  CMainTitleStrip* m_title;
  QWidget* m_subPageArea;
  QWidget* m_sourceArea;
  QWidget* m_outputArea;
  std::array<QPointer<QWidget>, kSubPageSlots> m_subPages{};
};

}  // namespace vemora
