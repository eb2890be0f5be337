/*
 * Checks caption translation and interface-language switching for controls. The first test feeds a
 * table of cases to TranslateCaption. Each case names a control-class table, a language number and
 * an input caption with its expected output. The second test drives the global language through
 * SetInterfaceLanguage and records LanguageNotifier's LanguageChanged signal with a spy, leaving
 * the language set to kLcidEnglishUk.
 */
#include "controls/translations.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "controls/language.h"

namespace vemora {
namespace {

// One table row: which caption table to use, the target language number, the UTF-8 input and the
// expected UTF-8 result.
struct TranslateCase {
  CaptionTable table;
  int lcid;
  const char* in;
  const char* out;
};

TEST(TranslateCaption, FixedTablesPerControlClass) {
  // Unknown, mis-cased or padded captions come back unchanged. The same English word maps per
  // class, e.g. "Copy Parm" gives "通道复制" for static text but "参数复制" for buttons. Two Chinese
  // spellings both give "R Predelay time:", but the reverse yields only one.
  const TranslateCase cases[] = {
      // Static texts, both directions, with the stored quirks.
      {CaptionTable::LumoStatic, kLcidChinese, "HP filter", "高通滤波器"},
      {CaptionTable::LumoStatic, kLcidEnglishUs, "高通滤波器", "HP filter"},
      {CaptionTable::LumoStatic, kLcidChinese, "R Predelay time:", "右预延时时间:"},
      {CaptionTable::LumoStatic, kLcidEnglishUs, "右预延时时间:", "R Predelay time:"},
      {CaptionTable::LumoStatic, kLcidEnglishUs, "右通道预延时时间:", "R Predelay time:"},
      {CaptionTable::LumoStatic, kLcidChinese, "右通道预延时时间:", "右通道预延时时间:"},
      {CaptionTable::LumoStatic, kLcidEnglishUs, "左通道预延时音量:", "L Predelay gain:"},
      {CaptionTable::LumoStatic, kLcidEnglishUs, "直通", "DC"},
      {CaptionTable::LumoStatic, kLcidChinese, "DC", "DC"},
      {CaptionTable::LumoStatic, kLcidChinese, "直通", "直通"},
      {CaptionTable::LumoStatic, kLcidChinese, "Store params to memory", "保存参数到机器"},
      {CaptionTable::LumoStatic, kLcidChinese, "Copy Parm", "通道复制"},
      {CaptionTable::LumoStatic, kLcidChinese, "hp filter", "hp filter"},  // case-sensitive
      {CaptionTable::LumoStatic, kLcidChinese, "HP filter ", "HP filter "},
      // Any language number but 2052 is English.
      {CaptionTable::LumoStatic, kLcidEnglishUk, "音乐", "MUSIC"},
      {CaptionTable::LumoStatic, 0, "音乐", "MUSIC"},
      // Buttons: the same English word may differ per class.
      {CaptionTable::Button, kLcidChinese, "Copy Parm", "参数复制"},
      {CaptionTable::Button, kLcidEnglishUs, "参数复制", "Copy Parm"},
      {CaptionTable::Button, kLcidChinese, "Link", "联调"},
      {CaptionTable::Button, kLcidEnglishUs, "未连接", "Disconnect"},
      {CaptionTable::Button, kLcidEnglishUs, "同步中,稍候", "Sync,wait"},
      {CaptionTable::Button, kLcidEnglishUs, "导出中,稍候", "Exprot,wait"},
      {CaptionTable::Button, kLcidChinese, "n-ph", "反相"},
      {CaptionTable::Button, kLcidChinese, "反相", "反相"},
      {CaptionTable::Button, kLcidEnglishUs, "p-ph", "p-ph"},
      {CaptionTable::CheckBox, kLcidChinese, "Link", "允许关联"},
      {CaptionTable::CheckBox, kLcidEnglishUs, "模式自动切换", "AutoSwiMode"},
      {CaptionTable::CheckBox, kLcidEnglishUs, "联调", "联调"},
      {CaptionTable::GroupBox, kLcidChinese, "Destination", "目标通道"},
      {CaptionTable::GroupBox, kLcidEnglishUs, "选项", "Item"},
      {CaptionTable::GroupBox, kLcidChinese, "Link", "Link"},
  };
  // Both sides are built from UTF-8 so the Chinese literals compare correctly, and the streamed
  // input and lcid identify a failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(TranslateCaption(c.table, QString::fromUtf8(c.in), c.lcid), QString::fromUtf8(c.out))
        << c.in << " lcid " << c.lcid;
  }
}

TEST(InterfaceLanguage, BroadcastsOnlyRealChanges) {
  // Sets a known starting language before the spy attaches, so this call is never counted.
  SetInterfaceLanguage(kLcidEnglishUs);
  QSignalSpy spy(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged);
  SetInterfaceLanguage(kLcidChinese);
  // Repeating the same language must not emit a second signal.
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_TRUE(IsChineseInterface());
  SetInterfaceLanguage(kLcidEnglishUk);
  EXPECT_FALSE(IsChineseInterface());
  // Exactly one signal per real change, each carrying the new language number as its first
  // argument.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).toInt(), kLcidChinese);
  EXPECT_EQ(spy.at(1).at(0).toInt(), kLcidEnglishUk);
  // Called without a language number right after switching to UK English, it yields the English
  // caption.
  EXPECT_EQ(TranslateCaption(CaptionTable::Button, "已连接"), "Connected");
}

}  // namespace
}  // namespace vemora
