#pragma once
// Channel copy dialog `CQN12ChCopyDlg` ("Copy Parm"): the source list, twelve destination
// boxes, the three items and "CopyTo" / "Quit". It holds no behaviour: the model says which
// boxes are on, the session copies and sends.
#include <QDialog>
#include <array>
#include <functional>

#include "pages/channel_copy.h"

namespace vemora {

class CCheckBox;
class CCVTraButton;
class CDialogTitleStrip;
class CLumoComboBox;
class CLumoStatic;
class EditorSession;

class CQN12ChCopyDlg : public QDialog {
  Q_OBJECT
 public:
  // Asks a yes/no question; true for yes. A message box by default.
  using ConfirmFn = std::function<bool(const QString& text)>;

  CQN12ChCopyDlg(EditorSession& session, int source, QWidget* parent = nullptr);

  const ChannelCopyModel& Model() const { return m_model; }
  CLumoComboBox* SourceList() const { return m_source; }
  CCheckBox* Destination(int channel) const;  // clamped into 0..11
  CCheckBox* PeqBox() const { return m_peq; }
  CCheckBox* DelayBox() const { return m_delay; }
  CCheckBox* FilterBox() const { return m_filters; }
  CCVTraButton* CopyButton() const { return m_copy; }
  CCVTraButton* QuitButton() const { return m_quit; }
  // "Source", "Destination", "Item" in the interface language.
  const std::array<CLumoStatic*, 3>& RowCaptions() const { return m_rowCaptions; }
  void SetConfirmFunction(ConfirmFn confirm) { m_confirm = std::move(confirm); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnSourceChanged(int source);
  void OnCopy();
  void Redraw();
  bool Confirm();

  EditorSession& m_session;
  ChannelCopyModel m_model;
  CDialogTitleStrip* m_strip;
  CLumoComboBox* m_source;
  std::array<CCheckBox*, kOutputCount> m_destinations{};
  std::array<CLumoStatic*, 3> m_rowCaptions{};
  CCheckBox* m_peq;
  CCheckBox* m_delay;
  CCheckBox* m_filters;
  CCVTraButton* m_copy;
  CCVTraButton* m_quit;
  ConfirmFn m_confirm;
};

// Opens the dialog modally with the page host's copy source preselected.
void OpenCopyDialog(QWidget* parent, EditorSession& session);

}  // namespace vemora
