/*
 * Turns the main page's user actions into setup edits and keeps a view model of every text, fader
 * position and selection the page shows. Each handler validates or clamps its input, applies the
 * change through SetupEditor, rebuilds the affected strip view from the editor's words and emits
 * textsChanged. Changes made elsewhere reach RefreshMainPage through the bindings the constructor
 * sets up, at most once per revision. The language and the channel names are kept in files in the
 * working directory, and each kind of save failure is reported in a box only once per page.
 */
#include "pages/main_page.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "model/values.h"
#include "pages/preset_memory.h"
#include "presets/safe_file.h"
#include "texts/ui_text.h"

namespace vemora {
namespace {

// Only the low ten bits of an LCID are compared, so every English variant counts as English in
// OtherLanguage.
constexpr int kPrimaryLanguageMask = 0x3FF;
constexpr int kPrimaryEnglish = 0x09;
constexpr int kUnityLineLevel = 100;

struct InputItem {
  int inputSource;
  int digitalInput;  // -1: the digital input choice stays as it is
};
// The input source and digital input words of each list item, indexed like InputListEntries;
// InputListItem does the reverse mapping.
constexpr std::array<InputItem, kInputListCount> kInputItems = {{
    {0, -1},  // analog
    {1, 0},   // digitalA
    {1, 1},   // digitalB
    {2, -1},  // mixer
    {3, -1},  // BT
}};

// Adds in 64 bits before clamping so a stored word near the int limits cannot overflow; value 5,
// step -1, range 0..10 gives 4, and value 0, step -1 gives 0.
int StepWithin(int value, int step, int lo, int hi) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) + step, lo, hi));
}

// Threshold - 100 in whole dB: "%3d" below code 100, "%1d" from 100 up.
std::string FormatNoiseGate(int code) {
  char text[16];
  const long long db = static_cast<long long>(code) - kUnityLineLevel;
  // Examples: code 70 gives -30 ("-30"), code 95 gives -5 (" -5", padded to three), code 100 gives
  // "0" and code 110 gives "10".
  std::snprintf(text, sizeof text, code < kUnityLineLevel ? "%3lld" : "%1lld", db);
  return text;
}

// Any non-zero phase word counts as inverted.
const char* PhaseText(int phase) {
  return phase != 0 ? kPhaseInvertedText : kPhaseNormalText;
}

}  // namespace

// ---- language --------------------------------------------------------------------------------

bool IsChineseLcid(int lcid) {
  // Only the exact Chinese LCID counts; any other value gets the English texts.
  return lcid == kLanguageChinese;
}

int OtherLanguage(int lcid) {
  // Example: 1033 (0x409) masks to 0x09 and gives Chinese; 2052 (0x804) masks to 0x04 and gives
  // 1033.
  return (lcid & kPrimaryLanguageMask) == kPrimaryEnglish ? kLanguageChinese : kLanguageEnglish;
}

std::string LanguageFilePathIn(const std::string& directory) {
  // An empty directory means the working directory, and the path is made absolute, so the failure
  // message names the full file.
  const QString dir = directory.empty() ? QStringLiteral(".") : QString::fromStdString(directory);
  return QDir(dir).absoluteFilePath(QString::fromLatin1(kLanguageFileName)).toStdString();
}

bool WriteLanguageFile(const std::string& directory, int lcid, std::string* reason) {
  const uint32_t value = static_cast<uint32_t>(lcid);
  // Example: 2052 is 0x00000804 and is written as the bytes 04 08 00 00.
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF),
                         static_cast<char>((value >> 24) & 0xFF)};
  const FileResult result =
      WriteFileBytes(LanguageFilePathIn(directory), std::string_view(bytes, sizeof bytes));
  // The reason is filled only on failure, and only when the caller passed somewhere to put it.
  if (!result.Ok() && reason) *reason = result.Reason(false);
  return result.Ok();
}

