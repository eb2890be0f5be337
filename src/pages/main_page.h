#pragma once
// Logic of the main page `CMainDlg`: the top bar, the five source strips, the source input
// list, the mic effect strip, stepping of the focused entry, the language switch and the
// refresh that puts every control in step with `MainPageRecord`. The output strips and the
// crossover column are OutputStrips, which the page owns.
#include <QObject>
#include <array>
#include <string>
#include <vector>

#include "link/command_sink.h"
#include "model/param_map.h"
#include "model/records.h"
#include "pages/output_strips.h"
#include "pages/page_host.h"
#include "pages/page_logic.h"
#include "pages/setup_editor.h"
#include "presets/channel_names.h"

namespace vemora {

constexpr int kLanguageChinese = 2052;
constexpr int kLanguageEnglish = 1033;
constexpr const char* kLanguageFileName = "Language.ini";

constexpr int kSourceLevelMin = kSourceLevelRange.lo;
constexpr int kSourceLevelMax = kSourceLevelRange.hi;
constexpr int kSourceFaderSum = 1460;  // fader position = 1460 - level
// For the fader, the steps and the entry.
constexpr int kMicEffectLevelMin = kMicEffectLevelRange.lo;
constexpr int kMicEffectLevelMax = kMicEffectLevelRange.hi;
constexpr int kNoiseGateMin = kNoiseGateRange.lo;
constexpr int kNoiseGateMax = kNoiseGateRange.hi;
constexpr int kFeedbackLevelCount = 6;  // "0" .. "5"
constexpr int kInputListCount = 5;

// Entry limits the widgets set, in dB. The mic effect entry takes the fader's whole range:
// with the sources' +6 dB it would cut a level above +6 dB as soon as the focus passed it.
constexpr double kSourceEntryMinDb = -60.0;
constexpr double kSourceEntryMaxDb = 6.0;
constexpr double kOutputEntryMinDb = -60.0;
constexpr double kOutputEntryMaxDb = 15.0;
constexpr double kMicEffectEntryMinDb = -60.0;
constexpr double kMicEffectEntryMaxDb = 15.0;
constexpr int kNoiseGateEntryMinDb = -60;
constexpr int kNoiseGateEntryMaxDb = -32;

// Source strips left to right on the page.
constexpr std::array<SourceIndex, kSourceCount> kSourceScreenOrder = {
    kSourceMusic, kSourceMic, kSourceDigital, kSourceAnalog, kSourceBluetooth};

bool IsChineseLcid(int lcid);
// The language a switch goes to: Chinese when the current one is any English, else US English.
int OtherLanguage(int lcid);
// "Language.ini" in `directory` (empty = working directory): the language as 4 bytes, little
// endian, replacing what the file held. False, with the reason, when it could not be written.
bool WriteLanguageFile(const std::string& directory, int lcid, std::string* reason = nullptr);
std::string LanguageFilePathIn(const std::string& directory);
// The message for a language that could not be kept: the file's path and the reason.
std::string LanguageFileFailureText(const std::string& path, const std::string& reason,
                                    bool chinese);

// List texts for a language.
std::vector<std::string> SystemListEntries(int lcid);
std::vector<std::string> PresetListEntries(int lcid);
// What the preset list shows when closed: none of its commands.
std::string PresetListCaption(int lcid);
std::vector<std::string> InputListEntries(int lcid);
std::vector<std::string> FeedbackListEntries();
// Title of a sub-page ("话筒音效" / "MIC-EQ", "输入-通道3" / "Input-CH3", ...); channel 0..11.
std::string SubPageTitle(PageKind kind, int channel, int lcid);

// Item of the source input list for the record's choices; -1 when they name no item.
int InputListItem(int inputSource, int digitalInput);

struct SourceStripView {
  std::string levelText;
  int faderPos = kSourceFaderSum - 880;
  bool muted = false;
  bool inverted = false;
  std::string phaseText;
};

struct MicStripView {
  std::string levelText;
  int faderPos = 800;
  std::string noiseGateText;
  int feedbackIndex = 0;  // -1 when the record holds no listed level
  bool inverted = false;
  std::string phaseText;
};

struct MainPageView {
  bool autoModeSwitching = false;
  int inputListIndex = 0;                             // -1 when the record names no item
  std::array<SourceStripView, kSourceCount> sources;  // source index order
  MicStripView mic;
  std::vector<std::string> systemList;
  std::vector<std::string> presetList;
  std::vector<std::string> inputList;
  std::vector<std::string> feedbackList;
  int systemListSelection = 0;
  // The preset list's entries are commands: none stays chosen and the caption shows.
  int presetListSelection = -1;
  std::string presetListCaption;
  ChannelNames channelNames;
};

// The control with the keyboard focus, for stepping.
enum class MainControl {
  None,
  MicEffectLevel,
  NoiseGate,
  SourceLevel,   // index: source index
  OutputVolume,  // index: output channel
  OutputDelayMs,
  OutputDelayMetres,  // not stepped
  HpfFreq,
  LpfFreq
};
struct FocusedControl {
  MainControl control = MainControl::None;
  int index = 0;
};

class MainPage : public QObject, public PageLogic {
  Q_OBJECT

