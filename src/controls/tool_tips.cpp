#include "controls/tool_tips.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <cstring>

#include "controls/accessibility.h"
#include "controls/language.h"

namespace vemora {

namespace {

struct TipRow {
  const char* key;
  const char* english;
  const char* chinese;
};

// clang-format off
constexpr TipRow kTips[] = {
    // Main page, top bar.
    {"main.system", "System: switch the interface language, restore the processor's factory settings, open the user guide, about this program",
                    "系统: 切换界面语言、恢复处理器出厂设置、打开使用说明、关于本软件"},
    {"main.presets", "Presets: load or save a preset memory of the processor, or load or save a preset file on this computer",
                     "预设: 调用或保存处理器内的预设, 或导入、导出电脑上的参数文件"},
    {"main.link", "Link: choose which output channels move together; a change to one then applies to its whole group",
                  "联调: 设定哪些输出通道联动, 调节其中一个时同组通道一起改变"},
    {"main.copy", "Copy Parm: copy the EQ, delay or crossover of one output channel to others",
                  "参数复制: 把一个输出通道的均衡、延时或分频复制到其他通道"},
    {"main.autoMode", "AutoSwiMode (automatic mode switching): ticked, the processor changes its mode by itself; on or off",
                      "模式自动切换: 勾选后处理器自行切换模式; 开或关"},
    // Status bar, A/B comparison.
    {"ab.a", "A: switch to setup A and send only the settings that differ from B; the lit slot takes your edits",
             "A: 切换到设置 A, 只发送与 B 不同的参数; 亮起的一组随调节改变"},
    {"ab.b", "B: switch to setup B and send only the settings that differ from A; the lit slot takes your edits",
             "B: 切换到设置 B, 只发送与 A 不同的参数; 亮起的一组随调节改变"},
    {"ab.copyToB", "A→B: copy setup A into B, so that both hold the same settings",
                   "A→B: 把设置 A 复制到 B, 两组设置相同"},
    {"ab.copyToA", "B→A: copy setup B into A, so that both hold the same settings",
                   "B→A: 把设置 B 复制到 A, 两组设置相同"},
    {"title.minimise", "Minimise the window", "最小化窗口"},
    {"title.quit", "Quit the editor (channel names being typed are saved)", "退出编辑软件 (正在输入的通道名称会保存)"},
    // Main page, source strips and input list.
    {"source.level", "Level of this input, -60.0 to +6.0 dB; type a value, or use the wheel or arrow keys",
                     "此输入的音量, -60.0 至 +6.0 dB; 可输入数值, 或用滚轮、方向键调节"},
    {"source.fader", "Fader of this input's level, -60.0 (bottom) to +6.0 dB (top)",
                     "此输入的音量推子, -60.0 (下) 至 +6.0 dB (上)"},
    {"source.mute", "Mute this input: red is muted, green is sounding", "此输入静音: 红色为静音, 绿色为有声"},
    {"source.phase", "Polarity of this input: p-ph normal, n-ph inverted", "此输入的相位: 正相或反相"},
    {"main.input", "Audio in: the source the processor plays: analog, digital A or B, mixer or Bluetooth",
                   "音源输入: 处理器播放的音源: 模拟、光纤A或B、混合或蓝牙"},
    {"cross.hpfType", "High-pass filter of the channel named at the bottom: slope and kind, or By pass (off)",
                      "下方所示通道的高通滤波器: 斜率与类型, 或直通 (关闭)"},
    {"cross.hpfFreq", "High-pass corner frequency of the channel named at the bottom, 10.00 Hz to 18069 Hz",
                      "下方所示通道的高通转折频率, 10.00 Hz 至 18069 Hz"},
    {"cross.lpfType", "Low-pass filter of the channel named at the bottom: slope and kind, or By pass (off)",
                      "下方所示通道的低通滤波器: 斜率与类型, 或直通 (关闭)"},
    {"cross.lpfFreq", "Low-pass corner frequency of the channel named at the bottom, 31.99 Hz to 19940 Hz",
                      "下方所示通道的低通转折频率, 31.99 Hz 至 19940 Hz"},
    // Main page, microphone strip.
    {"mic.select", "MIC: show the microphone's EQ page; the crossover controls then set the microphone's filters",
                   "话筒: 显示话筒均衡页, 右侧分频设置随之作用于话筒"},
    {"mic.level", "DC: the microphone's effect level, -60.0 to +15.0 dB",
                  "DC: 话筒效果音量, -60.0 至 +15.0 dB"},
    {"mic.fader", "Fader of the microphone's effect level, -60.0 (bottom) to +15.0 dB (top)",
                  "话筒效果音量推子, -60.0 (下) 至 +15.0 dB (上)"},
    {"mic.noise", "Noise (noise gate): the microphone is silenced below this level, -60 to -32 dB",
                  "静噪: 话筒声音低于此电平时被静音, -60 至 -32 dB"},
    {"mic.feedback", "Feeb (feedback suppressor): how hard howling is suppressed, 0 (off) to 5 (strongest)",
                     "啸叫抑制: 抑制啸叫的强度, 0 (关) 至 5 (最强)"},
    {"mic.phase", "Polarity of the microphone: p-ph normal, n-ph inverted", "话筒相位: 正相或反相"},
    {"mic.echo", "Show the microphone's echo page", "显示话筒回声页"},
    {"mic.reverb", "Show the microphone's reverb page", "显示话筒混响页"},
    // Main page, output strips.
    {"out.select", "CH%1: show output %1's EQ page; the crossover controls then set its filters",
                   "CH%1: 显示输出 %1 的均衡页, 右侧分频设置随之作用于它"},
    {"out.name", "Name of output %1, free text kept on this computer", "输出 %1 的名称, 任意文字, 保存在本电脑"},
    {"out.delayMs", "Delay of output %1, 0 to 100 ms", "输出 %1 的延时, 0 至 100 毫秒"},
    {"out.delayMetres", "Delay of output %1 as a distance (mt = metres of sound travel), 0 to 34 m; linked channels do not follow",
                        "输出 %1 的延时折合距离 (米), 0 至 34 米; 联调通道不跟随"},
    {"out.volume", "Volume of output %1, -60.0 to +15.0 dB", "输出 %1 的音量, -60.0 至 +15.0 dB"},
    {"out.fader", "Fader of output %1's volume, -60.0 (bottom) to +15.0 dB (top)", "输出 %1 的音量推子, -60.0 (下) 至 +15.0 dB (上)"},
    {"out.mix", "MIX: show which inputs feed output %1 and at what level", "输入: 显示输出 %1 的输入混合及各输入电平"},
    {"out.mute", "Mute output %1: red is muted, green is sounding", "输出 %1 静音: 红色为静音, 绿色为有声"},
    {"out.phase", "Polarity of output %1: p-ph normal, n-ph inverted", "输出 %1 的相位: 正相或反相"},
    // EQ bands (output, microphone, echo and reverb pages).
    {"band.type", "Type of band %1: Peak (bell), Losh (low shelf), Hish (high shelf), Pass (all-pass) or Noch (notch)",
                  "第 %1 段类型: Peak (峰值)、Losh (低架)、Hish (高架)、Pass (全通) 或 Noch (陷波)"},
    {"band.freq", "Fre: centre frequency of band %1, 19.93 Hz to 20137 Hz", "频率: 第 %1 段的中心频率, 19.93 Hz 至 20137 Hz"},
    {"band.q", "Qval: width of band %1, 0.25 (wide) to 102.0 (narrow); shelves up to their limit",
               "Q值: 第 %1 段的带宽, 0.25 (宽) 至 102.0 (窄); 高低架有其上限"},
    {"band.gain", "Gain of band %1, -12.0 to +12.0 dB", "第 %1 段增益, -12.0 至 +12.0 dB"},
    {"band.slider", "Gain of band %1, -12.0 (bottom) to +12.0 dB (top)", "第 %1 段增益推子, -12.0 (下) 至 +12.0 dB (上)"},
    {"page.reset", "RST: set every band of this page back to a flat Peak at 0 dB, switched on",
                   "重置: 本页所有频段恢复为开启的 0 dB Peak (平直)"},
    {"effect.lpfType", "Low-pass filter of the effect return: slope and kind, or By pass (off)",
                       "效果返回的低通滤波器: 斜率与类型, 或直通 (关闭)"},
    {"effect.lpfFreq", "Low-pass corner frequency of the effect return, 31.99 Hz to 19940 Hz",
                       "效果返回的低通转折频率, 31.99 Hz 至 19940 Hz"},
    // Echo parameters, in the processor's own steps.
    {"echo.leftGain", "L Echo gain: level of the left echoes, 0 to 160", "左回声音量, 0 至 160"},
    {"echo.leftTime", "L Echo times: time between left echoes, 0 to 800", "左回声间隔时间, 0 至 800"},
    {"echo.leftRepeat", "L Echo repeat: how long the left echoes go on, 0 to 128", "左回声重复量, 0 至 128"},
    {"echo.rightGain", "R Echo gain: level of the right echoes, 0 to 160", "右回声音量, 0 至 160"},
    {"echo.rightTime", "R Echo times: time between right echoes, 0 to 800", "右回声间隔时间, 0 至 800"},
    {"echo.rightRepeat", "R Echo repeat: how long the right echoes go on, 0 to 128", "右回声重复量, 0 至 128"},
    {"echo.leftPreGain", "L Predelay gain: level of the first left echo, 0 to 160", "左预延时音量 (第一次回声), 0 至 160"},
    {"echo.leftPreTime", "L Predelay time: wait before the first left echo, 0 to 600", "左预延时时间 (第一次回声之前), 0 至 600"},
    {"echo.rightPreGain", "R Predelay gain: level of the first right echo, 0 to 160", "右预延时音量 (第一次回声), 0 至 160"},
    {"echo.rightPreTime", "R Predelay time: wait before the first right echo, 0 to 600", "右预延时时间 (第一次回声之前), 0 至 600"},
    // Reverb parameters, in the processor's own steps.
    {"reverb.direct", "DIR: level of the direct (dry) sound, 0 to 250", "直达声音量 (干声), 0 至 250"},
    {"reverb.wet", "WET: level of the reverb, 0 to 250", "湿声音量 (混响声), 0 至 250"},
    {"reverb.leftPreGain", "L Predelay gain: level of the left early sound, 0 to 128", "左通道预延时音量, 0 至 128"},
    {"reverb.leftPreTime", "L Predelay time: wait before the left reverb starts, 0 to 250", "左通道预延时时间 (混响开始之前), 0 至 250"},
    {"reverb.rightPreGain", "R Predelay gain: level of the right early sound, 0 to 128", "右通道预延时音量, 0 至 128"},
    {"reverb.rightPreTime", "R Predelay time: wait before the right reverb starts, 0 to 250", "右通道预延时时间 (混响开始之前), 0 至 250"},
    {"reverb.decay", "Decay: how long the reverb lasts, 0 to 250", "衰减系数: 混响持续的长短, 0 至 250"},
    {"reverb.colour", "Color: tone of the reverb, 0 to 200", "音色: 混响的音色, 0 至 200"},
    {"reverb.damping", "Damping: how fast the highs die away, 0 to 200", "阻尼系数: 高音衰减的快慢, 0 至 200"},
    {"reverb.earlyDiffuser", "Early diffuser: how dense the early reflections are, 0 to 255 (slider from 20)",
                             "早期扩散量: 早期反射的密度, 0 至 255 (推子自 20 起)"},
    {"reverb.decayDiffuser", "Decay diffuser: how dense the reverb tail is, 0 to 255 (slider from 20)",
                             "后期扩散量: 混响尾音的密度, 0 至 255 (推子自 20 起)"},
    // Matrix page.
    {"matrix.level", "Level of this input in the mix of this output, -60 to +6 dB", "此输入在本输出混合中的电平, -60 至 +6 dB"},
    {"matrix.fader", "Fader of this input's level in the mix, -60 (bottom) to +6 dB (top)", "此输入在混合中的电平推子, -60 (下) 至 +6 dB (上)"},
    // Dialogs.
    {"dialog.close", "Close this dialog without changing anything more", "关闭本对话框"},
    {"dialog.ok", "Accept and close", "确定并关闭"},
    {"dialog.cancel", "Close without changing anything", "不做更改并关闭"},
    {"gang.allow", "Link: ticked, the channels ticked in one row move together", "允许关联: 勾选后, 同一行勾选的通道一起调节"},
    {"gang.cell", "Tick to put output %1 in this row's group", "勾选后输出 %1 加入本行的联调组"},
    {"gang.reset", "Clear every group", "清除所有联调组"},
    {"copy.source", "Source: the output channel whose settings are copied", "源通道: 被复制设置的输出通道"},
    {"copy.destination", "Destination: copy to output %1", "目标通道: 复制到输出 %1"},
    {"copy.peq", "Item: all EQ bands", "选项: 全部均衡频段"},
    {"copy.delay", "Item: the delay", "选项: 延时"},
    {"copy.filters", "Item: the high-pass and low-pass crossover filters", "选项: 高通和低通分频滤波器"},
    {"copy.copy", "CopyTo: copy the ticked items to the ticked channels and send them to the processor",
                  "复制到: 把所选项目复制到勾选的通道并发送到处理器"},
    {"compare.send", "Send your values of the listed settings to the processor; everything else stays as the processor has it",
                     "把列出参数的我的值发送到处理器; 其他参数保持处理器中的值"},
    {"compare.keep", "Take the processor's values of the listed settings; nothing is sent",
                     "列出的参数采用处理器中的值; 不发送任何内容"},
    {"preset.list", "The processor's preset memories: pick one", "处理器内的预设: 选择一个"},
    {"preset.recall", "Recall: load the chosen preset into the processor", "调用: 把所选预设载入处理器"},
    {"preset.save", "Save: store the current settings in the chosen preset memory", "保存: 把当前设置保存到所选预设"},
    {"preset.rename", "Rename: give the chosen preset memory a new name", "命名: 给所选预设改名"},
    {"preset.name", "Name of the preset, as many characters as the processor keeps", "预设名称, 长度以处理器能保存的为限"},
    {"preset.id", "Number of the preset memory", "预设编号"},
    {"login.user", "Log in as user", "以用户身份登录"},
    {"login.supervisor", "Log in as supervisor", "以管理员身份登录"},
    {"login.password", "Password: up to 16 hexadecimal digits (0-9, A-F)", "密码: 最多 16 位十六进制数字 (0-9, A-F)"},
    {"login.show", "Show the password as typed", "显示输入的密码"},
};
// clang-format on

const TipRow* Find(const char* key) {
  if (key == nullptr) return nullptr;
  for (const TipRow& row : kTips) {
    if (std::strcmp(row.key, key) == 0) return &row;
  }
  return nullptr;
}

constexpr const char* kKeyProperty = "vemoraToolTipKey";
constexpr const char* kNumberProperty = "vemoraToolTipNumber";

void ShowTip(QWidget* widget) {
  const QByteArray key = widget->property(kKeyProperty).toByteArray();
  const int number = widget->property(kNumberProperty).toInt();
  widget->setToolTip(ToolTipText(key.constData(), IsChineseInterface(), number));
  // A screen reader reads the tip as the description; the name comes with it.
  NameAfterToolTip(widget, key.constData(), number);
}

}  // namespace

QString ToolTipText(const char* key, bool chinese, int number) {
  const TipRow* row = Find(key);
  if (row == nullptr) return QString();
  QString text = QString::fromUtf8(chinese ? row->chinese : row->english);
  if (number >= 0 && text.contains(QStringLiteral("%1"))) text = text.arg(number);
  return text;
}

bool HasToolTip(const char* key) {
  return Find(key) != nullptr;
}

std::vector<const char*> ToolTipKeys() {
  std::vector<const char*> keys;
  for (const TipRow& row : kTips) keys.push_back(row.key);
  return keys;
}

void ApplyToolTips(std::initializer_list<ToolTipFor> tips) {
  ApplyToolTips(std::vector<ToolTipFor>(tips));
}

void ApplyToolTips(const std::vector<ToolTipFor>& tips) {
  for (const ToolTipFor& tip : tips) {
    QWidget* widget = tip.widget;
    if (widget == nullptr) continue;
    const bool followed = widget->property(kKeyProperty).isValid();
    widget->setProperty(kKeyProperty, QByteArray(tip.key));
    widget->setProperty(kNumberProperty, tip.number);
    ShowTip(widget);
    if (!followed) {
      QObject::connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, widget,
                       [widget] { ShowTip(widget); });
    }
  }
}

}  // namespace vemora
