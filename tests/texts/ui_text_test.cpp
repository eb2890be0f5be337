#include "texts/ui_text.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

// The compiled translation file answers by context, English and, where one English word means
// two things, its disambiguation; what it lacks stays English.
TEST(UiText, ChineseFromTheTranslationFileEnglishAsWritten) {
  const struct {
    UiText text;
    const char* english;
    const char* chinese;
  } cases[] = {
      {Tr("edits", "Feedback"), "Feedback", "啸叫抑制"},
      {Tr("echo", "L Predelay gain"), "L Predelay gain", "左预延时音量"},
      {Tr("reverb", "L Predelay gain"), "L Predelay gain", "左通道预延时音量"},
      {Tr("edits", "on"), "on", "开"},
      {Tr("edits", "unmuted"), "unmuted", "有声"},
      {Tr("edits", "no such text anywhere"), "no such text anywhere", "no such text anywhere"},
      {Tr("no such context", "Feedback"), "Feedback", "Feedback"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(c.text.In(false), c.english);
    EXPECT_EQ(c.text.In(true), c.chinese);
    EXPECT_EQ(c.text.Q(true).toStdString(), c.chinese);
  }
}

TEST(UiText, FillPutsTheArgumentsInPlaceOnce) {
  const UiText sent = Tr("ab", "%1: %2 settings sent");
  EXPECT_EQ(sent.Fill(false, std::string("A"), std::string("5")), "A: 5 settings sent");
  EXPECT_EQ(sent.Fill(true, std::string("A"), std::string("5")), "A: 已发送 5 项参数");
  // An argument that looks like a place holder is text, not a place.
  EXPECT_EQ(sent.Fill(false, std::string("%2"), std::string("5")), "%2: 5 settings sent");
}

}  // namespace
}  // namespace vemora
