// The main page widgets inside the document window: typed values, faders, the wheel and the
// lists reach the page logic and go out as frames; the language switch relabels the window and
// is kept in "Language.ini"; channel names go to "dsp.txt"; against the virtual processor a
// sync fills the page and an edit reaches the processor.
#include "app/main_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <vector>

#include "app/app_language.h"
#include "app/child_frame.h"
#include "app/form_view.h"
#include "app/main_frame.h"
#include "app/matrix_dlg.h"
#include "app/message_service.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "link/frames.h"
#include "link/recording_transport.h"
#include "model/values.h"
#include "presets/channel_names.h"
#include "recording_messages.h"
#include "simulator/processor_store.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

using test::Short;

// As SendLongCommand4 queues it: flag 1, extra 0.
Bytes Long4(int code, int w1, int w2 = 0, int w3 = 0, int w4 = 0) {
  const LongFrame f = BuildLongFrame(code, 1, w1, w2, w3, w4, 0);
  return Bytes(f.begin(), f.end());
}

using test::RecordingMessages;

class MainDlgTest : public ::testing::Test {
 protected:
  MainDlgTest()
      : m_savedLanguage(InterfaceLanguage()),
        m_savedDir(QDir::currentPath()),
        m_savedConfig(qgetenv("XDG_CONFIG_HOME")) {
    SetInterfaceLanguage(kLcidEnglishUs);
    // "Language.ini" and "dsp.txt" live in the user's configuration folder; the tests work
    // in it.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    QDir(m_dir.path()).mkdir(QStringLiteral("Vemora"));
    QDir::setCurrent(ConfigDir());
  }
  ~MainDlgTest() override {
    frame.reset();
    QDir::setCurrent(m_savedDir);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    SetInterfaceLanguage(m_savedLanguage);
  }