 public:
  // The editor must outlive the page; every value the page shows lives in its setup. `lcid` is
  // the interface language at creation.
  explicit MainPage(SetupEditor& editor, int lcid = kLanguageEnglish);

  // Where "Language.ini" and "dsp.txt" live (the editor gives the user's configuration
  // folder); empty (the default) is the working directory.
  void SetWorkingDirectory(std::string directory) { m_directory = std::move(directory); }

  OutputStrips& Strips() { return m_strips; }
  const OutputStrips& Strips() const { return m_strips; }
  const MainPageView& View() const { return m_view; }
  int Language() const { return m_language; }

  // ---- top bar
  void OnSystemListSelected(int entry);
  void OnPresetListSelected(int entry);
  void OnAutoModeSwitchingClicked();
  void OnLinkButton();
  void OnCopyButton();
  // Language switch (system list entry 0); false when "Language.ini" could not be written,
  // which a box says, in the new language, the first time in the page's life.
  bool SwitchLanguage();
  // Factory reset (the recall dialog's row 8), once the user has agreed to factoryResetAsked.
  void RecallFactorySetup();

  // ---- source strips (source index, record order)
  void OnSourceLevelEntered(int source, int code);
  void OnSourceFader(int source, int position);
  void OnSourceMuteClicked(int source);
  void OnSourcePhaseClicked(int source);
  void OnInputListSelected(int item);

  // ---- mic effect strip
  void OnMicEffectLevelEntered(int code);
  void OnMicEffectFader(int position);
  void OnNoiseGateEntered(int code);
  void OnFeedbackSelected(int level);
  void OnMicPhaseClicked();

  // ---- channel names
  // Reads "dsp.txt"; on failure a box naming the file and the reason, and empty names.
  ChannelNamesStatus LoadChannelNames();
  // A name entry was left: when its name changed, every name is written; unless the file
  // could not be read, which leaves it untouched (NotSaved). A box says why a save failed,
  // once in the page's life: leaving each entry must not bring it back.
  ChannelNamesStatus OnNameEntered(int channel, const std::string& name);

  // Wheel or arrow key: steps the focused control by one; returns whether anything was
  // stepped (nothing is focused, or the metres entry, which is not stepped).
  bool StepFocusedValue(const FocusedControl& focus, bool up);

  // Every control from the setup, in the page's order; sends nothing.
  void RefreshMainPage();
  void RefreshControls() override { RefreshMainPage(); }

 signals:
  void textsChanged();  // push every text, picture and selection from View()
  void messageBox(const std::string& text);
  void applyCrossover(CrossoverFilter filter, int channel);  // the host's
  void languageChanged(int lcid);                            // the application takes the language
  void showAbout();
  void factoryResetAsked();  // the UI's question; RecallFactorySetup when agreed
  void recallFromDevice();
  void storeToDevice();
  void importEffectFile();
  void exportEffectFile();
  void openGangDialog();
  void openCopyDialog();

 private:
  static bool ValidSource(int source) { return source >= 0 && source < kSourceCount; }
  void StoreSourceLevel(int source, int level);
  void StoreMicEffectLevel(int level);
  void StoreNoiseGate(int threshold);
  void UpdateSource(int source);
  void UpdateMic();
  void UpdateLists();
  void PushTexts();
  void MessageBox(const std::string& text);
  void NamesMessageBox(ChannelNamesStatus status, const std::string& reason);

  int32_t Word(Param param, int a = 0) const { return m_editor.Word(ParamRef{param, a}); }

  SetupEditor& m_editor;
  OutputStrips m_strips;
  MainPageView m_view;
  std::string m_directory;
  std::string m_namesUnreadable;  // why "dsp.txt" could not be read; empty when it was
  bool m_namesSaveReported = false;
  bool m_languageSaveReported = false;
  int m_language;
  uint64_t m_shownRevision = 0;  // the change the page last refreshed for
};

}  // namespace vemora
