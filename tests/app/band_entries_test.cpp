// Band and parameter entries of the equaliser and effect pages, through their widgets: an
// invalid text waits for its box, a Pass or Noch band's fader follows its disabled gain entry,
// and an entry left as it was (or put back with Escape) sends nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/effect_dlg.h"
#include "app/message_service.h"
#include "app/mic_dlg.h"
#include "app/out_eq_dlg.h"
#include "controls/bitmap_slider.h"
#include "controls/combo_boxes.h"
#include "controls/value_edit.h"
#include "model/records.h"
#include "pages/effect_page.h"
#include "pages/mic_page.h"
#include "pages/out_eq_page.h"
#include "pages/recording_sink.h"
#include "recording_messages.h"

namespace vemora {
namespace {

using test::RecordingSink;

using test::RecordingMessages;

// A paste over the whole text, then Tab.
void PasteAndLeave(QLineEdit* entry, const QString& text) {
  // Tab focus and select-all, followed by insert, replace the whole text the way a paste would.
  // The Tab then leaves the entry, which is what makes it take the value.
  entry->setFocus(Qt::TabFocusReason);
  entry->selectAll();
  entry->insert(text);
  QTest::keyClick(entry, Qt::Key_Tab);
}

// One equaliser page with bands and faders, shown in an active window.
struct BandPage {
  // Lets one test body run over several equaliser pages. Band returns a reference into the page's
  // own state, so the test reads what the editor stored, not what the widget shows.
  virtual ~BandPage() = default;
  virtual CEqBandColumns* Columns() = 0;
  virtual PeqBand& Band(int band) = 0;
  virtual QWidget* Widget() = 0;
};

// Members are built in order: the state, then the editor on the state and the sink, then page 0,
// then the dialog on the page. Band reads outputs[0] to match that page. The destructor drops the
// dialog first, while its page still exists.
struct OutEqPageUnderTest : BandPage {
  explicit OutEqPageUnderTest(RecordingSink& sink)
      : editor(state, sink), page(0, editor), dlg(std::make_unique<CEFOutDlg>(page)) {}
  ~OutEqPageUnderTest() override { dlg.reset(); }
  CEqBandColumns* Columns() override { return dlg->Columns(); }
  PeqBand& Band(int band) override {
    return state.outputs[0].bands[static_cast<std::size_t>(band)];
  }
  QWidget* Widget() override { return dlg.get(); }
  EditorState state;
  SetupEditor editor;
  OutEqPage page;
  std::unique_ptr<CEFOutDlg> dlg;
};

struct MicPageUnderTest : BandPage {
  explicit MicPageUnderTest(RecordingSink& sink)
      : editor(state, sink), page(editor), dlg(std::make_unique<CMicDlg>(page)) {}
  ~MicPageUnderTest() override { dlg.reset(); }
  CEqBandColumns* Columns() override { return dlg->Columns(); }
  PeqBand& Band(int band) override { return state.mic.bands[static_cast<std::size_t>(band)]; }
  QWidget* Widget() override { return dlg.get(); }
  EditorState state;
  SetupEditor editor;
  MicPage page;
  std::unique_ptr<CMicDlg> dlg;
};

// One wrapper for both effect pages; m_echo chooses whether Band reads the echo's bands or the
// reverb's.
template <typename Page, typename Dlg>
struct EffectPageUnderTest : BandPage {
  EffectPageUnderTest(RecordingSink& sink, bool echo)
      : editor(state, sink), page(editor), dlg(std::make_unique<Dlg>(page)), m_echo(echo) {}
  ~EffectPageUnderTest() override { dlg.reset(); }
  CEqBandColumns* Columns() override { return dlg->Columns(); }
  PeqBand& Band(int band) override {
    return (m_echo ? state.echo.bands : state.reverb.bands)[static_cast<std::size_t>(band)];
  }
  QWidget* Widget() override { return dlg.get(); }
  EditorState state;
  SetupEditor editor;
  Page page;
  std::unique_ptr<Dlg> dlg;
  bool m_echo;
};

struct EchoPageUnderTest : EffectPageUnderTest<EchoPage, CDlyDlg> {
  explicit EchoPageUnderTest(RecordingSink& sink) : EffectPageUnderTest(sink, true) {}
};
struct ReverbPageUnderTest : EffectPageUnderTest<ReverbPage, CRevDlg> {
  explicit ReverbPageUnderTest(RecordingSink& sink) : EffectPageUnderTest(sink, false) {}
};

// Open builds a page, shows it in an active window and keeps it until TearDown. Frames sent while
// the page is being set up are cleared, so each test counts only what it causes.
class BandEntriesTest : public ::testing::Test {
 protected:
  template <typename Page>
  Page& Open() {
    auto page = std::make_unique<Page>(sink);
    Page& ref = *page;
    Show(page->Widget());
    pages.push_back(std::move(page));
    sink.Clear();
    return ref;
  }
  void Show(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  // The pages go while the sink and the message service they report to are still in place.
  void TearDown() override { pages.clear(); }

  RecordingSink sink;
  RecordingMessages messages;
  // Every message box shown during the test is recorded in messages instead of being shown.
  ScopedMessageService scopedMessages{messages};
  std::vector<std::unique_ptr<BandPage>> pages;
};

TEST_F(BandEntriesTest, InvalidBandEntryAppliesItsFallBackOnlyOnceTheBoxIsClosed) {
  const struct {
    const char* name;
    std::function<QLineEdit*(CEqBandColumns*)> entry;
    std::function<int(const PeqBand&)> field;
    int fallBack;
    const char* shown;
  } cases[] = {
      {"freq", [](CEqBandColumns* c) { return c->FreqEntry(2); },
       [](const PeqBand& b) { return b.freq; }, 70, "19.93"},
      {"q", [](CEqBandColumns* c) { return c->QEntry(2); }, [](const PeqBand& b) { return b.q; }, 0,
       "0.25"},
      {"gain", [](CEqBandColumns* c) { return c->GainEntry(2); },
       [](const PeqBand& b) { return b.gain; }, 100, "-2.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& page = Open<OutEqPageUnderTest>();
    const int before = c.field(page.Band(2));
    QLineEdit* entry = c.entry(page.Columns());
    // A starting value that cannot match, so a box that never appears fails the check on
    // framesAtBox.
    std::size_t framesAtBox = 99;
    QString textAtBox;
    messages.shown.clear();
    // Records the frame count and the entry's text at the moment the box appears. This shows that
    // nothing was sent and the bad text stayed in place until then.
    messages.onShow = [&] {
      framesAtBox = sink.frames.size();
      textAtBox = entry->text();
    };

    // Tab alone sends nothing and changes nothing; the box is only posted.
    PasteAndLeave(entry, QStringLiteral("1k"));
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_EQ(c.field(page.Band(2)), before);
    // Running the posted events shows the box, and the fallback is applied after the box closes.
    QApplication::sendPostedEvents();

    ASSERT_EQ(messages.shown, std::vector<QString>{QStringLiteral("error float")});
    EXPECT_EQ(framesAtBox, 0u);
    EXPECT_EQ(textAtBox, QStringLiteral("1k"));
    ASSERT_EQ(sink.frames.size(), 1u);
    // The band field takes the case's fallback code and the entry shows its text, for example code
    // 70 shown as "19.93" for the frequency.
    EXPECT_EQ(c.field(page.Band(2)), c.fallBack);
    EXPECT_EQ(entry->text(), QString::fromLatin1(c.shown));
    messages.onShow = nullptr;
  }
}

TEST_F(BandEntriesTest, InvalidEffectParameterSendsZeroOnlyOnceTheBoxIsClosed) {
  EditorState state;
  SetupEditor editor(state, sink);
  EchoPage page(editor);
  CDlyDlg dlg(page);
  Show(&dlg);
  // A parameter that does not sit at 0, so the fall-back is seen.
  int index = -1;
  // Keeps the last parameter that has an entry and a value other than 0, so the fallback to 0 is a
  // visible change.
  for (int i = 0; i < page.ParamCount(); ++i) {
    if (dlg.ParamEntry(i) != nullptr && page.Value(i) != 0) index = i;
  }
  ASSERT_GE(index, 0);
  sink.Clear();
  std::size_t framesAtBox = 99;
  messages.onShow = [&] { framesAtBox = sink.frames.size(); };

  PasteAndLeave(dlg.ParamEntry(index), QStringLiteral("1k"));
  EXPECT_TRUE(sink.frames.empty());
  QApplication::sendPostedEvents();

  EXPECT_EQ(framesAtBox, 0u);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].value, 0);
  EXPECT_EQ(page.Value(index), 0);
  EXPECT_EQ(dlg.ParamEntry(index)->text(), QStringLiteral("0"));
}

// On every page with band faders: Pass and Noch disable the fader with the gain entry, and
// neither sends a gain; back on Peak the fader works again.
TEST_F(BandEntriesTest, FaderOfAFlatBandIsDisabledAndSendsNothing) {
  // Only the output equaliser and the mic page are used here, because they are the pages with band
  // faders.
  const std::function<BandPage&()> openers[] = {
      [this]() -> BandPage& { return Open<OutEqPageUnderTest>(); },
      [this]() -> BandPage& { return Open<MicPageUnderTest>(); },
  };
  for (const auto& open : openers) {
    BandPage& page = open();
    for (int type : {kPass, kNoch}) {
      SCOPED_TRACE(type);
      CEqBandColumns* columns = page.Columns();
      CBitmapSlider* fader = columns->GainSlider(1);
      ASSERT_NE(fader, nullptr);
      // The list's index is the band type; the next line checks that the type reached the state.
      columns->TypeList(1)->setCurrentIndex(type);
      ASSERT_EQ(page.Band(1).type, type);
      EXPECT_FALSE(columns->GainEntry(1)->isEnabled());
      EXPECT_FALSE(fader->IsSliderEnabled());
      sink.Clear();

      // A click near the fader's top and a Down key, the two ways a user moves it; while the band
      // is flat, neither may send a frame or leave the flat gain.
      QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(fader->width() / 2, 4));
      fader->setFocus();
      QTest::keyClick(fader, Qt::Key_Down);
      EXPECT_TRUE(sink.frames.empty());
      EXPECT_EQ(page.Band(1).gain, kFlatGain);

      // Back on Peak, the same click must send a frame and move the gain.
      columns->TypeList(1)->setCurrentIndex(kPeak);
      EXPECT_TRUE(fader->IsSliderEnabled());
      sink.Clear();
      QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(fader->width() / 2, 4));
      EXPECT_FALSE(sink.frames.empty());
      EXPECT_NE(page.Band(1).gain, kFlatGain);
    }
  }
}

