#pragma once
// Top strip of the skinned dialogs: title text (control 60010) and close button
// (60006). The strip is the dialog's caption bar: dragging it moves the window.
#include <QPoint>
#include <QWidget>

namespace vemora {

class CCVTraButton;
class CLumoStatic;

constexpr int kTitleStripHeight = 34;

class CDialogTitleStrip : public QWidget {
  Q_OBJECT
 public:
  explicit CDialogTitleStrip(QWidget* parent = nullptr);

  // Translated by the static text table ("Link Setup", "Copy Parm", ...).
  void SetTitle(const QString& title);
  QString Title() const;
  CLumoStatic* TitleText() const { return m_title; }
  CCVTraButton* CloseButton() const { return m_close; }

  QSize sizeHint() const override;

 signals:
  void CloseRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CLumoStatic* m_title;
  CCVTraButton* m_close;
  bool m_dragging = false;
  QPoint m_grip;  // pointer position relative to the window's top-left corner
};

}  // namespace vemora
