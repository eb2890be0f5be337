#include "pages/edit_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/peq.h"
#include "model/values.h"
#include "pages/matrix_page.h"

namespace vemora {

namespace {

struct Texts {
  const char* english;
  const char* chinese;
};

std::string Pick(const Texts& t, bool chinese) {
  return chinese ? t.chinese : t.english;
}

constexpr std::array<Texts, kEchoParamCount> kEchoCaptions = {{
    {"L Echo gain", "左回声音量"},
    {"L Echo times", "左回声时间"},
    {"L Echo repeat", "左回声重复数"},
    {"R Echo gain", "右回声音量"},
    {"R Echo times", "右回声时间"},
    {"R Echo repeat", "右回声重复数"},
    {"L Predelay gain", "左预延时音量"},
    {"L Predelay time", "左预延时时间"},
    {"R Predelay gain", "右预延时音量"},
    {"R Predelay time", "右预延时时间"},
}};

constexpr std::array<Texts, kReverbParamCount> kReverbCaptions = {{
    {"DIR", "直达声音量"},
    {"WET", "湿声音量"},
    {"L Predelay gain", "左通道预延时音量"},
    {"L Predelay time", "左通道预延时时间"},
    {"R Predelay gain", "右通道预延时音量"},
    {"R Predelay time", "右通道预延时时间"},
    {"Decay", "衰减系数"},
    {"Color", "音色"},
    {"Damping", "阻尼系数"},
    {"Early diffuser", "早期扩散量"},
    {"Decay diffuser", "后期扩散量"},
    {"Early diffuser 2", "早期扩散量 2"},
    {"Decay diffuser 2", "后期扩散量 2"},
}};

constexpr std::array<Texts, kSourceCount> kSources = {{
    {"SPDIF", "数字"},
    {"ANALOG", "模拟"},
    {"BT", "蓝牙"},
    {"MIC", "话筒"},
    {"MUSIC", "音乐"},
}};

std::string Channel(int c) {
  return "CH" + std::to_string(c + 1);
}

std::string Number(int n) {
  return std::to_string(n + 1);
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

std::string SignedGain(int code) {
  const std::string text = Trimmed(FormatGain(code));
  return (GainDb(code) > 0 ? "+" : "") + text + " dB";
}

std::string OnOff(int32_t value, bool chinese) {
  return value != 0 ? (chinese ? "开" : "on") : (chinese ? "关" : "off");
}

}  // namespace

std::string EffectParamCaption(Param family, int index, bool chinese) {
  if (family == Param::EchoParam && index >= 0 && index < kEchoParamCount)
    return Pick(kEchoCaptions[static_cast<std::size_t>(index)], chinese);
  if (family == Param::ReverbParam && index >= 0 && index < kReverbParamCount)
    return Pick(kReverbCaptions[static_cast<std::size_t>(index)], chinese);
  return {};
}

std::string ParamLabel(const ParamRef& ref, bool chinese) {
  const std::string mic = chinese ? "话筒" : "Mic";
  const std::string echo = chinese ? "回声" : "Echo";
  const std::string reverb = chinese ? "混响" : "Reverb";
  const std::string band = chinese ? " 频段" : " band ";
  switch (ref.param) {
    case Param::OutputBand:
      return Channel(ref.a) + band + Number(ref.b);
    case Param::OutputVolume:
      return Channel(ref.a) + (chinese ? " 音量" : " volume");
    case Param::OutputPhase:
      return Channel(ref.a) + (chinese ? " 相位" : " phase");
    case Param::OutputMute:
      return Channel(ref.a) + (chinese ? " 静音" : " mute");
    case Param::OutputLpf:
      return Channel(ref.a) + (chinese ? " 低通" : " low-pass");
    case Param::OutputHpf:
      return Channel(ref.a) + (chinese ? " 高通" : " high-pass");
    case Param::OutputDelay:
      return Channel(ref.a) + (chinese ? " 延时" : " delay");
    case Param::OutputMixFirst:
    case Param::OutputMixSecond:
      return Channel(ref.a) + (chinese ? " 混音" : " mix");
    case Param::MicBand:
      return mic + band + Number(ref.a);
    case Param::MicHpf:
      return mic + (chinese ? " 高通" : " high-pass");
    case Param::MicLpf:
      return mic + (chinese ? " 低通" : " low-pass");
    case Param::MicEffectLevel:
      return mic + (chinese ? " 效果音量" : " effect level");
    case Param::Feedback:
      return chinese ? "啸叫抑制" : "Feedback";
    case Param::NoiseGate:
      return chinese ? "静噪" : "Noise gate";
    case Param::MicPhase:
      return mic + (chinese ? " 相位" : " phase");
    case Param::EchoBand:
      return echo + band + Number(ref.a);
    case Param::EchoLpf:
      return echo + (chinese ? " 低通" : " low-pass");
    case Param::EchoHpf:
      return echo + (chinese ? " 高通" : " high-pass");
    case Param::EchoParam:
      return echo + ": " + EffectParamCaption(ref.param, ref.a, chinese);
    case Param::ReverbBand:
      return reverb + band + Number(ref.a);
    case Param::ReverbLpf:
      return reverb + (chinese ? " 低通" : " low-pass");
    case Param::ReverbHpf:
      return reverb + (chinese ? " 高通" : " high-pass");
    case Param::ReverbParam:
      return reverb + ": " + EffectParamCaption(ref.param, ref.a, chinese);
    case Param::SourceLevel:
    case Param::SourceMute:
    case Param::SourcePhase: {
      const std::string source = ref.a >= 0 && ref.a < kSourceCount
                                     ? Pick(kSources[static_cast<std::size_t>(ref.a)], chinese)
                                     : Number(ref.a);
      if (ref.param == Param::SourceLevel) return source + (chinese ? " 音量" : " level");
      if (ref.param == Param::SourceMute) return source + (chinese ? " 静音" : " mute");
      return source + (chinese ? " 相位" : " phase");
    }
    case Param::InputSource:
      return chinese ? "音源输入" : "Audio in";
    case Param::DigitalInput:
      return chinese ? "数字输入" : "Digital input";
    case Param::AutoModeSwitching:
      return chinese ? "模式自动切换" : "Auto mode switching";
    case Param::GangingEnabled:
      return chinese ? "允许关联" : "Ganging";
    case Param::GangRow:
      return (chinese ? "关联 输出" : "Gang of output ") + Number(ref.a);
  }
  return ParamName(ref);
}

std::string FieldLabel(const ParamRef& ref, int field, bool chinese) {
  switch (Info(ref.param).kind) {
    case ParamKind::Band: {
      static constexpr std::array<Texts, 5> kFields = {
          {{"on", "开关"}, {"type", "类型"}, {"Q", "Q值"}, {"freq", "频率"}, {"gain", "增益"}}};
      return field >= 0 && field < 5 ? Pick(kFields[static_cast<std::size_t>(field)], chinese) : "";
    }
    case ParamKind::Filter:
      return field == kFilterType ? (chinese ? "类型" : "type") : (chinese ? "频率" : "freq");
    case ParamKind::Mix:
      return MixInputLabel(MixGroupFirstInput(MixGroupOfParam(ref.param)) + field);
    case ParamKind::Value:
    case ParamKind::GangRow:
      return {};
  }
  return {};
}

std::string FieldValueText(const ParamRef& ref, int field, int32_t value, bool chinese) {
  switch (Info(ref.param).kind) {
    case ParamKind::Band:
      switch (field) {
        case kBandEnable:
          return value != 0 ? (chinese ? "开" : "on") : (chinese ? "旁通" : "bypassed");
        case kBandType: {
          const char* label = BandTypeLabel(value);
          return label != nullptr ? label : std::to_string(value);
        }
        case kBandQ:
          return Trimmed(FormatQ(value));  // the field label says "Q"
        case kBandFreq:
          return Trimmed(FormatFreq(value)) + " Hz";
        default:
          return SignedGain(value);
      }
    case ParamKind::Filter:
      if (field == kFilterType) {
        const PassTypeInfo* type = FindPassType(value);
        return type != nullptr ? type->label : std::to_string(value);
      }
      return Trimmed(FormatFreq(value)) + " Hz";
    case ParamKind::Mix:
      return Trimmed(FormatMixGain(value)) + " dB";
    case ParamKind::GangRow: {
      std::string members;
      for (int c = 0; c < kGangSize; ++c) {
        if ((value >> c & 1) == 0) continue;
        members += (members.empty() ? "" : "+") + Number(c);
      }
      return members.empty() ? "-" : members;
    }
    case ParamKind::Value:
      break;
  }
  switch (ref.param) {
    case Param::OutputVolume:
    case Param::SourceLevel:
    case Param::MicEffectLevel:
      return Trimmed(FormatVolume(value)) + " dB";
    case Param::NoiseGate:
      return Trimmed(FormatLineLevel(value)) + " dB";
    case Param::OutputDelay:
      return Trimmed(FormatDelayMs(value));
    case Param::OutputPhase:
    case Param::SourcePhase:
    case Param::MicPhase:
      return value != 0 ? (chinese ? "反相" : "inverted") : (chinese ? "正相" : "normal");
    case Param::OutputMute:
    case Param::SourceMute:
      return value != 0 ? (chinese ? "静音" : "muted") : (chinese ? "有声" : "on");
    case Param::AutoModeSwitching:
    case Param::GangingEnabled:
      return OnOff(value, chinese);
    default:
      return std::to_string(value);
  }
}

std::string ValueChangeText(const ParamRef& ref, const ParamValue& from, const ParamValue& to,
                            bool chinese) {
  std::string text;
  for (int f = 0; f < FieldCount(ref.param); ++f) {
    const auto i = static_cast<std::size_t>(f);
    if (from.f[i] == to.f[i]) continue;
    if (!text.empty()) text += ", ";
    const std::string field = FieldLabel(ref, f, chinese);
    if (!field.empty()) text += field + " ";
    text += FieldValueText(ref, f, from.f[i], chinese) + " → " +
            FieldValueText(ref, f, to.f[i], chinese);
  }
  return text;
}

std::string EditText(const Edit& edit, bool chinese) {
  const std::string change = ValueChangeText(edit.ref, edit.before, edit.after, chinese);
  return ParamLabel(edit.ref, chinese) + (change.empty() ? "" : " " + change);
}

std::string GroupText(const EditGroup& group, bool chinese) {
  if (group.Empty()) return {};
  std::vector<ParamRef> refs;
  for (const Edit& edit : group.edits) {
    if (std::find(refs.begin(), refs.end(), edit.ref) == refs.end()) refs.push_back(edit.ref);
  }
  std::string text = EditText(group.edits.front(), chinese);
  if (refs.size() > 1) {
    const std::string more = std::to_string(refs.size() - 1);
    text += chinese ? "（另 " + more + " 项）" : " (and " + more + " more)";
  }
  return text;
}

}  // namespace vemora