  // A processor that records every frame the queue writes; connected, nothing synced.
  void MakeRecorded() {
    auto recorder = std::make_unique<test::RecordingTransport>();
    transport = recorder.get();
    TransportChoice choice;
    choice.transport = std::move(recorder);
    Make(std::move(choice));
    ASSERT_EQ(child->Link().Connect(), kOpenOk);
    transport->ClearRecord();
  }
  // The editor as `vemora --simulate` builds it.
  void MakeSimulated() {
    Make(ChooseTransport(true, clock));
    ASSERT_TRUE(child->StartHidService());
  }
  void Make(TransportChoice choice) {
    child = new CVemoraChildFrame(std::move(choice), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    dlg = MainDlgOf(child->View());
    ASSERT_NE(dlg, nullptr);
  }

  // Runs the 40 ms drain timer until the queue is empty; returns what was written.
  std::vector<Bytes> Drain() {
    clock.Advance(40 * 40);
    std::vector<Bytes> frames = transport->frames;
    transport->ClearRecord();
    return frames;
  }

  // Types as a keyboard (or an input method) does, one character per key event, then Tab.
  static void Type(QLineEdit* entry, const QString& text) {
    entry->setFocus();
    entry->clear();
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(entry, &press);
    }
    QTest::keyClick(entry, Qt::Key_Tab);
  }
  // A wheel turn as the window system delivers it, travelling up from the widget under it.
  static void Wheel(QWidget* over, int delta) {
    const QPointF pos(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(pos, over->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(over, &event);
  }

  MainPageRecord& Main() { return child->State().mainPage; }
  QString ConfigDir() const {
    return QDir(m_dir.path()).absoluteFilePath(QStringLiteral("Vemora"));
  }
  QString NamesFilePath() const {
    return QDir(ConfigDir()).absoluteFilePath(QString::fromLatin1(kChannelNamesFileName));
  }
  QString LanguageFileBytes() const {
    QFile file(QDir(ConfigDir()).filePath(QStringLiteral("Language.ini")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QString();
  }

  VirtualClock clock;
  RecordingMessages messages;
  ScopedMessageService scopedMessages{messages};
  test::RecordingTransport* transport = nullptr;
  CVemoraChildFrame* child = nullptr;  // owned by the frame
  std::unique_ptr<CMainFrame> frame;
  CMainDlg* dlg = nullptr;

 private:
  QTemporaryDir m_dir;
  int m_savedLanguage;
  QString m_savedDir;
  QByteArray m_savedConfig;
};

TEST_F(MainDlgTest, TypedValuesGoOutWhenTheEntryIsLeft) {
  MakeRecorded();
  const int hpfType = child->State().outputs[0].hpf.type;
  const struct {
    const char* what;
    std::function<QLineEdit*()> entry;
    const char* typed;
    std::vector<Bytes> frames;
  } cases[] = {
      {"digital level",
       [&] { return dlg->Source(kSourceDigital).level; },
       "3.0",
       {Short(4099, 1030)}},
      {"music level above +6 dB",
       [&] { return dlg->Source(kSourceMusic).level; },
       "10",
       {Short(4101, 1060)}},
      // The mic effect entry takes the fader's range, beyond the sources' +6 dB.
      {"mic effect level", [&] { return dlg->Mic().level; }, "12", {Short(4102, 1120)}},
      {"noise gate", [&] { return dlg->Mic().noiseGate; }, "-40", {Short(4119, 60)}},
      {"volume of channel 3", [&] { return dlg->Output(2).volume; }, "-3.0", {Short(515, 970)}},
      {"delay of channel 1", [&] { return dlg->Output(0).delayMs; }, "20", {Long4(1169, 961)}},
      // The crossover column acts on the selected channel through the page host.
      {"HPF of channel 1",
       [&] { return dlg->HpfFreqEntry(); },
       "1000",
       {Long4(1153, hpfType, FreqIndexFromHz(1000, kMainHpfFreqMin, kMainHpfFreqMax))}},
      // Tab from the milliseconds entry passed through the metres entry without a change.
      {"delay in metres of channel 2",
       [&] { return dlg->Output(1).delayMetres; },
       "6.8",
       {Long4(1170, 961)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Type(c.entry(), QString::fromLatin1(c.typed));
    EXPECT_EQ(Drain(), c.frames);
  }
  // The faders follow their entries: sources mirrored, the mic effect fader upright too.
  EXPECT_EQ(dlg->Source(kSourceDigital).fader->GetPos(), 430);
  EXPECT_EQ(dlg->Output(2).fader->GetPos(), kOutputFaderSum - 970);
  EXPECT_EQ(dlg->Mic().fader->GetPos(), kMicEffectLevelMin + kMicEffectLevelMax - 1120);
  EXPECT_EQ(dlg->Source(kSourceDigital).level->text(), QStringLiteral("3.0"));
  EXPECT_EQ(dlg->Output(1).delayMs->text(), QString::fromStdString(FormatDelayMs(961)));
  EXPECT_EQ(dlg->Output(0).delayMetres->text(), QString::fromStdString(FormatDelayMetres(961)));
  EXPECT_EQ(child->State().outputs[0].hpf.freq, Main().selectedHpfFreq);
  EXPECT_TRUE(messages.shown.empty());
}

// An entry left as it was sends nothing: clicked in and out, or passed through with Tab.
TEST_F(MainDlgTest, EntriesLeftUnchangedSendNothing) {
  MakeRecorded();
  QLineEdit* delay = dlg->Output(6).delayMs;
  QTest::mouseClick(delay, Qt::LeftButton);
  ASSERT_TRUE(delay->hasFocus());
  QTest::mouseClick(dlg->Output(0).volume, Qt::LeftButton);
  EXPECT_EQ(Drain(), std::vector<Bytes>{});

  // A step shows its value in the entry; leaving it afterwards sends that value no second time.
  const int volume = child->State().outputs[0].volume;
  QTest::keyClick(dlg->Output(0).volume, Qt::Key_Up);
  QTest::mouseClick(delay, Qt::LeftButton);
  EXPECT_EQ(Drain(), std::vector<Bytes>{Short(513, volume + 1)});

  dlg->Source(kSourceDigital).level->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 80; ++i) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  QApplication::sendPostedEvents();
  EXPECT_EQ(Drain(), std::vector<Bytes>{});
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainDlgTest, FadersButtonsAndListsSendTheirFrames) {
  MakeRecorded();
  const int music = child->State().inputGain.level[kSourceMusic];
  QTest::keyClick(dlg->Source(kSourceMusic).fader, Qt::Key_Up);  // up the fader: louder
  QTest::mouseClick(dlg->Source(kSourceBluetooth).mute, Qt::LeftButton);
  QTest::mouseClick(dlg->Source(kSourceMic).phase, Qt::LeftButton);
  QTest::mouseClick(dlg->Output(4).mute, Qt::LeftButton);
  QTest::mouseClick(dlg->Output(4).phase, Qt::LeftButton);
  QTest::mouseClick(dlg->AutoModeBox(), Qt::LeftButton);
  emit dlg->InputList()->activated(2);  // "digitalB"
  emit dlg->Mic().feedback->activated(3);
  QTest::mouseClick(dlg->Mic().phase, Qt::LeftButton);
  // Short and long frames wait in separate rings; each ring keeps its order.
  const LongFrame input = BuildLongFrame(438, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(4101, music + 1), Short(421, 1), Short(1268, 1),
                                         Short(1109, 1), Short(533, 1), Short(441, 1),
                                         Short(4114, 1), Long4(1286, 1),
                                         Bytes(input.begin(), input.end()), Long4(4113, 3)}));
  EXPECT_TRUE(dlg->Source(kSourceBluetooth).mute->IsOn());
  EXPECT_TRUE(dlg->Output(4).mute->IsOn());
  EXPECT_EQ(dlg->Output(4).phase->Caption(), QStringLiteral("n-ph"));
  EXPECT_EQ(dlg->Source(kSourceMic).phase->Caption(), QStringLiteral("n-ph"));
  EXPECT_TRUE(dlg->AutoModeBox()->isChecked());
  EXPECT_EQ(dlg->InputList()->currentIndex(), 2);
}

TEST_F(MainDlgTest, WheelStepsOnlyTheFocusedEntryAndNeverFlipsAList) {
  MakeRecorded();
  const int level = child->State().inputGain.level[kSourceDigital];
  const int inputItem = dlg->InputList()->currentIndex();
  // Nothing of the main page focused: a turn over a list changes nothing.
  child->View()->setFocus();
  Wheel(dlg->InputList(), 120);
  EXPECT_EQ(dlg->InputList()->currentIndex(), inputItem);
  EXPECT_TRUE(Drain().empty());

  dlg->Source(kSourceDigital).level->setFocus();
  Wheel(dlg->Output(7).fader, 120);
  Wheel(dlg->InputList(), 120);
  Wheel(child->View()->SourceArea(), -120);
  EXPECT_EQ(QApplication::focusWidget(), dlg->Source(kSourceDigital).level)
      << "passing over a list leaves the focus where it was";
  QTest::keyClick(dlg->Source(kSourceDigital).level, Qt::Key_Up);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(4099, level + 2)}));  // one frame per code waits
  EXPECT_EQ(child->State().inputGain.level[kSourceDigital], level + 2);
  EXPECT_EQ(dlg->InputList()->currentIndex(), inputItem);
  EXPECT_EQ(dlg->Source(kSourceDigital).fader->GetPos(), kSourceFaderSum - (level + 2));