// A gain typed below the range is the band type's lowest gain, sent and shown, on every page
// with bands: -12.0 dB for a Peak, -6.0 dB for the shelves.
TEST_F(BandEntriesTest, GainTypedBelowTheRangeIsTheTypesLowest) {
  const std::function<BandPage&()> openers[] = {
      [this]() -> BandPage& { return Open<OutEqPageUnderTest>(); },
      [this]() -> BandPage& { return Open<MicPageUnderTest>(); },
      [this]() -> BandPage& { return Open<EchoPageUnderTest>(); },
      [this]() -> BandPage& { return Open<ReverbPageUnderTest>(); },
  };
  const struct {
    int type;
    int lowest;
    const char* shown;
  } types[] = {{kPeak, 0, "-12.0"}, {kLosh, 60, "-6.0"}, {kHish, 60, "-6.0"}};
  int pageNo = 0;
  for (const auto& open : openers) {
    BandPage& page = open();
    SCOPED_TRACE(pageNo++);
    for (const auto& t : types) {
      for (const char* typed : {"-13", "-20", "-50", "-12.5"}) {
        SCOPED_TRACE(typed);
        page.Columns()->TypeList(1)->setCurrentIndex(t.type);
        ASSERT_EQ(page.Band(1).type, t.type);
        page.Columns()->GainEntry(1)->setFocus(Qt::TabFocusReason);
        // First the gain is set to 3, so the too-low value is a change that has to be sent. The
        // frames from this step are then cleared.
        PasteAndLeave(page.Columns()->GainEntry(1), QStringLiteral("3"));
        sink.Clear();

        PasteAndLeave(page.Columns()->GainEntry(1), QString::fromLatin1(typed));
        // Runs any posted events, so a box that was posted would be shown here; the check after
        // the loop requires that none was.
        QApplication::sendPostedEvents();
        EXPECT_EQ(page.Band(1).gain, t.lowest);
        ASSERT_EQ(sink.frames.size(), 1u);
        // The gain code travels in the frame's word3.
        EXPECT_EQ(sink.frames[0].word3, t.lowest);
        EXPECT_EQ(page.Columns()->GainEntry(1)->text(), QString::fromLatin1(t.shown));
      }
    }
  }
  EXPECT_TRUE(messages.shown.empty());
}

