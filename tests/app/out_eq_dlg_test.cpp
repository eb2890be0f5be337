#include "app/out_eq_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <vector>

#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "dsp/response_set.h"
#include "model/values.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

// One channel's page logic with its widget, shown in an active window so the focus moves
// the way it does for the user.
class OutEqDlgTest : public ::testing::Test {
 protected:
  void Open(int channel) {
    dlg.reset();  // the widget goes before its page logic
    m_channel = channel;
    page = std::make_unique<OutEqPage>(channel, editor);
    QObject::connect(page.get(), &OutEqPage::gangSourceEdited,
                     [this](const ParamRef& ref) { notifications.push_back(ref); });
    dlg = std::make_unique<CEFOutDlg>(*page);
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  }
  void TearDown() override {
    dlg.reset();
    page.reset();
  }

  void Type(QLineEdit* entry, const char* text) {
    entry->setFocus();
    entry->clear();
    QTest::keyClicks(entry, QString::fromLatin1(text));
    QTest::keyClick(entry, Qt::Key_Tab);
  }
  // A wheel turn over a widget as the window system delivers it: only spontaneous wheel
  // events travel up to the parents that did not take them.
  void Wheel(QWidget* over, int delta) {
    const QPointF pos(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(pos, over->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(over, &event);
  }
  QColor LabelColour(int band) {
    return dlg->BandLabel(band)->palette().color(QPalette::WindowText);
  }

  // The record of the channel last opened (channel 1 before any).
  OutChannelRecord& Record() { return state.outputs[static_cast<std::size_t>(m_channel)]; }

  EditorState state;
  RecordingSink sink;
  SetupEditor editor{state, sink};
  int m_channel = 0;
  std::vector<ParamRef> notifications;
  std::unique_ptr<OutEqPage> page;
  std::unique_ptr<CEFOutDlg> dlg;
};

struct FreqCase {
  int channel, band;
  const char* typed;
  int code, index;
  const char* shown;
};

TEST_F(OutEqDlgTest, TypedFrequencyGoesOutWhenTheEntryIsLeft) {
  const FreqCase cases[] = {
      {0, 0, "1000", 545, 467, "996.9"},
      {4, 2, "5", 581, 70, "19.93"},  // below the band range: index 70
  };
  for (const FreqCase& c : cases) {
    SCOPED_TRACE(c.typed);
    state = EditorState();
    sink.Clear();
    notifications.clear();
    Open(c.channel);
    Type(dlg->FreqEntry(c.band), c.typed);

    ASSERT_EQ(sink.frames.size(), 1u);
    const SentFrame& f = sink.frames[0];
    EXPECT_TRUE(f.isLong);
    EXPECT_FALSE(f.now);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.flag, 1);
    EXPECT_EQ(f.word1, kPeak);
    EXPECT_EQ(f.word2, 38);
    EXPECT_EQ(f.word3, 120);
    EXPECT_EQ(f.word4, c.index);
    EXPECT_EQ(Record().bands[c.band].freq, c.index);
    EXPECT_EQ(dlg->FreqEntry(c.band)->text(), QString::fromLatin1(c.shown));
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0], (ParamRef{Param::OutputBand, m_channel, c.band}));
    // The plot follows the record, and Tab took the focus to the band's Q entry.
    EXPECT_EQ(dlg->Plot()->CentreHandle(c.band).x(), dlg->Plot()->Left() + c.index);
    EXPECT_TRUE(dlg->QEntry(c.band)->hasFocus());
    EXPECT_EQ(LabelColour(c.band), QColor::fromRgb(kCurrentBandLabelColour));

    // The same text again sends nothing.
    sink.Clear();
    Type(dlg->FreqEntry(c.band), c.typed);
    EXPECT_TRUE(sink.frames.empty());
  }
}

TEST_F(OutEqDlgTest, TypeListChangeSendsTheBandWithTheTypeRules) {
  Record().bands[2].q = 50;
  Record().bands[2].gain = 40;
  Open(0);
  CColorComboBox* list = dlg->TypeList(2);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);  // Peak -> Losh

  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].code, 577);
  EXPECT_EQ(sink.frames[0].word1, kLosh);
  EXPECT_EQ(sink.frames[0].word2, 30);
  EXPECT_EQ(sink.frames[0].word3, 60);
  EXPECT_EQ(dlg->QEntry(2)->text(), "1.30");
  EXPECT_EQ(dlg->GainEntry(2)->text(), "-6.0");
  EXPECT_EQ(dlg->GainSlider(2)->GetPos(), 180);
  EXPECT_TRUE(dlg->GainEntry(2)->isEnabled());

  QTest::keyClick(list, Qt::Key_Down);  // Hish
  QTest::keyClick(list, Qt::Key_Down);  // Pass: flat, gain entry off
  ASSERT_EQ(sink.frames.size(), 3u);
  EXPECT_EQ(sink.frames[2].word1, kPass);
  EXPECT_EQ(sink.frames[2].word3, 120);
  EXPECT_FALSE(dlg->GainEntry(2)->isEnabled());
  EXPECT_EQ(list->currentIndex(), kPass);
  EXPECT_EQ(dlg->Plot()->CentreHandle(2).y(), CResponsePlotWin::kBaseline);
}

