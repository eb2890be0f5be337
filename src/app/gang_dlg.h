#pragma once
// Ganging dialog `CVL12OutGangDlg`: twelve gang rows of twelve channel cells, the allow
// toggle and reset / OK / quit. It edits a GangDialogModel copy; only OK writes the table
// back and queues the gang frames.
#include <QAbstractButton>
#include <QDialog>
#include <array>

#include "link/command_sink.h"
#include "model/records.h"
#include "pages/gang_dialog.h"

namespace vemora {

class CCheckBox;
class CCVTraButton;
class CDialogTitleStrip;
class CLumoStatic;
class PageHost;

// One painted cell (gang row, channel): lit while the channel belongs to the gang. Space or
// Enter clicks it, the arrow keys move along the grid.
class CGangCell : public QAbstractButton {
  Q_OBJECT
 public:
  CGangCell(int gang, int channel, QWidget* parent = nullptr);
  int Gang() const { return m_gang; }
  int ChannelIndex() const { return m_channel; }
  void SetMember(bool member);
  bool IsMember() const { return m_member; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void nextCheckState() override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int m_gang;
  int m_channel;
  bool m_member = false;
  bool m_hovered = false;
};

class CVL12OutGangDlg : public QDialog {
  Q_OBJECT
 public:
  // table and sink must outlive the dialog; the dialog edits a copy of table.
  // OK applies the dialog's table through the editor, which must outlive the dialog.
  explicit CVL12OutGangDlg(SetupEditor& editor, QWidget* parent = nullptr);

  const GangDialogModel& Model() const { return m_model; }
  CGangCell* Cell(int gang, int channel) const;
  CCheckBox* AllowToggle() const { return m_allow; }
  CCVTraButton* ResetButton() const { return m_reset; }
  CCVTraButton* OkButton() const { return m_ok; }
  CCVTraButton* QuitButton() const { return m_quit; }
  CDialogTitleStrip* TitleStrip() const { return m_strip; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnCellClicked(int gang, int channel);
  void OnOk();
  void Redraw();

  SetupEditor& m_editor;
  GangDialogModel m_model;
  CDialogTitleStrip* m_strip;
  std::array<std::array<CGangCell*, kGangSize>, kGangSize> m_cells{};
  std::array<CLumoStatic*, kGangSize> m_rowLabels{};
  CCheckBox* m_allow;
  CCVTraButton* m_reset;
  CCVTraButton* m_ok;
  CCVTraButton* m_quit;
};

// The main page's "联调": opens the dialog modally on the host's ganging table; OK queues the
// gang frames through sink. Returns whether the user pressed OK.
bool OpenGangDialog(QWidget* parent, SetupEditor& editor);

}  // namespace vemora
