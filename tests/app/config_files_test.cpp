// Where the editor keeps "dsp.txt" and "Language.ini": in the user's configuration folder,
// whatever folder it was started in; and what the user hears when they cannot be written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/child_frame.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/value_edit.h"
#include "link/clock.h"
#include "presets/channel_names.h"
#include "recording_messages.h"

namespace vemora {
namespace {

using test::RecordingMessages;

class ConfigFilesTest : public ::testing::Test {
 protected:
  ConfigFilesTest()
      : m_savedLanguage(InterfaceLanguage()),
        m_savedDir(QDir::currentPath()),
        m_savedConfig(qgetenv("XDG_CONFIG_HOME")) {
    SetInterfaceLanguage(kLcidEnglishUs);
  }
  ~ConfigFilesTest() override {
    frame.reset();
    QDir::setCurrent(m_savedDir);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    SetInterfaceLanguage(m_savedLanguage);
  }

  void UseConfigHome(const QString& path) { qputenv("XDG_CONFIG_HOME", path.toLocal8Bit()); }
  void Make() {
    frame.reset();
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    dlg = MainDlgOf(child->View());
    ASSERT_NE(dlg, nullptr);
  }
  // Types a name and leaves the entry, as the user does.
  void TypeName(int channel, const QString& text) {
    QLineEdit* entry = dlg->Output(channel).name;
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Tab);
  }

  VirtualClock clock;
  RecordingMessages messages;
  ScopedMessageService scopedMessages{messages};
  CVemoraChildFrame* child = nullptr;  // owned by the frame
  std::unique_ptr<CMainFrame> frame;
  CMainDlg* dlg = nullptr;

 private:
  int m_savedLanguage;
  QString m_savedDir;
  QByteArray m_savedConfig;
};

// Started in a folder it may not write, with names an older version left there: the names
// come along into the configuration folder, the old file stays, and nothing is reported.
TEST_F(ConfigFilesTest, WorksFromAReadOnlyFolderAndTakesOverItsOldNames) {
  QTemporaryDir home;
  QTemporaryDir work;
  UseConfigHome(home.path());
  ChannelNames old{};
  old[0] = "Front L";
  old[11] = "KTV 2";
  ASSERT_EQ(SaveChannelNames(work.path().toStdString(), old), ChannelNamesStatus::Ok);
  const QString oldPath = QDir(work.path()).filePath(QStringLiteral("dsp.txt"));
  const QByteArray oldBytes = [&] {
    QFile f(oldPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_TRUE(QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::ExeOwner));
  ASSERT_TRUE(QDir::setCurrent(work.path()));

  Make();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(dlg->Output(0).name->text(), QStringLiteral("Front L"));
  EXPECT_EQ(dlg->Output(11).name->text(), QStringLiteral("KTV 2"));

  TypeName(3, QStringLiteral("Booth"));
  const std::string config = QDir(home.path()).filePath(QStringLiteral("Vemora")).toStdString();
  ChannelNames saved{};
  ASSERT_EQ(LoadChannelNames(config, saved), ChannelNamesStatus::Ok);
  old[3] = "Booth";
  EXPECT_EQ(saved, old);
  emit dlg->SystemList()->activated(kSystemListLanguage);
  EXPECT_TRUE(QFileInfo(QDir(QString::fromStdString(config)).filePath("Language.ini")).isFile());
  EXPECT_TRUE(messages.shown.empty());

  // The old file is only read; the next start reads the new one.
  QFile oldFile(oldPath);
  ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(oldFile.readAll(), oldBytes);
  EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("Language.ini"))));
  QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A configuration location that cannot hold the folder (a file stands there): one box at the
// start, in the interface language, naming the file and why; leaving name entries brings no
// more. The first failed language switch says so once too, in the new language.
TEST_F(ConfigFilesTest, UnwritableFolderIsReportedOncePerFileInTheInterfaceLanguage) {
  const struct {
    int lcid;
    const char* namesStart;     // before the path
    const char* languageStart;  // before the path, in the language switched to
  } cases[] = {
      {kLcidEnglishUs, "The channel names could not be written to ", "无法保存界面语言: "},
      {kLcidChinese, "写文件失败！\n", "The interface language could not be saved to "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    SetInterfaceLanguage(c.lcid);
    messages.shown.clear();
    QTemporaryDir root;
    const QString blocked = QDir(root.path()).filePath(QStringLiteral("config"));
    {
      QFile file(blocked);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    UseConfigHome(blocked);
    const QString config = QDir(blocked).filePath(QStringLiteral("Vemora"));
    const QString namesPath = QDir(config).absoluteFilePath(QStringLiteral("dsp.txt"));
    const QString languagePath = QDir(config).absoluteFilePath(QStringLiteral("Language.ini"));

    Make();
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString names = messages.shown[0];
    const QString namesHead = QString::fromUtf8(c.namesStart) + namesPath;
    ASSERT_TRUE(names.startsWith(namesHead)) << names.toStdString();
    // The reason follows the path, in the interface language: something more than punctuation.
    EXPECT_TRUE(names.mid(namesHead.size())
                    .contains(QRegularExpression(QStringLiteral("\\w{3}"),
                                                 QRegularExpression::UseUnicodePropertiesOption)))
        << names.toStdString();

    TypeName(2, QStringLiteral("Booth"));
    TypeName(4, QStringLiteral("Bar"));
    TypeName(2, QStringLiteral("Booth 2"));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(dlg->Output(2).name->text(), QStringLiteral("Booth 2"));

    emit dlg->SystemList()->activated(kSystemListLanguage);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[1].startsWith(QString::fromUtf8(c.languageStart) + languagePath))
        << messages.shown[1].toStdString();
    emit dlg->SystemList()->activated(kSystemListLanguage);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(InterfaceLanguage(), c.lcid);  // switched there and back all the same
  }
}

}  // namespace
}  // namespace vemora