  // Over the output EQ page, whose own entries are not focused, the main page's entry steps.
  dlg->Source(kSourceDigital).level->setFocus();
  Wheel(child->View()->VisibleSubPageWidget(), 120);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(4099, level + 3)}));
}

TEST_F(MainDlgTest, StripButtonsPickTheSubPageAndTheCrossoverColumnFollows) {
  MakeRecorded();
  CVemoraFormView* view = child->View();
  const auto lit = [](int c) {
    std::vector<bool> on;
    for (int i = 0; i < kOutputCount; ++i) on.push_back(i == c);
    return on;
  };
  const auto selectsLit = [&] {
    std::vector<bool> on;
    for (int i = 0; i < kOutputCount; ++i) on.push_back(dlg->Output(i).select->IsOn());
    return on;
  };
  child->State().outputs[4].hpf = PassFilter{6, 300};
  child->State().mic.lpf = PassFilter{2, 650};

  QTest::mouseClick(dlg->Output(4).select, Qt::LeftButton);
  EXPECT_EQ(view->VisibleSubPageWidget(), view->SubPageWidget(SubPage::OutEq, 4));
  EXPECT_EQ(selectsLit(), lit(4));
  EXPECT_EQ(dlg->CrossoverTarget()->text(), QStringLiteral("for CH5"));
  EXPECT_EQ(dlg->HpfTypeList()->currentIndex(), 6);
  EXPECT_EQ(dlg->HpfFreqEntry()->text(), QString::fromStdString(FormatFreq(300)));

  QTest::mouseClick(dlg->Output(2).matrix, Qt::LeftButton);
  EXPECT_EQ(view->VisibleSubPageWidget(), dlg->MatrixDlg(2));
  EXPECT_TRUE(dlg->Output(2).matrix->IsOn());
  EXPECT_EQ(selectsLit(), lit(-1));
  EXPECT_EQ(dlg->CrossoverTarget()->text(), QStringLiteral("for CH5"));
  emit dlg->HpfTypeList()->activated(3);  // still channel 5's crossover
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Long4(1157, 3, 300)}));

  QTest::mouseClick(dlg->Mic().select, Qt::LeftButton);
  EXPECT_TRUE(dlg->Mic().select->IsOn());
  EXPECT_FALSE(dlg->Output(2).matrix->IsOn());
  EXPECT_EQ(child->Host().SelectedChannel(), kMicSelected);
  EXPECT_EQ(dlg->CrossoverTarget()->text(), QStringLiteral("for MIC"));
  EXPECT_EQ(dlg->LpfTypeList()->currentIndex(), 2);
  emit dlg->LpfTypeList()->activated(4);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Long4(1121, 4, 650)}));
}

