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

namespace vemora {
namespace {

constexpr int kPrimaryLanguageMask = 0x3FF;
constexpr int kPrimaryEnglish = 0x09;
constexpr int kUnityLineLevel = 100;

struct InputItem {
  int inputSource;
  int digitalInput;  // -1: the digital input choice stays as it is
};
constexpr std::array<InputItem, kInputListCount> kInputItems = {{
    {0, -1},  // analog
    {1, 0},   // digitalA
    {1, 1},   // digitalB
    {2, -1},  // mixer
    {3, -1},  // BT
}};

int StepWithin(int value, int step, int lo, int hi) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) + step, lo, hi));
}

// Threshold - 100 in whole dB: "%3d" below code 100, "%1d" from 100 up.
std::string FormatNoiseGate(int code) {
  char text[16];
  const long long db = static_cast<long long>(code) - kUnityLineLevel;
  std::snprintf(text, sizeof text, code < kUnityLineLevel ? "%3lld" : "%1lld", db);
  return text;
}

const char* PhaseText(int phase) {
  return phase != 0 ? kPhaseInvertedText : kPhaseNormalText;
}

}  // namespace

// ---- language --------------------------------------------------------------------------------

bool IsChineseLcid(int lcid) {
  return lcid == kLanguageChinese;
}

int OtherLanguage(int lcid) {
  return (lcid & kPrimaryLanguageMask) == kPrimaryEnglish ? kLanguageChinese : kLanguageEnglish;
}

std::string LanguageFilePathIn(const std::string& directory) {
  const QString dir = directory.empty() ? QStringLiteral(".") : QString::fromStdString(directory);
  return QDir(dir).absoluteFilePath(QString::fromLatin1(kLanguageFileName)).toStdString();
}

bool WriteLanguageFile(const std::string& directory, int lcid, std::string* reason) {
  const uint32_t value = static_cast<uint32_t>(lcid);
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF),
                         static_cast<char>((value >> 24) & 0xFF)};
  const FileResult result =
      WriteFileBytes(LanguageFilePathIn(directory), std::string_view(bytes, sizeof bytes));
  if (!result.Ok() && reason) *reason = result.Reason(false);
  return result.Ok();
}

std::string LanguageFileFailureText(const std::string& path, const std::string& reason,
                                    bool chinese) {
  const std::string why = FileReasonIn(reason, chinese);
  return chinese ? "无法保存界面语言: " + path + "\n" + why + "\n下次启动时可能不使用此语言。"
                 : "The interface language could not be saved to " + path + ": " + why +
                       ".\nThe next start may not use this language.";
}

std::vector<std::string> SystemListEntries(int lcid) {
  if (IsChineseLcid(lcid)) return {"English", "恢复出厂设置", "帮助", "关于"};
  return {"中文", "Factory Reset", "Help", "About"};
}

std::vector<std::string> PresetListEntries(int lcid) {
  if (IsChineseLcid(lcid))
    return {"调用机内参数", "保存参数到机内", "导入电脑上参数", "导出参数到电脑"};
  return {"Load Machine Preset", "Save As Machine Preset", "Load PC Presets File",
          "Save As PC Presets File"};
}

std::vector<std::string> InputListEntries(int lcid) {
  if (IsChineseLcid(lcid)) return {"模拟", "光纤A", "光纤B", "混合", "蓝牙"};
  return {"analog", "digitalA", "digitalB", "mixer", "BT"};
}

std::vector<std::string> FeedbackListEntries() {
  return {"0", "1", "2", "3", "4", "5"};
}

