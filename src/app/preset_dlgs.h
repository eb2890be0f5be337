#pragma once
// The processor's preset memories: `CReCallDlg` (recall one of seven memories or the factory
// setup), `CStoreDlg` (save into one of seven memories, rename one) and `CReNameDlg`. They bind
// widgets to the dialog logic of the pages layer and hold no behaviour of their own.
#include <QDialog>
#include <functional>
#include <optional>

#include "link/command_sink.h"
#include "pages/preset_memory.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace vemora {

class CCVTraButton;
class CDialogTitleStrip;
class CNameEdit;
class EditorSession;

// The list of both dialogs: ID, name and the third column, whole rows selected.
QTableWidget* MakePresetList(QWidget* parent, const std::vector<PresetRow>& rows);

class CReCallDlg : public QDialog {
  Q_OBJECT
 public:
  CReCallDlg(RecallDialogModel model, CommandSink& sink, QWidget* parent = nullptr);

  QTableWidget* List() const { return m_list; }
  CCVTraButton* RecallButton() const { return m_recall; }
  CCVTraButton* QuitButton() const { return m_quit; }
  CDialogTitleStrip* TitleStrip() const { return m_strip; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnRecall();

  RecallDialogModel m_model;
  CommandSink& m_sink;
  CDialogTitleStrip* m_strip;
  QTableWidget* m_list;
  CCVTraButton* m_recall;
  CCVTraButton* m_quit;
};

class CStoreDlg : public QDialog {
  Q_OBJECT
 public:
  CStoreDlg(StoreDialogModel model, CommandSink& sink, QWidget* parent = nullptr);

  QTableWidget* List() const { return m_list; }
  CCVTraButton* SaveButton() const { return m_save; }
  CCVTraButton* RenameButton() const { return m_rename; }
  CCVTraButton* QuitButton() const { return m_quit; }
  // What the dialog did, for the status bar: "Saved to memory 3", "Memory 3 renamed: …"; empty
  // when nothing was sent.
  const QString& Outcome() const { return m_outcome; }
  // The question before a memory is written over; a message box unless replaced (tests).
  using ConfirmFn = std::function<bool(const QString& text)>;
  void SetConfirmFunction(ConfirmFn confirm) { m_confirm = std::move(confirm); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnSave();
  void OnRename();
  bool Confirm(const QString& text);

  ConfirmFn m_confirm;
  StoreDialogModel m_model;
  CommandSink& m_sink;
  CDialogTitleStrip* m_strip;
  QTableWidget* m_list;
  CCVTraButton* m_save;
  CCVTraButton* m_rename;
  CCVTraButton* m_quit;
  QString m_outcome;
};

class CReNameDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CReNameDlg(RenameDialogModel model, QWidget* parent = nullptr);

  const RenameDialogModel& Model() const { return m_model; }
  QLineEdit* IdField() const { return m_id; }
  CNameEdit* NameField() const { return m_name; }
  QLabel* BytesLeftLabel() const { return m_left; }
  CCVTraButton* RenameButton() const { return m_ok; }
  CCVTraButton* QuitButton() const { return m_quit; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnTextEdited(const QString& text);

  RenameDialogModel m_model;
  CDialogTitleStrip* m_strip;
  QLineEdit* m_id;
  CNameEdit* m_name;
  QLabel* m_left;
  CCVTraButton* m_ok;
  CCVTraButton* m_quit;
};

// The preset list's first two entries: the dialogs on the session's names and link.
void OpenRecallDialog(QWidget* parent, EditorSession& session, const PresetNameCodec& codec);
// Returns what the dialog did (CStoreDlg::Outcome).
QString OpenStoreDialog(QWidget* parent, EditorSession& session, const PresetNameCodec& codec);

}  // namespace vemora