TEST_F(MainDlgTest, LanguageSwitchRelabelsTheWindowAndIsKeptForTheNextStart) {
  MakeRecorded();
  const CMainDlg::SourceStrip& music = dlg->Source(kSourceMusic);
  EXPECT_EQ(music.label->text(), QStringLiteral("MUSIC"));
  EXPECT_EQ(dlg->SystemList()->itemText(0), QString::fromUtf8("中文"));
  emit dlg->InputList()->activated(2);

  const struct {
    int lcid;
    const char* bytes;
    const char* music;
    const char* matrixButton;
    const char* systemFirst;
    const char* inputItem;
    const char* check;
    const char* matrixTitle;
    const char* crossoverTarget;
  } steps[] = {
      {kLcidChinese, "04080000", "音乐", "输入", "English", "光纤B", "模式自动切换", "输入-通道4",
       "调节: CH1"},
      {kLcidEnglishUs, "09040000", "MUSIC", "MIX", "中文", "digitalB", "AutoSwiMode", "Input-CH4",
       "for CH1"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.lcid);
    emit dlg->SystemList()->activated(kSystemListLanguage);
    EXPECT_EQ(InterfaceLanguage(), s.lcid);
    EXPECT_EQ(LanguageFileBytes(), QString::fromLatin1(s.bytes));
    EXPECT_EQ(StartupLanguageFor(ReadLanguageFile(LanguageFilePath())), s.lcid);
    EXPECT_EQ(music.label->text(), QString::fromUtf8(s.music));
    EXPECT_EQ(dlg->Output(3).matrix->Caption(), QString::fromUtf8(s.matrixButton));
    EXPECT_EQ(dlg->SystemList()->itemText(0), QString::fromUtf8(s.systemFirst));
    EXPECT_EQ(dlg->SystemList()->currentIndex(), 0);
    EXPECT_EQ(dlg->InputList()->currentText(), QString::fromUtf8(s.inputItem));
    EXPECT_EQ(dlg->AutoModeBox()->text(), QString::fromUtf8(s.check));
    EXPECT_EQ(dlg->MatrixDlg(3)->TitleText()->text(), QString::fromUtf8(s.matrixTitle));
    EXPECT_EQ(dlg->CrossoverTarget()->text(), QString::fromUtf8(s.crossoverTarget));
    // The source captions share one size, the one that shows the longest whole.
    for (int source = 0; source < kSourceCount; ++source) {
      const QLabel* label = dlg->Source(source).label;
      EXPECT_EQ(label->font(), music.label->font()) << source;
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
          << source;
    }
  }
  // Relabelling sends nothing; the input list kept its selection by index.
  const std::vector<Bytes> frames = Drain();
  EXPECT_EQ(frames.size(), 2u);  // the "digitalB" choice: 438, then 441
}

