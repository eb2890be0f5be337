#include "controls/translations.h"

#include <cstddef>

#include "controls/language.h"

namespace vemora {

namespace {

struct CaptionPair {
  const char* from;
  const char* to;
};

// Static texts, English to Chinese.
constexpr CaptionPair kStaticToChinese[] = {
    {"vol", "音量"},
    {"delay", "延时"},
    {"DC", "DC"},
    {"noise", "静噪"},
    {"feeb", "啸叫"},
    {"Audio in", "音源输入"},
    {"HP filter", "高通滤波器"},
    {"LP filter", "低通滤波器"},
    {"MUSIC", "音乐"},
    {"MIC", "话筒"},
    {"SPDIF", "数字"},
    {"ANALOG", "模拟"},
    {"BT", "蓝牙"},
    {"Type", "类型"},
    {"Fre", "频率"},
    {"Qval", "Q值"},
    {"Gain", "增益"},
    {"SPDIF input", "光纤输入"},
    {"ANALOG input", "模拟输入"},
    {"BT input", "蓝牙输入"},
    {"MIC input", "话筒输入"},
    {"L Predelay gain:", "左预延时音量:"},
    {"L Predelay time:", "左预延时时间:"},
    {"L Echo gain:", "左回声音量:"},
    {"L Echo times:", "左回声时间:"},
    {"L Echo repeat:", "左回声重复数:"},
    {"R Predelay gain:", "右预延时音量:"},
    {"R Predelay time:", "右预延时时音:"},
    {"R Echo gain:", "右回声音量:"},
    {"R Echo times:", "右回声时间:"},
    {"R Echo repeat:", "右回声重复数:"},
    {"Decay:", "衰减系数:"},
    {"DIR:", "直达声音量:"},
    {"Color:", "音色:"},
    {"Early diffuser:", "早期扩散量:"},
    {"Decay diffuser:", "后期扩散量:"},
    {"Damping:", "阻尼系数:"},
    {"WET:", "湿声音量:"},
    {"Link Setup", "输出关联设置"},
    {"Copy Parm", "通道复制"},
    {"Recall params from memory", "调用机内参数"},
    {"Store params to memory", "保存参数到机器"},
};

// Static texts, Chinese to English: the rows above reversed, with "直通" for DC and
// the long channel forms of the predelay captions.
constexpr CaptionPair kStaticToEnglish[] = {
    {"音量", "vol"},
    {"延时", "delay"},
    {"直通", "DC"},
    {"静噪", "noise"},
    {"啸叫", "feeb"},
    {"音源输入", "Audio in"},
    {"高通滤波器", "HP filter"},
    {"低通滤波器", "LP filter"},
    {"音乐", "MUSIC"},
    {"话筒", "MIC"},
    {"数字", "SPDIF"},
    {"模拟", "ANALOG"},
    {"蓝牙", "BT"},
    {"类型", "Type"},
    {"频率", "Fre"},
    {"Q值", "Qval"},
    {"增益", "Gain"},
    {"光纤输入", "SPDIF input"},
    {"模拟输入", "ANALOG input"},
    {"蓝牙输入", "BT input"},
    {"话筒输入", "MIC input"},
    {"左预延时音量:", "L Predelay gain:"},
    {"左预延时时间:", "L Predelay time:"},
    {"左通道预延时时间:", "L Predelay time:"},
    {"左通道预延时音量:", "L Predelay gain:"},
    {"左回声音量:", "L Echo gain:"},
    {"左回声时间:", "L Echo times:"},
    {"左回声重复数:", "L Echo repeat:"},
    {"右预延时音量:", "R Predelay gain:"},
    {"右预延时时音:", "R Predelay time:"},
    {"右通道预延时时间:", "R Predelay time:"},
    {"右通道预延时音量:", "R Predelay gain:"},
    {"右回声音量:", "R Echo gain:"},
    {"右回声时间:", "R Echo times:"},
    {"右回声重复数:", "R Echo repeat:"},
    {"衰减系数:", "Decay:"},
    {"直达声音量:", "DIR:"},
    {"音色:", "Color:"},
    {"早期扩散量:", "Early diffuser:"},
    {"后期扩散量:", "Decay diffuser:"},
    {"阻尼系数:", "Damping:"},
    {"湿声音量:", "WET:"},
    {"输出关联设置", "Link Setup"},
    {"通道复制", "Copy Parm"},
    {"调用机内参数", "Recall params from memory"},
    {"保存参数到机器", "Store params to memory"},
};

// Buttons, check boxes and group boxes: one pair per row, used in both directions
// (from = English, to = Chinese).
constexpr CaptionPair kButtonPairs[] = {
    {"p-ph", "正相"},
    {"n-ph", "反相"},
    {"Disconnect", "未连接"},
    {"Connected", "已连接"},
    {"MIX", "输入"},
    {"RST", "重置"},
    {"MIC", "话筒"},
    {"echo", "回声"},
    {"reveb", "混响"},
    {"OK", "确定"},
    {"Quit", "退出"},
    {"Cancel", "取消"},
    {"Recall", "调用"},
    {"Rename", "命名"},
    {"Save", "保存"},
    {"Sync,wait", "同步中,稍候"},
    {"Device unbind", "设备断开"},
    {"Import,wait", "导入中,稍候"},
    {"Exprot,wait", "导出中,稍候"},
    {"Link", "联调"},
    {"Copy Parm", "参数复制"},
    {"CopyTo", "复制到"},
};

constexpr CaptionPair kCheckBoxPairs[] = {
    {"Link", "允许关联"},
    {"AutoSwiMode", "模式自动切换"},
    {"Show", "显示"},
};

constexpr CaptionPair kGroupBoxPairs[] = {
    {"Source", "源通道"},
    {"Destination", "目标通道"},
    {"Item", "选项"},
};

template <std::size_t N>
QString LookUp(const CaptionPair (&table)[N], const QString& text, bool forward) {
  for (const CaptionPair& pair : table) {
    const char* key = forward ? pair.from : pair.to;
    if (text == QString::fromUtf8(key)) return QString::fromUtf8(forward ? pair.to : pair.from);
  }
  return text;
}

}  // namespace

QString TranslateCaption(CaptionTable table, const QString& text, int lcid) {
  const bool chinese = IsChineseLanguage(lcid);
  switch (table) {
    case CaptionTable::LumoStatic:
      return chinese ? LookUp(kStaticToChinese, text, true) : LookUp(kStaticToEnglish, text, true);
    case CaptionTable::Button:
      return LookUp(kButtonPairs, text, chinese);
    case CaptionTable::CheckBox:
      return LookUp(kCheckBoxPairs, text, chinese);
    case CaptionTable::GroupBox:
      return LookUp(kGroupBoxPairs, text, chinese);
  }
  return text;
}

QString TranslateCaption(CaptionTable table, const QString& text) {
  return TranslateCaption(table, text, InterfaceLanguage());
}

}  // namespace vemora