std::string LanguageFileFailureText(const std::string& path, const std::string& reason,
                                    bool chinese) {
  const std::string why = FileReasonIn(reason, chinese);
  return Tr("main_page",
            "The interface language could not be saved to %1: %2.\nThe next start may not use "
            "this language.")
      .Fill(chinese, path, why);
}

std::vector<std::string> SystemListEntries(int lcid) {
  // The first entry names the other language in that language.
  const bool zh = IsChineseLcid(lcid);
  return {zh ? "English" : "中文", Tr("main_page", "Factory Reset").In(zh),
          Tr("main_page", "Help").In(zh), Tr("main_page", "About").In(zh)};
}

std::vector<std::string> PresetListEntries(int lcid) {
  const bool zh = IsChineseLcid(lcid);
  return {Tr("main_page", "Load Machine Preset").In(zh),
          Tr("main_page", "Save As Machine Preset").In(zh),
          Tr("main_page", "Load PC Presets File").In(zh),
          Tr("main_page", "Save As PC Presets File").In(zh)};
}

std::string PresetListCaption(int lcid) {
  return Tr("main_page", "Presets").In(IsChineseLcid(lcid));
}

std::vector<std::string> InputListEntries(int lcid) {
  const bool zh = IsChineseLcid(lcid);
  return {Tr("input_list", "analog").In(zh), Tr("input_list", "digitalA").In(zh),
          Tr("input_list", "digitalB").In(zh), Tr("input_list", "mixer").In(zh),
          Tr("input_list", "BT").In(zh)};
}

// The feedback levels are listed as their own numbers, the same in both languages, so an entry's
// index equals its level.
std::vector<std::string> FeedbackListEntries() {
  return {"0", "1", "2", "3", "4", "5"};
}

std::string SubPageTitle(PageKind kind, int channel, int lcid) {
  const bool zh = IsChineseLcid(lcid);
  // The channel is clamped to 0..11 and shown one-based, so channel 2 gives "3"; the mic page
  // titles ignore it.
  const std::string number = std::to_string(std::clamp(channel, 0, kOutputCount - 1) + 1);
  switch (kind) {
    case PageKind::Mic:
      return Tr("main_page", "MIC-EQ").In(zh);
    case PageKind::Echo:
      return Tr("main_page", "MIC ECHO").In(zh);
    case PageKind::Reverb:
      return Tr("main_page", "MIC reverb").In(zh);
    case PageKind::Matrix:
      return Tr("main_page", "Input-CH").In(zh) + number;
    case PageKind::OutEq:
      return Tr("main_page", "EQ-CH").In(zh) + number;
    case PageKind::Main:
      break;
  }
  // Main has no sub-page title and gets an empty string.
  return std::string();
}

// Example: source 1 with digital input 1 is item 2 (digitalB), source 3 is item 4 (BT), and source
// 1 with digital input 5, or source 7, gives -1.
int InputListItem(int inputSource, int digitalInput) {
  switch (inputSource) {
    case 0:
      return 0;
    case 1:
      // Received choices are kept as they came; only 0 and 1 name an item.
      return digitalInput == 0 || digitalInput == 1 ? 1 + digitalInput : -1;
    case 2:
    case 3:
      return inputSource + 1;
    default:
      return -1;
  }
}

// ---- page ------------------------------------------------------------------------------------