TEST_F(MainDlgTest, NamesAreLoadedAndWrittenToTheNamesFile) {
  ChannelNames names{};
  names[0] = "Front L";
  names[11] = "KTV 2";
  ASSERT_EQ(SaveChannelNames(std::string(), names), ChannelNamesStatus::Ok);
  MakeRecorded();
  EXPECT_EQ(dlg->Output(0).name->text(), QStringLiteral("Front L"));
  EXPECT_EQ(dlg->Output(11).name->text(), QStringLiteral("KTV 2"));

  Type(dlg->Output(4).name, QString::fromUtf8("舞台 Stage"));
  ChannelNames read{};
  ASSERT_EQ(LoadChannelNames(std::string(), read), ChannelNamesStatus::Ok);
  names[4] = "舞台 Stage";
  EXPECT_EQ(read, names);
  EXPECT_TRUE(messages.shown.empty());

  // The file cannot be written: a message naming it and why, and the entry keeps what was
  // typed.
  ASSERT_TRUE(QFile::remove(QString::fromLatin1(kChannelNamesFileName)));
  ASSERT_TRUE(QDir().mkdir(QString::fromLatin1(kChannelNamesFileName)));
  Type(dlg->Output(5).name, QStringLiteral("Booth"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], QStringLiteral("The channel names could not be written to %1: not "
                                              "a regular file.\nNames changed now are kept only "
                                              "until the editor closes.")
                                   .arg(NamesFilePath()));
  EXPECT_EQ(dlg->Output(5).name->text(), QStringLiteral("Booth"));
  // Once is enough: further names and passes through the entries bring no new box.
  Type(dlg->Output(6).name, QStringLiteral("Bar"));
  Type(dlg->Output(5).name, QStringLiteral("Booth 2"));
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(dlg->Output(6).name->text(), QStringLiteral("Bar"));
}

// A names file the editor cannot read is never written over: passing through a name entry
// leaves it as it is, and a typed name stays on screen with a message that it was not saved.
// A name too long for its entry shows its beginning, cut with "…", until it is edited.
TEST_F(MainDlgTest, LongNamesAreCutAtTheEnd) {
  MakeRecorded();
  CNameEdit* entry = dlg->Output(0).name;
  const auto shown = [entry](const char* name) {
    entry->setText(QString::fromUtf8(name));
    return entry->grab().toImage();
  };
  dlg->Output(5).volume->setFocus();
  ASSERT_FALSE(entry->hasFocus());
  // Only the tails differ: the same picture. Only the heads differ: not.
  const QImage tailA = shown("Front left main speaker A");
  const QImage tailB = shown("Front left main speaker B");
  const QImage otherHead = shown("Rear left main speaker A");
  EXPECT_EQ(tailA, tailB);
  EXPECT_NE(tailA, otherHead);
  const QImage chineseA = shown("前场左主音箱第一组");
  const QImage chineseB = shown("前场左主音箱第二组");
  EXPECT_EQ(chineseA, chineseB);
  // Names that fit are drawn whole.
  const QImage bar = shown("Bar");
  const QImage bat = shown("Bat");
  EXPECT_NE(bar, bat);
  // While edited, the whole name is there to edit: the end being typed shows.
  entry->setFocus();
  ASSERT_TRUE(entry->hasFocus());
  const QImage editedA = shown("Front left main speaker A");
  const QImage editedB = shown("Front left main speaker B");
  EXPECT_NE(editedA, editedB);
  EXPECT_EQ(entry->text(), QStringLiteral("Front left main speaker B"));
}