std::string SubPageTitle(PageKind kind, int channel, int lcid) {
  const bool zh = IsChineseLcid(lcid);
  const std::string number = std::to_string(std::clamp(channel, 0, kOutputCount - 1) + 1);
  switch (kind) {
    case PageKind::Mic:
      return zh ? "话筒音效" : "MIC-EQ";
    case PageKind::Echo:
      return zh ? "话筒回声" : "MIC ECHO";
    case PageKind::Reverb:
      return zh ? "话筒混响" : "MIC reverb";
    case PageKind::Matrix:
      return (zh ? "输入-通道" : "Input-CH") + number;
    case PageKind::OutEq:
      return (zh ? "音效-通道" : "EQ-CH") + number;
    case PageKind::Main:
      break;
  }
  return std::string();
}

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

MainPage::MainPage(EditorState& state, CommandSink& sink, int lcid)
    : m_record(state.mainPage), m_sink(sink), m_strips(state, sink), m_language(lcid) {
  UpdateLists();
  for (int i = 0; i < kSourceCount; ++i) UpdateSource(i);
  UpdateMic();
  m_view.autoModeSwitching = m_record.autoModeSwitching != 0;
  m_view.inputListIndex = InputListItem(m_record.inputSource, m_record.digitalInput);
}

void MainPage::SetCallbacks(MainPageCallbacks callbacks) {
  m_callbacks = std::move(callbacks);
  OutputStripsCallbacks strips;
  strips.applyCrossover = m_callbacks.applyCrossover;
  strips.messageBox = m_callbacks.messageBox;
  strips.textsChanged = m_callbacks.textsChanged;
  m_strips.SetCallbacks(std::move(strips));
}

// ---- top bar ---------------------------------------------------------------------------------

void MainPage::OnSystemListSelected(int entry) {
  // The entries are commands, not a state: the list goes back to its first entry.
  m_view.systemListSelection = 0;
  switch (entry) {
    case 0:
      SwitchLanguage();
      return;
    case 1:
      // Factory reset: the recall dialog's row 8, once the user has agreed.
      if (m_callbacks.confirmFactoryReset && m_callbacks.confirmFactoryReset()) {
        RecallMemory(m_sink, kFactoryMemory);
      }
      return;
    case 3:
      if (m_callbacks.showAbout) m_callbacks.showAbout();
      return;
    default:
      return;  // Help has no content
  }
}

void MainPage::OnPresetListSelected(int entry) {
  const std::function<void()>* action = nullptr;
  switch (entry) {
    case 0:
      action = &m_callbacks.recallFromDevice;
      break;
    case 1:
      action = &m_callbacks.storeToDevice;
      break;
    case 2:
      action = &m_callbacks.importEffectFile;
      break;
    case 3:
      action = &m_callbacks.exportEffectFile;
      break;
    default:
      return;
  }
  m_view.presetListSelection = entry;
  if (*action) (*action)();
}

void MainPage::OnAutoModeSwitchingClicked() {
  m_record.autoModeSwitching = m_record.autoModeSwitching != 0 ? 0 : 1;
  m_view.autoModeSwitching = m_record.autoModeSwitching != 0;
  m_sink.SendLongCommand4(CommandCode(Param::AutoModeSwitching), m_record.autoModeSwitching, 0, 0,
                          0);
  PushTexts();
}

void MainPage::OnLinkButton() {
  if (m_callbacks.openGangDialog) m_callbacks.openGangDialog();
}

void MainPage::OnCopyButton() {
  if (m_callbacks.openCopyDialog) m_callbacks.openCopyDialog();
}

bool MainPage::SwitchLanguage() {
  const int lcid = OtherLanguage(m_language);
  std::string reason;
  const bool written = WriteLanguageFile(m_directory, lcid, &reason);
  m_language = lcid;
  if (m_callbacks.languageChanged) m_callbacks.languageChanged(lcid);
  UpdateLists();  // selections are indices and stay as they were
  PushTexts();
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
  if (code == m_record.sourceLevel[source]) return;
  StoreSourceLevel(source, code);
  PushTexts();
}

void MainPage::OnSourceFader(int source, int position) {
  if (!ValidSource(source)) return;
  position =
      std::clamp(position, kSourceFaderSum - kSourceLevelMax, kSourceFaderSum - kSourceLevelMin);
  StoreSourceLevel(source, kSourceFaderSum - position);
  PushTexts();
}