MainPage::MainPage(SetupEditor& editor, int lcid)
    : m_editor(editor), m_strips(editor), m_language(lcid) {
  // The views are filled from the editor before any binding exists, so the page shows the current
  // setup even if no change ever arrives.
  UpdateLists();
  for (int i = 0; i < kSourceCount; ++i) UpdateSource(i);
  UpdateMic();
  m_view.autoModeSwitching = Word(Param::AutoModeSwitching) != 0;
  m_view.inputListIndex = InputListItem(Word(Param::InputSource), Word(Param::DigitalInput));
  // The strips' own signals are re-emitted as the page's signals of the same names.
  connect(&m_strips, &OutputStrips::applyCrossover, this, &MainPage::applyCrossover);
  connect(&m_strips, &OutputStrips::messageBox, this, &MainPage::messageBox);
  connect(&m_strips, &OutputStrips::textsChanged, this, &MainPage::textsChanged);
  // Everything the page shows follows the setup, whoever changed it; once per change.
  for (const Param param :
       {Param::OutputVolume, Param::OutputPhase, Param::OutputMute, Param::OutputDelay,
        Param::OutputHpf, Param::OutputLpf, Param::MicHpf, Param::MicLpf, Param::MicEffectLevel,
        Param::Feedback, Param::NoiseGate, Param::MicPhase, Param::SourceLevel, Param::SourceMute,
        Param::SourcePhase, Param::InputSource, Param::DigitalInput, Param::AutoModeSwitching}) {
    editor.Bindings().BindFamily(this, param, [this](const SetupChange& change) {
      // Several of these families can fire for one change; the revision check makes a single
      // refresh of everything serve them all.
      if (change.revision == m_shownRevision) return;
      m_shownRevision = change.revision;
      RefreshMainPage();
    });
  }
}

void MainPage::RecallFactorySetup() {
  RecallMemory(m_editor.Sink(), kFactoryMemory);
}

// ---- top bar ---------------------------------------------------------------------------------

void MainPage::OnSystemListSelected(int entry) {
  // The entries are commands, not a state: the list goes back to its first entry.
  m_view.systemListSelection = 0;
  // Entry 2 (Help) and any out-of-range entry do nothing beyond resetting the selection.
  switch (entry) {
    case 0:
      SwitchLanguage();
      return;
    case 1:
      emit factoryResetAsked();
      return;
    case 3:
      emit showAbout();
      return;
    default:
      return;  // Help has no content
  }
}

void MainPage::OnPresetListSelected(int entry) {
  // An out-of-range entry returns before the selection is reset, so the list stays as it was.
  if (entry < 0 || entry > 3) return;
  // The entries are commands, not a state: the list shows its caption again.
  m_view.presetListSelection = -1;
  switch (entry) {
    case 0:
      emit recallFromDevice();
      break;
    case 1:
      emit storeToDevice();
      break;
    case 2:
      emit importEffectFile();
      break;
    default:
      emit exportEffectFile();
      break;
  }
}

void MainPage::OnAutoModeSwitchingClicked() {
  // The view is read back from the setup after the edit rather than flipped locally, so it shows
  // what the editor holds.
  m_editor.ApplyWord({Param::AutoModeSwitching}, Word(Param::AutoModeSwitching) != 0 ? 0 : 1);
  m_view.autoModeSwitching = Word(Param::AutoModeSwitching) != 0;
  PushTexts();
}

void MainPage::OnLinkButton() {
  emit openGangDialog();
}

void MainPage::OnCopyButton() {
  emit openCopyDialog();
}

bool MainPage::SwitchLanguage() {
  // The language changes and the new texts are pushed even when the file write fails; the switch
  // takes effect in this session either way.
  const int lcid = OtherLanguage(m_language);
  std::string reason;
  const bool written = WriteLanguageFile(m_directory, lcid, &reason);
  m_language = lcid;
  emit languageChanged(lcid);
  UpdateLists();  // selections are indices and stay as they were
  PushTexts();
  // m_languageSaveReported limits the box to the first failure, so switching back and forth does
  // not repeat it.
  if (!written && !m_languageSaveReported) {
    m_languageSaveReported = true;
    MessageBox(
        LanguageFileFailureText(LanguageFilePathIn(m_directory), reason, IsChineseLcid(lcid)));
  }
  return written;
}

// ---- source strips ---------------------------------------------------------------------------

