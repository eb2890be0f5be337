#pragma once
// The main page `CMainDlg`: the widgets of the top bar, the five source strips, the source
// input list, the crossover column, the mic effect strip and the twelve output strips, put
// into the areas of the document window's view, and the twelve matrix mixer pages as
// sub-pages. It holds no behaviour and owns no logic: every user action goes to the session's
// MainPage (and its OutputStrips) or a MatrixPage, and the controls are redrawn from their
// views when the logic says so.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/guide_window.h"
#include "model/records.h"
#include "pages/main_page.h"
#include "pages/matrix_page.h"
#include "presets/effect_file.h"

class QComboBox;
class QLabel;
class QWidget;

namespace vemora {

class CBitmapSlider;
class CBtnComboBox;
class CCheckBox;
class CColorComboBox;
class CCVTraButton;
class CEntryEdit;
class CFreqEdit;
class CLineVolEdit;
class CLumoComboBox;
class CLumoStatic;
class CMaxtrixGainDlg;
class CNameEdit;
class COutDelaymmEdit;
class COutDelaymsEdit;
class CVemoraChildFrame;
class CVemoraFormView;
class CVolEdit;

// The system list's entries (both languages).
constexpr int kSystemListLanguage = 0;
constexpr int kSystemListFactoryReset = 1;
constexpr int kSystemListHelp = 2;
constexpr int kSystemListAbout = 3;

class CMainDlg : public QObject {
  Q_OBJECT
 public:
  struct SourceStrip {
    CLumoStatic* label = nullptr;
    CVolEdit* level = nullptr;
    CBitmapSlider* fader = nullptr;
    CCVTraButton* mute = nullptr;
    CCVTraButton* phase = nullptr;
  };
  struct MicStrip {
    CCVTraButton* select = nullptr;  // "话筒": the microphone for the crossover column
    CVolEdit* level = nullptr;
    CBitmapSlider* fader = nullptr;
    CLineVolEdit* noiseGate = nullptr;
    CColorComboBox* feedback = nullptr;
    CCVTraButton* phase = nullptr;
    CCVTraButton* echo = nullptr;    // "回声": the echo page
    CCVTraButton* reverb = nullptr;  // "混响": the reverb page
  };
  struct OutputStrip {
    CCVTraButton* select = nullptr;  // "CH1" .. "CH12"
    CNameEdit* name = nullptr;
    CVolEdit* volume = nullptr;
    COutDelaymsEdit* delayMs = nullptr;
    COutDelaymmEdit* delayMetres = nullptr;
    CBitmapSlider* fader = nullptr;
    CCVTraButton* matrix = nullptr;  // "输入"
    CCVTraButton* mute = nullptr;
    CCVTraButton* phase = nullptr;
  };

  // Asks the user a yes/no question; true for yes.
  using ConfirmFn = std::function<bool(const QString& text)>;

  // Builds the widgets into the frame's view, registers the main page and the matrix pages
  // with the page host, loads the channel names and refreshes. The view owns the object.
  explicit CMainDlg(CVemoraChildFrame& frame);
  ~CMainDlg() override;

  MainPage& Page() { return m_page; }
  MatrixPage& Matrix(int channel);                // clamped into 0..11
  CMaxtrixGainDlg* MatrixDlg(int channel) const;  // clamped into 0..11

  CBtnComboBox* SystemList() const { return m_systemList; }
  CBtnComboBox* PresetList() const { return m_presetList; }
  CCVTraButton* LinkButton() const { return m_linkButton; }
  CCVTraButton* CopyButton() const { return m_copyButton; }
  CCVTraButton* UndoButton() const { return m_undoButton; }
  CCVTraButton* RedoButton() const { return m_redoButton; }
  // Replaces the effect-file dialogs (save true: where to save); an empty path cancels.
  void SetFileChooser(std::function<QString(bool save)> chooser) {
    m_fileChooser = std::move(chooser);
  }
  CCheckBox* AutoModeBox() const { return m_autoMode; }
  const SourceStrip& Source(int source) const;  // source index (record order), clamped
  CLumoComboBox* InputList() const { return m_inputList; }
  CLumoComboBox* HpfTypeList() const { return m_hpfType; }
  CLumoComboBox* LpfTypeList() const { return m_lpfType; }
  CFreqEdit* HpfFreqEntry() const { return m_hpfFreq; }
  CFreqEdit* LpfFreqEntry() const { return m_lpfFreq; }
  const MicStrip& Mic() const { return m_mic; }
  // Says under the crossover controls which channel they edit.
  QLabel* CrossoverTarget() const { return m_crossoverTarget; }
  // "for CH3", "for MIC" (selected 12); empty for no selection.
  static QString CrossoverTargetText(int selected, bool chinese);
  const OutputStrip& Output(int channel) const;  // clamped into 0..11