void MainPage::OnSourceMuteClicked(int source) {
  if (!ValidSource(source)) return;
  const int mute = m_record.sourceMute[source] != 0 ? 0 : 1;
  m_record.sourceMute[source] = mute;
  UpdateSource(source);
  m_sink.SendShortCommand(CommandCode(Param::SourceMute, source), mute);
  PushTexts();
}

void MainPage::OnSourcePhaseClicked(int source) {
  if (!ValidSource(source)) return;
  const int phase = m_record.sourcePhase[source] != 0 ? 0 : 1;
  m_record.sourcePhase[source] = phase;
  UpdateSource(source);
  m_sink.SendShortCommand(CommandCode(Param::SourcePhase, source), phase);
  PushTexts();
}

void MainPage::OnInputListSelected(int item) {
  if (item < 0 || item >= kInputListCount) return;
  const InputItem& choice = kInputItems[item];
  m_record.inputSource = choice.inputSource;
  if (choice.digitalInput >= 0) m_record.digitalInput = choice.digitalInput;
  m_view.inputListIndex = item;
  m_sink.SendLongCommand(CommandCode(Param::InputSource), 0, m_record.inputSource, 0, 0, 0, 0);
  if (m_record.inputSource == 1)
    m_sink.SendShortCommand(CommandCode(Param::DigitalInput), m_record.digitalInput);
  PushTexts();
}

void MainPage::StoreSourceLevel(int source, int level) {
  m_record.sourceLevel[source] = level;
  m_sink.SendShortCommand(CommandCode(Param::SourceLevel, source), level);
  UpdateSource(source);
}

// ---- mic effect strip ------------------------------------------------------------------------

void MainPage::OnMicEffectLevelEntered(int code) {
  code = std::clamp(code, kMicEffectLevelMin, kMicEffectLevelMax);
  if (code != m_record.micEffectLevel) {
    m_record.micEffectLevel = code;
    m_sink.SendShortCommand(CommandCode(Param::MicEffectLevel), code);
  }
  UpdateMic();  // the text and fader are set in every case
  PushTexts();
}

void MainPage::OnMicEffectFader(int position) {
  StoreMicEffectLevel(std::clamp(position, kMicEffectLevelMin, kMicEffectLevelMax));
  PushTexts();
}

void MainPage::OnNoiseGateEntered(int code) {
  code = std::clamp(code, kNoiseGateMin, kNoiseGateMax);  // no number (-1) gives -60 dB
  if (code == m_record.noiseGate) return;
  StoreNoiseGate(code);
  PushTexts();
}

void MainPage::OnFeedbackSelected(int level) {
  if (level < 0 || level >= kFeedbackLevelCount || level == m_record.feedback) return;
  m_record.feedback = level;
  m_sink.SendLongCommand4(CommandCode(Param::Feedback), level, 0, 0, 0);
  UpdateMic();
  PushTexts();
}

void MainPage::OnMicPhaseClicked() {
  m_record.micPhase = m_record.micPhase != 0 ? 0 : 1;
  m_sink.SendShortCommand(CommandCode(Param::MicPhase), m_record.micPhase);
  UpdateMic();
  PushTexts();
}

void MainPage::StoreMicEffectLevel(int level) {
  m_record.micEffectLevel = level;
  m_sink.SendShortCommand(CommandCode(Param::MicEffectLevel), level);
  UpdateMic();
}

void MainPage::StoreNoiseGate(int threshold) {
  m_record.noiseGate = threshold;
  m_sink.SendShortCommand(CommandCode(Param::NoiseGate), threshold);
  UpdateMic();
}

// ---- channel names ---------------------------------------------------------------------------