void MainPage::OnSourceLevelEntered(int source, int code) {
  if (!ValidSource(source)) return;
  code = std::clamp(code, kSourceLevelMin, kSourceLevelMax);  // no number (-1) gives -60 dB
  // Entering the level already held sends nothing and pushes no texts.
  if (code == Word(Param::SourceLevel, source)) return;
  StoreSourceLevel(source, code);
  PushTexts();
}

void MainPage::OnSourceFader(int source, int position) {
  if (!ValidSource(source)) return;
  // Position and level run in opposite directions: level = 1460 - position. Clamping the position
  // to 1460 - max .. 1460 - min keeps the level in range, e.g. position 580 stores level 880.
  // Unlike the entry, a fader move applies even when the level is unchanged.
  position =
      std::clamp(position, kSourceFaderSum - kSourceLevelMax, kSourceFaderSum - kSourceLevelMin);
  StoreSourceLevel(source, kSourceFaderSum - position);
  PushTexts();
}

void MainPage::OnSourceMuteClicked(int source) {
  if (!ValidSource(source)) return;
  // Toggles from the stored word, so any non-zero mute word becomes 0 and zero becomes 1; the
  // phase button below works the same way.
  m_editor.ApplyWord({Param::SourceMute, source}, Word(Param::SourceMute, source) != 0 ? 0 : 1);
  UpdateSource(source);
  PushTexts();
}

void MainPage::OnSourcePhaseClicked(int source) {
  if (!ValidSource(source)) return;
  m_editor.ApplyWord({Param::SourcePhase, source}, Word(Param::SourcePhase, source) != 0 ? 0 : 1);
  UpdateSource(source);
  PushTexts();
}

void MainPage::OnInputListSelected(int item) {
  // Out-of-range items are ignored, leaving both the setup and inputListIndex unchanged.
  if (item < 0 || item >= kInputListCount) return;
  const InputItem& choice = kInputItems[item];
  EditGroup group;
  // Source and digital input go out as one group, so they are applied together; items 1 and 2
  // (digitalA, digitalB) add the digital input, and the others change the source alone.
  group.edits.push_back(m_editor.ChangeWord({Param::InputSource}, choice.inputSource));
  // The digital input goes out only with the digital source, which is the only item that sets it.
  if (choice.digitalInput >= 0) {
    group.edits.push_back(
        m_editor.ChangeWord({Param::DigitalInput}, choice.digitalInput,
                            choice.inputSource == 1 ? EditSend::Queue : EditSend::None));
  }
  m_editor.Apply(group);
  // The index is set from the chosen item, not recomputed from the setup.
  m_view.inputListIndex = item;
  PushTexts();
}

void MainPage::StoreSourceLevel(int source, int level) {
  // Shared by the entry, the fader and stepping: applies the word and rebuilds that strip's view,
  // leaving the push to the caller.
  m_editor.ApplyWord({Param::SourceLevel, source}, level);
  UpdateSource(source);
}

// ---- mic effect strip ------------------------------------------------------------------------

void MainPage::OnMicEffectLevelEntered(int code) {
  code = std::clamp(code, kMicEffectLevelMin, kMicEffectLevelMax);
  // Unlike the source entry, the strip is rebuilt even when the level is unchanged, so a clamped
  // entry shows the stored value rather than what was typed.
  if (code != Word(Param::MicEffectLevel)) m_editor.ApplyWord({Param::MicEffectLevel}, code);
  UpdateMic();  // the text and fader are set in every case
  PushTexts();
}

void MainPage::OnMicEffectFader(int position) {
  // The mic fader position is the level itself, unlike the source faders, which run inverted.
  StoreMicEffectLevel(std::clamp(position, kMicEffectLevelMin, kMicEffectLevelMax));
  PushTexts();
}

void MainPage::OnNoiseGateEntered(int code) {
  code = std::clamp(code, kNoiseGateMin, kNoiseGateMax);  // no number (-1) gives -60 dB
  if (code == Word(Param::NoiseGate)) return;
  StoreNoiseGate(code);
  PushTexts();
}