TEST_F(OutEqDlgTest, SliderSetsTheGain) {
  Open(0);
  CBitmapSlider* slider = dlg->GainSlider(4);
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Up);    // position 119: gain 121
  QTest::keyClick(slider, Qt::Key_Home);  // position 0: gain 240

  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[0].code, 545 + 16 * 4);
  EXPECT_EQ(sink.frames[0].word3, 121);
  EXPECT_EQ(sink.frames[1].word3, 240);
  EXPECT_EQ(Record().bands[4].gain, 240);
  EXPECT_EQ(dlg->GainEntry(4)->text(), "12.0");
  EXPECT_EQ(page->CurrentBand(), 4);
}

TEST_F(OutEqDlgTest, PlotDragSendsTheBandAndUpdatesItsColumn) {
  Open(0);
  CEFOutPlotWin* plot = dlg->Plot();
  const QPoint start = plot->CentreHandle(2);
  const QPoint target(plot->Left() + 300, CResponsePlotWin::kBaseline - 20);
  QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, start);
  EXPECT_EQ(page->CurrentBand(), 2);
  QTest::mouseMove(plot, target);
  QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, target);

  ASSERT_FALSE(sink.frames.empty());
  for (const SentFrame& f : sink.frames) {
    EXPECT_EQ(f.code, 577);
    EXPECT_EQ(f.word3, 186);  // 20 pixels above 0 dB at 3.05 pixels per dB: +6.6 dB
    EXPECT_EQ(f.word4, 300);
  }
  EXPECT_EQ(Record().bands[2].freq, 300);
  EXPECT_EQ(dlg->GainEntry(2)->text(), "6.6");
  EXPECT_EQ(dlg->FreqEntry(2)->text(), QString::fromStdString(FormatFreq(300)));
  EXPECT_EQ(dlg->GainSlider(2)->GetPos(), 240 - 186);
  EXPECT_EQ(LabelColour(2), QColor::fromRgb(kCurrentBandLabelColour));
  EXPECT_EQ(plot->CentreHandle(2).x(), target.x());
}

TEST_F(OutEqDlgTest, EachChangeIsDesignedOnceForPageAndPlot) {
  Open(0);
  const ResponseSet& curves = page->Responses();
  CEFOutPlotWin* plot = dlg->Plot();
  ASSERT_EQ(&plot->Responses(), &curves) << "the plot draws the page's own curves";
  int designs = curves.DesignCount();
  const auto designed = [&] {
    const int n = curves.DesignCount() - designs;
    designs = curves.DesignCount();
    return n;
  };

  Type(dlg->FreqEntry(3), "1000");
  EXPECT_EQ(designed(), 1) << "typed entry";
  EXPECT_EQ(plot->CentreHandle(3).x(), plot->Left() + 467);

  const QPoint h = plot->CentreHandle(3);
  QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, h);
  QTest::mouseMove(plot, h + QPoint(5, -10));
  EXPECT_EQ(designed(), 1) << "drag step";
  QTest::mouseMove(plot, h + QPoint(9, -10));
  EXPECT_EQ(designed(), 1) << "drag step";
  QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, h + QPoint(9, -10));
  EXPECT_EQ(designed(), 0) << "release";
  EXPECT_EQ(Record().bands[3].freq, 476);

  // The host's refresh and a ganged filter change.
  page->RefreshControls();
  page->RecomputeCurves();
  EXPECT_EQ(designed(), 0) << "refresh of an unchanged record";
  editor.Apply(editor.Change({Param::OutputHpf, m_channel}, FilterValue(PassFilter{3, 200}),
                             EditSend::None));
  EXPECT_EQ(designed(), 1) << "filter";
  EXPECT_LT(plot->TotalCurve()[80], -10.0);
}

TEST_F(OutEqDlgTest, ResetButtonSendsEveryBandAndRedraws) {
  Record().bands[0] = PeqBand{0, kHish, 10, 500, 200};
  Record().bands[11].gain = 10;
  Open(0);
  QTest::mouseClick(dlg->ResetButton(), Qt::LeftButton);

  ASSERT_EQ(sink.frames.size(), 12u);
  for (int b = 0; b < kOutputBandCount; ++b) {
    EXPECT_EQ(sink.frames[b].code, 545 + 16 * b);
    EXPECT_EQ(sink.frames[b].word4, 92 + 60 * b);
  }
  EXPECT_EQ(dlg->TypeList(0)->currentIndex(), kPeak);
  EXPECT_EQ(dlg->FreqEntry(0)->text(), "24.76");
  EXPECT_EQ(dlg->GainSlider(11)->GetPos(), 120);
  EXPECT_EQ(dlg->Plot()->CentreHandle(0).x(), dlg->Plot()->Left() + 92);
}