ChannelNamesStatus MainPage::LoadChannelNames() {
  std::string reason;
  const ChannelNamesStatus status =
      vemora::LoadChannelNames(m_directory, m_view.channelNames, &reason);
  // Names that were never read are not known: writing would put blanks over them.
  m_namesUnreadable = status == ChannelNamesStatus::ReadFailed ? reason : std::string();
  if (status != ChannelNamesStatus::Ok) NamesMessageBox(status, reason);
  PushTexts();
  return status;
}

ChannelNamesStatus MainPage::OnNameEntered(int channel, const std::string& name) {
  if (channel < 0 || channel >= kOutputCount || m_view.channelNames[channel] == name) {
    return ChannelNamesStatus::Ok;  // leaving an entry unchanged writes nothing
  }
  m_view.channelNames[channel] = name;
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
  if (status == ChannelNamesStatus::WriteFailed || status == ChannelNamesStatus::NotSaved) {
    if (m_namesSaveReported) return;
    m_namesSaveReported = true;
  }
  MessageBox(ChannelNamesFailureText(status, ChannelNamesPath(m_directory), reason,
                                     IsChineseLcid(m_language)));
}

// ---- stepping --------------------------------------------------------------------------------

bool MainPage::StepFocusedValue(const FocusedControl& focus, bool up) {
  const int step = up ? 1 : -1;
  switch (focus.control) {
    case MainControl::MicEffectLevel:
      StoreMicEffectLevel(
          StepWithin(m_record.micEffectLevel, step, kMicEffectLevelMin, kMicEffectLevelMax));
      break;
    case MainControl::NoiseGate:
      StoreNoiseGate(StepWithin(m_record.noiseGate, step, kNoiseGateMin, kNoiseGateMax));
      break;
    case MainControl::SourceLevel:
      if (!ValidSource(focus.index)) return false;
      StoreSourceLevel(focus.index, StepWithin(m_record.sourceLevel[focus.index], step,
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
  m_view.autoModeSwitching = m_record.autoModeSwitching != 0;
  m_strips.RefreshCrossover();  // type lists and frequency texts
  m_view.inputListIndex = InputListItem(m_record.inputSource, m_record.digitalInput);
  UpdateMic();  // feedback list, noise gate, mic phase, mic effect fader and text
  for (int i = 0; i < kSourceCount; ++i) UpdateSource(i);
  m_strips.Refresh();
  PushTexts();
}

// ---- views -----------------------------------------------------------------------------------

void MainPage::UpdateSource(int source) {
  SourceStripView& v = m_view.sources[source];
  const int level = m_record.sourceLevel[source];
  v.levelText = FormatVolume(level);
  v.faderPos = kSourceFaderSum - std::clamp(level, kSourceLevelMin, kSourceLevelMax);
  v.muted = m_record.sourceMute[source] != 0;
  v.inverted = m_record.sourcePhase[source] != 0;
  v.phaseText = PhaseText(m_record.sourcePhase[source]);
}

void MainPage::UpdateMic() {
  MicStripView& v = m_view.mic;
  v.levelText = FormatVolume(m_record.micEffectLevel);
  v.faderPos = std::clamp(m_record.micEffectLevel, kMicEffectLevelMin, kMicEffectLevelMax);
  v.noiseGateText = FormatNoiseGate(m_record.noiseGate);
  v.feedbackIndex =
      m_record.feedback >= 0 && m_record.feedback < kFeedbackLevelCount ? m_record.feedback : -1;
  v.inverted = m_record.micPhase != 0;
  v.phaseText = PhaseText(m_record.micPhase);
}

void MainPage::UpdateLists() {
  m_view.systemList = SystemListEntries(m_language);
  m_view.presetList = PresetListEntries(m_language);
  m_view.inputList = InputListEntries(m_language);
  m_view.feedbackList = FeedbackListEntries();
}

void MainPage::PushTexts() {
  if (m_callbacks.textsChanged) m_callbacks.textsChanged();
}

void MainPage::MessageBox(const std::string& text) {
  if (m_callbacks.messageBox) m_callbacks.messageBox(text);
}

}  // namespace vemora
