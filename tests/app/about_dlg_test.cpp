// The About box and the system list that opens it.
#include "app/about_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/child_frame.h"
#include "app/dialog_runner.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "link/clock.h"
#include "model/version.h"
#include "recording_messages.h"

namespace vemora {
namespace {

// Switches the interface language for one scope and puts back the language that was set before, so
// a case run in Chinese does not leave later cases or tests in Chinese.
class LanguageScope {
 public:
  explicit LanguageScope(int lcid) : m_saved(InterfaceLanguage()) { SetInterfaceLanguage(lcid); }
  ~LanguageScope() { SetInterfaceLanguage(m_saved); }

 private:
  // The language in effect when the scope opened; the destructor sets it again.
  int m_saved;
};

// Every label shows its whole text inside the box: the box was cut off before.
void ExpectTextFits(const QDialog& box, const QLabel* label) {
  SCOPED_TRACE(label->text().toStdString());
  EXPECT_TRUE(box.rect().contains(label->geometry())) << "label outside the box";
  const QRect room = label->contentsRect();
  // A wrapped label needs the height its width calls for. The margin is taken off twice, once at
  // the top and once at the bottom, because the contents rectangle leaves the margin out.
  if (label->wordWrap()) {
    EXPECT_GE(room.height(), label->heightForWidth(label->width()) - 2 * label->margin());
  } else {
    // An unwrapped label is measured as laid out, with its line breaks, and must fit in both
    // directions.
    const QSize text = QFontMetrics(label->font()).size(0, label->text());
    EXPECT_GE(room.width(), text.width());
    EXPECT_GE(room.height(), text.height());
  }
}

TEST(AboutBoxTest, ShowsNameVersionAndWhatItIsInEitherLanguageAndFitsItsText) {
  const struct {
    int lcid;
    const char* name;
    const char* versionWord;
    const char* descriptionPart;
  } cases[] = {
      {kLcidEnglishUs, "Vemora editor", "Version ", "karaoke audio processor"},
      {kLcidChinese, "Vemora 编辑器", "版本 ", "卡拉OK音频处理器"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    // Opened inside the loop, so each case ends back in the language the test began with.
    LanguageScope language(c.lcid);
    CAboutDlg box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.NameLabel()->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(box.VersionLabel()->text(),
              QString::fromUtf8(c.versionWord) + QStringLiteral(VEMORA_VERSION));
    // Without this, an empty version would let the check above pass with only the word "Version".
    EXPECT_FALSE(QStringLiteral(VEMORA_VERSION).isEmpty());
    EXPECT_TRUE(box.DescriptionLabel()->text().contains(QString::fromUtf8(c.descriptionPart)));
    for (const QLabel* label : {box.NameLabel(), box.VersionLabel(), box.DescriptionLabel()})
      ExpectTextFits(box, label);
    // The OK button's top-left corner must lie inside the box, so the button can be reached.
    EXPECT_TRUE(box.rect().contains(box.OkButton()->mapTo(&box, QPoint(0, 0))));
    // Sized by its contents, not squeezed by the window system.
    EXPECT_EQ(box.size(), box.sizeHint());
    QTest::mouseClick(box.OkButton(), Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
  }
  // The two languages give different descriptions, so the Chinese case is not passing on the
  // English fallback.
  EXPECT_NE(AboutTextsFor(true).description, AboutTextsFor(false).description);
}

using test::RecordingMessages;

// The system list is a menu: after any of its commands it shows its first entry again.
TEST(SystemListTest, ShowsItsFirstEntryAgainAfterAboutAndFactoryReset) {
  LanguageScope language(kLcidEnglishUs);
  RecordingMessages messages;
  ScopedMessageService scopedMessages(messages);
  VirtualClock clock;
  auto* child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
  CMainFrame frame(child);
  CMainDlg* dlg = MainDlgOf(child->View());
  ASSERT_NE(dlg, nullptr);
  QComboBox* list = dlg->SystemList();
  // With the interface in English, the list's first entry, which every command returns to, reads
  // 中文.
  ASSERT_EQ(list->currentText(), QStringLiteral("中文"));
  int confirmations = 0;
  // Each confirmation is counted and refused, so the factory reset asks once and changes nothing.
  dlg->SetConfirmFunction([&](const QString&) {
    ++confirmations;
    return false;
  });

  QString aboutVersion;
  // Every dialog run here is answered Accepted at once. For the About box, its version text is
  // kept for the check below.
  ScopedDialogRunner runner([&](QDialog& dialog) {
    if (auto* about = qobject_cast<CAboutDlg*>(&dialog))
      aboutVersion = about->VersionLabel()->text();
    return static_cast<int>(QDialog::Accepted);
  });
  for (const int entry : {kSystemListAbout, kSystemListFactoryReset, kSystemListAbout}) {
    SCOPED_TRACE(entry);
    // The open list moves to the chosen entry before it emits activated; the handler must then set
    // it back to entry 0.
    list->setCurrentIndex(entry);  // as the open list leaves it before it reports the choice
    emit list->activated(entry);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->currentText(), QStringLiteral("中文"));
  }
  // Two runs, one for each About entry. The factory reset asks through the confirm function, not
  // through a dialog run.
  EXPECT_EQ(runner.Count(), 2);
  EXPECT_EQ(aboutVersion, QStringLiteral("Version " VEMORA_VERSION));
  EXPECT_EQ(confirmations, 1);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace vemora