void MainPage::OnFeedbackSelected(int level) {
  // Out-of-range levels and the level already held are ignored without pushing texts.
  if (level < 0 || level >= kFeedbackLevelCount || level == Word(Param::Feedback)) return;
  m_editor.ApplyWord({Param::Feedback}, level);
  UpdateMic();
  PushTexts();
}

void MainPage::OnMicPhaseClicked() {
  m_editor.ApplyWord({Param::MicPhase}, Word(Param::MicPhase) != 0 ? 0 : 1);
  UpdateMic();
  PushTexts();
}

void MainPage::StoreMicEffectLevel(int level) {
  m_editor.ApplyWord({Param::MicEffectLevel}, level);
  UpdateMic();
}

void MainPage::StoreNoiseGate(int threshold) {
  m_editor.ApplyWord({Param::NoiseGate}, threshold);
  UpdateMic();
}

// ---- channel names ---------------------------------------------------------------------------

ChannelNamesStatus MainPage::LoadChannelNames() {
  std::string reason;
  // Any status other than ReadFailed clears the kept reason, so after a successful reload the
  // names are written again.
  const ChannelNamesStatus status =
      vemora::LoadChannelNames(m_directory, m_view.channelNames, &reason);
  // Names that were never read are not known: writing would put blanks over them.
  m_namesUnreadable = status == ChannelNamesStatus::ReadFailed ? reason : std::string();
  // A load failure is shown every time; NamesMessageBox limits only the save failures to one box.
  if (status != ChannelNamesStatus::Ok) NamesMessageBox(status, reason);
  PushTexts();
  return status;
}

ChannelNamesStatus MainPage::OnNameEntered(int channel, const std::string& name) {
  if (channel < 0 || channel >= kOutputCount || m_view.channelNames[channel] == name) {
    return ChannelNamesStatus::Ok;  // leaving an entry unchanged writes nothing
  }
  // The new name stays in the view even when it cannot be written, so the entry keeps what was
  // typed.
  m_view.channelNames[channel] = name;
  // While the file's earlier read has failed, nothing is written and the kept read reason is
  // reported instead.
  if (!m_namesUnreadable.empty()) {
    NamesMessageBox(ChannelNamesStatus::NotSaved, m_namesUnreadable);
    return ChannelNamesStatus::NotSaved;
  }
  std::string reason;
  const ChannelNamesStatus status = SaveChannelNames(m_directory, m_view.channelNames, &reason);
  if (status != ChannelNamesStatus::Ok) NamesMessageBox(status, reason);
  return status;
}

void MainPage::NamesMessageBox(ChannelNamesStatus status, const std::string& reason) {
  // WriteFailed and NotSaved share one flag, so whichever comes first is the only save box the
  // page shows.
  if (status == ChannelNamesStatus::WriteFailed || status == ChannelNamesStatus::NotSaved) {
    if (m_namesSaveReported) return;
    m_namesSaveReported = true;
  }
  MessageBox(ChannelNamesFailureText(status, ChannelNamesPath(m_directory), reason,
                                     IsChineseLcid(m_language)));
}

// ---- stepping --------------------------------------------------------------------------------

