#pragma once
// The comparison on connect `CCompareDlg`: the settings changed while no processor was
// connected that the processor holds otherwise, page by page with both values side by side, and
// the two ways out: send mine, or keep the processor's. It holds no behaviour: the comparison
// model says what is listed and does what the buttons ask.
#include <QDialog>
#include <QRect>
#include <QString>
#include <vector>

#include "pages/compare.h"

namespace vemora {

class CCVTraButton;
class CDialogTitleStrip;
class CLumoStatic;
class EditorSession;

// One line of the table: a page heading, or a setting with both values.
struct ComparisonLine {
  bool heading = false;
  QString label;
  QString mine;
  QString processor;
};

// The painted table of the dialog; the column captions head it.
class CComparisonTable : public QWidget {
  Q_OBJECT
 public:
  explicit CComparisonTable(QWidget* parent = nullptr);
  void SetLines(QString labelCaption, QString mineCaption, QString processorCaption,
                std::vector<ComparisonLine> lines);
  const std::vector<ComparisonLine>& Lines() const { return m_lines; }
  // The first column and each of the two value columns.
  void SetColumnWidths(int label, int value);
  QSize sizeHint() const override;
  // Where line `index` is drawn (the captions are above line 0): tall enough for its texts,
  // wrapped in their columns, so no row is cut off.
  QRect LineRect(int index) const;
  // The three cells of a line, as they are drawn.
  std::vector<QRect> CellRects(int index) const;
  // The whole line under `pos` as one text, its tool tip; empty off the lines.
  QString ToolTipAt(const QPoint& pos) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int LineHeight(const ComparisonLine& line) const;

  std::vector<QString> m_captions;
  std::vector<ComparisonLine> m_lines;
  int m_labelWidth;
  int m_valueWidth;
};

class CCompareDlg : public QDialog {
  Q_OBJECT
 public:
  // The session must outlive the dialog; the comparison is taken when the dialog is made.
  explicit CCompareDlg(EditorSession& session, QWidget* parent = nullptr);

  const SetupComparison& Comparison() const { return m_comparison; }
  CComparisonTable* Table() const { return m_table; }
  CLumoStatic* Intro() const { return m_intro; }
  CDialogTitleStrip* TitleStrip() const { return m_strip; }
  CCVTraButton* SendButton() const { return m_send; }
  CCVTraButton* KeepButton() const { return m_keep; }

  // Closing without a choice is refused: the two sides would stay apart unnoticed.
  void reject() override {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Relabel();
  void OnSend();
  void OnKeep();

  SetupComparison m_comparison;
  CDialogTitleStrip* m_strip;
  CLumoStatic* m_intro;
  CComparisonTable* m_table;
  CCVTraButton* m_send;
  CCVTraButton* m_keep;
};

// After a sync: the dialog, when anything edited offline differs from the processor. Returns
// whether it was shown.
bool OpenCompareDialog(QWidget* parent, EditorSession& session);

}  // namespace vemora