// Codes whose text reads back otherwise (Q 81.0 is index 101 and 104; a shelf above +12 dB is
// typed as +12) stay as they are when the entry is passed through, retyped or put back with
// Escape.
TEST_F(BandEntriesTest, EntriesLeftAsTheyWereSendNothing) {
  auto& page = Open<OutEqPageUnderTest>();
  // Codes put straight into the state that their text does not read back as: a Q of 104, and a
  // low-shelf gain of 300.
  page.state.outputs[0].bands[0].q = 104;
  page.state.outputs[0].bands[1].type = kLosh;
  page.state.outputs[0].bands[1].gain = 300;
  // The entries are filled again from these codes before each entry's text is recorded as its
  // starting text.
  page.page.RefreshControls();
  CEqBandColumns* columns = page.Columns();
  // The whole channel record is copied, so any field that changes fails the check at the end of
  // each case.
  const OutChannelRecord before = page.state.outputs[0];

  const struct {
    const char* name;
    QLineEdit* entry;
    const char* typed;  // nothing: passed through with Tab
    bool escape;
  } cases[] = {
      {"q passed", columns->QEntry(0), nullptr, false},
      {"q retyped", columns->QEntry(0), "81.0", false},
      {"shelf gain passed", columns->GainEntry(1), nullptr, false},
      {"shelf gain retyped", columns->GainEntry(1), "18.0", false},
      {"freq escaped", columns->FreqEntry(3), "5000", true},
      {"gain escaped", columns->GainEntry(3), "-7", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shown = c.entry->text();
    // Tab focus selects the whole text, so the keys typed next replace it rather than add to it.
    c.entry->setFocus(Qt::TabFocusReason);
    if (c.typed != nullptr) QTest::keyClicks(c.entry, QString::fromLatin1(c.typed));
    if (c.escape) {
      // The typed text must differ from the starting text, so that Escape has something to put
      // back.
      EXPECT_NE(c.entry->text(), shown);
      QTest::keyClick(c.entry, Qt::Key_Escape);
    }
    QTest::keyClick(c.entry, Qt::Key_Tab);
    QApplication::sendPostedEvents();
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_EQ(c.entry->text(), shown);
    EXPECT_TRUE(page.state.outputs[0] == before);
  }
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace vemora
