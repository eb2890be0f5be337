#pragma once
// Text-bearing controls that translate their own captions with their class's table:
// the drawn check box, the filled group box and the static text.
#include <QAbstractButton>
#include <QColor>
#include <QGroupBox>
#include <QLabel>

namespace vemora {

// Control ids of dialog titles and headings, which get the larger static font.
constexpr int kTitleTextId = 60010;
constexpr int kHeadingTextId = 60012;

class CCheckBox : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CCheckBox(QWidget* parent = nullptr);
  explicit CCheckBox(const QString& caption, QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  void SetTextColour(const QColor& colour);
  QColor TextColour() const { return m_textColour; }
  void SetFontPointSize(int points);
  void SetBackground(const QColor& colour);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Relabel();

  QColor m_textColour;
  QColor m_background;
};

class CGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit CGroupBox(QWidget* parent = nullptr);
  explicit CGroupBox(const QString& caption, QWidget* parent = nullptr);

  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Relabel();
};

class CLumoStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CLumoStatic(QWidget* parent = nullptr);
  CLumoStatic(const QString& text, int controlId, QWidget* parent = nullptr);

  // 60010 and 60012 (titles, headings) take the 13-point font, others 11-point.
  void SetControlId(int id);
  int ControlId() const { return m_controlId; }
  void SetTextColour(const QColor& colour);
  // Sets and translates at once (QLabel::setText is translated at the next event).
  void SetText(const QString& text);

 protected:
  bool event(QEvent* event) override;

 private:
  void Relabel();

  int m_controlId = 0;
  bool m_relabelling = false;
};

}  // namespace vemora