TEST_F(MainDlgTest, NamesFileThatCouldNotBeReadIsLeftAsItIs) {
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8 text", QByteArray("Front L@Sub@")},
      {"too large", QByteArray("\xFF\xFE", 2) + QByteArray(kChannelNamesMaxFileBytes, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frame.reset();
    messages.shown.clear();
    QFile file(NamesFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    MakeRecorded();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].startsWith(
        QStringLiteral("The channel names could not be read from %1: ").arg(NamesFilePath())))
        << messages.shown[0].toStdString();

    dlg->Output(0).name->setFocus();
    QTest::keyClick(dlg->Output(0).name, Qt::Key_Tab);
    Type(dlg->Output(5).name, QStringLiteral("Booth"));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[1].startsWith(
        QStringLiteral("The channel names were not saved: %1 could not be read")
            .arg(NamesFilePath())))
        << messages.shown[1].toStdString();
    EXPECT_EQ(dlg->Output(5).name->text(), QStringLiteral("Booth"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), c.bytes);
    file.close();
  }
}

// Quit while a name entry holds an edit: the name is saved first, a save that fails shows its
// message, and the editor quits after it in either case.
TEST_F(MainDlgTest, QuitSavesAPendingNameAndQuitsAlsoWhenTheSaveFails) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable" : "not writable");
    frame.reset();
    messages.shown.clear();
    QFile::remove(NamesFilePath());
    QDir().rmdir(NamesFilePath());
    MakeRecorded();
    if (!writable) {
      ASSERT_TRUE(QFile::remove(NamesFilePath()));
      ASSERT_TRUE(QDir().mkdir(NamesFilePath()));
    }
    std::vector<std::size_t> messagesAtExit;
    frame->SetExitAction([&] { messagesAtExit.push_back(messages.shown.size()); });

    QLineEdit* name = dlg->Output(2).name;
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Booth"));
    QTest::mouseClick(child->View()->TitleStrip()->QuitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messagesAtExit.empty(); }, 5000));

    ASSERT_EQ(messagesAtExit, std::vector<std::size_t>{writable ? 0u : 1u});
    ChannelNames read{};
    if (writable) {
      ASSERT_EQ(LoadChannelNames(std::string(), read), ChannelNamesStatus::Ok);
      EXPECT_EQ(read[2], "Booth");
    } else {
      EXPECT_TRUE(
          messages.shown[0].startsWith(QStringLiteral("The channel names could not be written")));
    }
  }
}