bool MainPage::StepFocusedValue(const FocusedControl& focus, bool up) {
  // The mic, noise gate and source cases clamp with StepWithin, so stepping past an end stores the
  // end value again and still pushes texts.
  const int step = up ? 1 : -1;
  switch (focus.control) {
    case MainControl::MicEffectLevel:
      StoreMicEffectLevel(
          StepWithin(Word(Param::MicEffectLevel), step, kMicEffectLevelMin, kMicEffectLevelMax));
      break;
    case MainControl::NoiseGate:
      StoreNoiseGate(StepWithin(Word(Param::NoiseGate), step, kNoiseGateMin, kNoiseGateMax));
      break;
    case MainControl::SourceLevel:
      // An invalid index returns false before PushTexts, so nothing is emitted.
      if (!ValidSource(focus.index)) return false;
      StoreSourceLevel(focus.index, StepWithin(Word(Param::SourceLevel, focus.index), step,
                                               kSourceLevelMin, kSourceLevelMax));
      break;
    case MainControl::OutputVolume:
      if (focus.index < 0 || focus.index >= kOutputCount) return false;
      m_strips.StepVolume(focus.index, step);
      break;
    case MainControl::OutputDelayMs:
      if (focus.index < 0 || focus.index >= kOutputCount) return false;
      m_strips.StepDelayMs(focus.index, step);
      break;
    case MainControl::HpfFreq:
      // StepHpfFreq and StepLpfFreq take no channel, so focus.index is not used for the crossover
      // cases.
      m_strips.StepHpfFreq(step);
      break;
    case MainControl::LpfFreq:
      m_strips.StepLpfFreq(step);
      break;
    case MainControl::OutputDelayMetres:
    case MainControl::None:
      return false;
  }
  PushTexts();
  return true;
}

// ---- refresh ---------------------------------------------------------------------------------

void MainPage::RefreshMainPage() {
  // The steps follow the page's order: top bar, crossover column, input list, mic strip, source
  // strips, then the output strips, with a single push at the end.
  m_view.autoModeSwitching = Word(Param::AutoModeSwitching) != 0;
  m_strips.RefreshCrossover();  // type lists and frequency texts
  m_view.inputListIndex = InputListItem(Word(Param::InputSource), Word(Param::DigitalInput));
  UpdateMic();  // feedback list, noise gate, mic phase, mic effect fader and text
  for (int i = 0; i < kSourceCount; ++i) UpdateSource(i);
  m_strips.Refresh();
  PushTexts();
}

// ---- views -----------------------------------------------------------------------------------

void MainPage::UpdateSource(int source) {
  SourceStripView& v = m_view.sources[source];
  const int level = Word(Param::SourceLevel, source);
  v.levelText = FormatVolume(level);
  // The text shows the stored level as it is; only the fader position clamps it to the range, e.g.
  // level 880 puts the fader at 580.
  v.faderPos = kSourceFaderSum - std::clamp(level, kSourceLevelMin, kSourceLevelMax);
  v.muted = Word(Param::SourceMute, source) != 0;
  v.inverted = Word(Param::SourcePhase, source) != 0;
  v.phaseText = PhaseText(Word(Param::SourcePhase, source));
}

void MainPage::UpdateMic() {
  MicStripView& v = m_view.mic;
  v.levelText = FormatVolume(Word(Param::MicEffectLevel));
  // The fader uses the clamped level, while levelText formats the raw word.
  v.faderPos = std::clamp(Word(Param::MicEffectLevel), kMicEffectLevelMin, kMicEffectLevelMax);
  v.noiseGateText = FormatNoiseGate(Word(Param::NoiseGate));
  // A feedback word outside 0..5 leaves no item selected (-1) rather than being clamped.
  v.feedbackIndex = Word(Param::Feedback) >= 0 && Word(Param::Feedback) < kFeedbackLevelCount
                        ? Word(Param::Feedback)
                        : -1;
  v.inverted = Word(Param::MicPhase) != 0;
  v.phaseText = PhaseText(Word(Param::MicPhase));
}

void MainPage::UpdateLists() {
  // Rebuilt on every language switch; the selection indices are left alone because the lists keep
  // their order.
  m_view.systemList = SystemListEntries(m_language);
  m_view.presetList = PresetListEntries(m_language);
  m_view.presetListCaption = PresetListCaption(m_language);
  m_view.inputList = InputListEntries(m_language);
  m_view.feedbackList = FeedbackListEntries();
}

void MainPage::PushTexts() {
  // Every handler ends here; listeners reread the whole View() rather than individual fields.
  emit textsChanged();
}

void MainPage::MessageBox(const std::string& text) {
  emit messageBox(text);
}

}  // namespace vemora