TEST_F(OutEqDlgTest, WheelStepsTheFocusedEntryOnly) {
  Open(0);
  Wheel(dlg->Plot(), 120);  // no entry focused: nothing
  EXPECT_TRUE(sink.frames.empty());

  dlg->QEntry(3)->setFocus();
  EXPECT_EQ(page->CurrentBand(), 3);  // focus entering a column selects its band
  Wheel(dlg->Plot(), 120);
  // Over a type list the wheel steps the entry too; the list keeps its type and the entry
  // keeps the focus.
  Wheel(dlg->TypeList(7), -120);
  Wheel(dlg->TypeList(7), -120);
  ASSERT_EQ(sink.frames.size(), 3u);
  EXPECT_EQ(sink.frames[0].word2, 39);
  EXPECT_EQ(sink.frames[2].word2, 37);
  EXPECT_EQ(dlg->TypeList(7)->currentIndex(), kPeak);
  EXPECT_EQ(dlg->QEntry(3)->text(), QString::fromStdString(FormatQ(37)));
}

TEST_F(OutEqDlgTest, EnterOnATypeListMovesTheFocusOn) {
  Open(0);
  dlg->TypeList(6)->setFocus();
  QTest::keyClick(dlg->TypeList(6), Qt::Key_Return);
  EXPECT_TRUE(dlg->FreqEntry(6)->hasFocus());
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(OutEqDlgTest, RedrawsWhenTheLogicRefreshes) {
  Open(1);
  // What the host does after copying a ganged band or a sync wrote the Record().
  Record().bands[5] = PeqBand{1, kNoch, 60, 600, 120};
  Record().hpf = PassFilter{3, 200};
  page->RefreshControls();
  page->RecomputeCurves();
  EXPECT_EQ(dlg->TypeList(5)->currentIndex(), kNoch);
  EXPECT_EQ(dlg->FreqEntry(5)->text(), QString::fromStdString(FormatFreq(600)));
  EXPECT_FALSE(dlg->GainEntry(5)->isEnabled());
  EXPECT_EQ(dlg->Plot()->CentreHandle(5).x(), dlg->Plot()->Left() + 600);
  // The high-pass reaches the plot's total: deep cut at the bottom of the range.
  EXPECT_LT(dlg->Plot()->TotalCurve()[80], -10.0);
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(OutEqDlgTest, ReplacedWidgetLeavesItsSuccessorBound) {
  Open(0);
  auto successor = std::make_unique<CEFOutDlg>(*page);
  dlg.reset();  // the first widget goes after the second took the page
  Record().bands[1].freq = 400;
  page->RefreshControls();
  EXPECT_EQ(successor->FreqEntry(1)->text(), QString::fromStdString(FormatFreq(400)));
  successor.reset();
  page->RefreshControls();  // no widget left: the logic calls nobody
}

// A page that goes while an entry holds an edit: the entry's last focus-out must not reach the
// half-destroyed page, and a page being destroyed sends nothing.
TEST_F(OutEqDlgTest, DestroyedWithAnEditInAnEntrySendsNothing) {
  const std::function<QLineEdit*(CEFOutDlg&)> entries[] = {
      [](CEFOutDlg& d) -> QLineEdit* { return d.FreqEntry(3); },
      [](CEFOutDlg& d) -> QLineEdit* { return d.QEntry(3); },
      [](CEFOutDlg& d) -> QLineEdit* { return d.GainEntry(3); },
  };
  for (const auto& entryOf : entries) {
    Open(0);
    QLineEdit* entry = entryOf(*dlg);
    entry->setFocus();
    entry->clear();
    QTest::keyClicks(entry, QStringLiteral("5"));
    ASSERT_TRUE(entry->hasFocus());
    sink.Clear();
    notifications.clear();
    dlg.reset();
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_TRUE(notifications.empty());
  }
}

TEST(OutEqDlgTitle, FollowsTheInterfaceLanguage) {
  EditorState state;
  RecordingSink sink;
  SetupEditor editor(state, sink);
  OutEqPage page(2, editor);
  const int before = InterfaceLanguage();
  SetInterfaceLanguage(kLcidEnglishUs);
  CEFOutDlg dlg(page);
  EXPECT_EQ(dlg.TitleText()->text(), "EQ-CH3");
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(dlg.TitleText()->text(), "音效-通道3");
  SetInterfaceLanguage(before);
}

}  // namespace
}  // namespace vemora