TEST_F(MainDlgTest, SyncFillsThePagesAndEditsAndFactoryResetReachTheProcessor) {
  MakeSimulated();
  VirtualProcessor& processor = *child->Simulator();
  // Values away from the editor's initial ones, so the page shows what it was told.
  processor.MutableStore().current.outputs[0].volume = 937;
  processor.MutableStore().current.outputs[6].mix[kMixMicDL] = 71;
  // The demo room gangs channels 1 and 2; here each edit stays on its channel.
  processor.MutableStore().current.ganging.enabled = 0;
  const vemora::Setup& running = processor.Store().current;
  ASSERT_NE(running.inputGain.level[kSourceAnalog], child->State().inputGain.level[kSourceAnalog]);

  QSignalSpy synced(child, &CVemoraChildFrame::pagesRefreshed);
  QTest::mouseClick(child->View()->ConnectButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return synced.count() == 1; }, 5000));
  const auto volumeText = [](int code) { return QString::fromStdString(FormatVolume(code)); };
  EXPECT_EQ(dlg->Output(0).volume->text(), volumeText(running.outputs[0].volume));
  EXPECT_EQ(dlg->Output(0).fader->GetPos(), kOutputFaderSum - running.outputs[0].volume);
  EXPECT_EQ(dlg->Source(kSourceAnalog).level->text(),
            volumeText(running.inputGain.level[kSourceAnalog]));
  EXPECT_EQ(dlg->Output(0).mute->IsOn(), running.outputs[0].mute != 0);
  for (int c : {0, 6}) {
    EXPECT_EQ(dlg->MatrixDlg(c)->Entry(kMixMicDL)->text(),
              QString::fromStdString(FormatMixGain(running.outputs[c].mix[kMixMicDL])));
  }

  // An edit on the main page reaches the processor's store.
  const int volume = running.outputs[0].volume;
  dlg->Output(0).fader->setFocus();
  QTest::keyClick(dlg->Output(0).fader, Qt::Key_Up);
  Type(dlg->Output(1).volume, QStringLiteral("-7.5"));
  clock.Advance(400);
  EXPECT_EQ(processor.Store().current.outputs[0].volume, volume + 1);
  EXPECT_EQ(processor.Store().current.outputs[1].volume, 925);

  // Factory reset asks first; no means nothing is sent.
  int asked = 0;
  bool answer = false;
  dlg->SetConfirmFunction([&](const QString&) {
    ++asked;
    return answer;
  });
  emit dlg->SystemList()->activated(kSystemListFactoryReset);
  clock.Advance(400);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(processor.CommandCount(8434), 0);
  answer = true;
  emit dlg->SystemList()->activated(kSystemListFactoryReset);
  clock.Advance(400);
  EXPECT_EQ(processor.CommandCount(8434), 1);
  // The processor answers the recall with every parameter; the page shows the factory set.
  ASSERT_TRUE(QTest::qWaitFor([&] { return synced.count() == 2; }, 5000));
  const vemora::Setup factory = FactoryParameters();
  EXPECT_EQ(processor.Store().current, factory);
  EXPECT_EQ(dlg->Output(1).volume->text(), volumeText(factory.outputs[1].volume));
  EXPECT_EQ(dlg->Source(kSourceAnalog).level->text(),
            volumeText(factory.inputGain.level[kSourceAnalog]));
  EXPECT_TRUE(messages.shown.empty());
}

// The title strip's undo and redo: enabled when there is a step, saying what it will change;
// the keys work anywhere in the window but in an entry the user is typing in.
TEST_F(MainDlgTest, UndoAndRedoFromTheButtonsAndTheKeys) {
  MakeRecorded();
  CCVTraButton* undo = dlg->UndoButton();
  CCVTraButton* redo = dlg->RedoButton();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(undo->toolTip(), QStringLiteral("Nothing to undo  (Ctrl+Z)"));

  Type(dlg->Output(2).volume, QStringLiteral("-3.0"));
  ASSERT_EQ(Drain(), (std::vector<Bytes>{Short(515, 970)}));
  const int before = child->Session().Editor().NextUndo()->group.edits[0].before.f[0];
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->toolTip(), QString::fromUtf8("Undo: CH3 volume -3.0 dB → ") +
                                 QString::fromStdString(FormatVolume(before)).trimmed() +
                                 QStringLiteral(" dB  (Ctrl+Z)"));

  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(515, before)}));
  EXPECT_EQ(dlg->Output(2).volume->text().trimmed(),
            QString::fromStdString(FormatVolume(before)).trimmed());
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());

  // Keys: with the focus on a page (the entry committed) they reach the history.
  QWidget* focus = dlg->Output(2).volume;
  focus->setFocus();
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(515, 970)}));
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(515, before)}));
  QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(515, 970)}));

  // Text being typed keeps the entry's own undo; nothing goes out.
  auto* entry = dlg->Output(4).volume;
  const QString shown = entry->text();
  entry->setFocus();
  Drain();  // the entry left behind sends its value again, as it always does
  QTest::keyClicks(entry, QStringLiteral("1"));
  ASSERT_TRUE(entry->isModified());
  QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(entry->text(), shown) << "the entry took its own text back";
  EXPECT_EQ(child->State().outputs[2].volume, 970) << "the history was not touched";
}

}  // namespace
}  // namespace vemora