  // Replaces the window's yes/no questions (a message box by default).
  void SetConfirmFunction(ConfirmFn confirm) { m_confirm = std::move(confirm); }
  // Asks a yes/no question through the confirm function or a box whose default is no.
  bool Confirm(const QString& text);

  // "Help": the user guide in its window, in the interface language; a message telling where
  // it was looked for when it is nowhere.
  void OpenUserGuide();
  CGuideWindow* GuideWindow() const { return m_guide; }
  // Where the guide is looked for (tests point it elsewhere).
  void SetGuideDirectories(QStringList directories) { m_guideDirectories = std::move(directories); }

  // An effect file opened into the editor: with no processor listening its values become the
  // working values (one undo step), compared with the processor's on connect; with one, it is
  // imported and pushed, after a question when `askBeforeSending` (a file from outside).
  void OpenEffectFile(const QString& path, bool askBeforeSending);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTopBar(QWidget* bar);
  void BuildSources(QWidget* area);
  void BuildMicStrip(QWidget* panel);
  void BuildOutputStrip(QWidget* panel, int channel);
  void BuildMatrixPages();
  void ConnectPage();
  // The undo and redo buttons: enabled when there is a step, tooltips saying what it changes.
  void ShowHistory();
  void ApplyMainToolTips();
  void SetTabOrder();
  void ConnectValueEntry(CEntryEdit* entry, MainControl control, int index);

  void OnSystemListActivated(int entry);
  void OnPresetListActivated(int entry);
  void OnLinkButton();
  void OnSubPageChanged();
  void OnCrossoverChanged();
  void ShowCrossoverTarget();
  bool ConfirmFactoryReset();
  QString ChooseEffectFile(bool save);
  void ImportEffectFile();
  void ExportEffectFile();
  void ShowAbout();

  // Every text, picture, position and selection from the logic's views.
  void PushTexts();
  void FillList(QComboBox* list, const std::vector<std::string>& entries, int selection);
  FocusedControl FocusedMainControl() const;

  CVemoraChildFrame& m_frame;
  CVemoraFormView* m_view;
  MainPage& m_page;  // the session's
  std::array<QPointer<CMaxtrixGainDlg>, kOutputCount> m_matrixDlgs;
  ConfirmFn m_confirm;
  QStringList m_guideDirectories = UserGuideDirectories();
  QPointer<CGuideWindow> m_guide;

  CBtnComboBox* m_systemList = nullptr;
  CBtnComboBox* m_presetList = nullptr;
  CCVTraButton* m_linkButton = nullptr;
  CCVTraButton* m_copyButton = nullptr;
  CCVTraButton* m_undoButton = nullptr;
  CCVTraButton* m_redoButton = nullptr;
  std::function<QString(bool save)> m_fileChooser;
  CCheckBox* m_autoMode = nullptr;
  std::array<SourceStrip, kSourceCount> m_sources{};
  CLumoComboBox* m_inputList = nullptr;
  CLumoComboBox* m_hpfType = nullptr;
  CLumoComboBox* m_lpfType = nullptr;
  CFreqEdit* m_hpfFreq = nullptr;
  CFreqEdit* m_lpfFreq = nullptr;
  QLabel* m_crossoverTarget = nullptr;
  QObject* m_nameElider = nullptr;
  MicStrip m_mic;
  std::array<OutputStrip, kOutputCount> m_outputs{};
  // Which main page control an entry is, for stepping.
  std::vector<std::pair<const QWidget*, FocusedControl>> m_stepTargets;
};

// The main page built into this view; nullptr when there is none.
CMainDlg* MainDlgOf(const CVemoraFormView* view);

}  // namespace vemora
