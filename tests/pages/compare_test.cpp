// Working offline, then comparing on connect, through a whole session against the virtual
// processor (its demo room): what was edited with no processor connected survives the sync and
// is listed where the processor holds another value; each choice leaves both sides agreeing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "link/recording_transport.h"
#include "link/trace.h"
#include "model/state_fields.h"
#include "model/values.h"
#include "pages/compare.h"
#include "pages/editor_session.h"
#include "simulator/processor_store.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

// A session on the virtual processor, not connected until Sync.
struct Rig {
  Rig() {
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    QObject::connect(&session, &EditorSession::comparisonDue, [this] { ++comparisonsDue; });
  }
  ~Rig() { EXPECT_EQ(processor.OutOfRangeCommands(), 0); }

  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
  }
  // Lets paced tasks run, the queue drain and the processor answer.
  void Settle() { test::Settle(clock, processor, session, 50); }
  // Every frame written from now on.
  void RecordSent() {
    sent.clear();
    session.Link().SetTraceHook(
        [this](TraceDirection direction, const uint8_t* data, std::size_t size, int) {
          if (direction == TraceDirection::kSent) sent.emplace_back(data, data + size);
        });
  }
  ParamValue Mine(const ParamRef& ref) { return GetParam(session.State(), ref); }
  ParamValue Running(const ParamRef& ref) const { return GetParam(processor.Store().current, ref); }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  int comparisonsDue = 0;
  std::vector<Bytes> sent;
};

std::vector<ParamRef> RowRefs(const SetupComparison& comparison) {
  return comparison.Params();
}

std::vector<std::string> Headings(const SetupComparison& comparison, bool chinese) {
  std::vector<std::string> out;
  for (const ComparisonPage& page : comparison.Pages(chinese)) out.push_back(page.heading);
  return out;
}

const vemora::Setup& Demo() {
  static const vemora::Setup demo = DemoRoomParameters();
  return demo;
}

// Edits of every kind a page makes, made before connecting: nothing leaves, and after the sync
// exactly they are listed, page by page, while every other value follows the processor.
TEST(OfflineComparison, OfflineEditsOfEachKindAreTheRowsAfterConnecting) {
  const int echoGain = Demo().echo.leftEchoGain == 60 ? 61 : 60;
  const auto volume = [](EditorSession& s) { s.Main().Strips().OnVolumeEntered(2, 900); };
  const auto band = [](EditorSession& s) { s.OutEq(4).OnGainEntered(2, 130); };
  const auto mix = [](EditorSession& s) { s.Matrix(3).OnLevelEntered(kMixAux1, 90); };
  const auto echo = [echoGain](EditorSession& s) {
    s.Echo().OnParamEntered(kEchoLeftGain, echoGain);
  };
  const auto source = [](EditorSession& s) { s.Main().OnSourceLevelEntered(kSourceAnalog, 930); };
  const ParamRef volumeRef{Param::OutputVolume, 2};
  const ParamRef bandRef{Param::OutputBand, 4, 2};
  const ParamRef mixRef{Param::OutputMixSecond, 3};
  const ParamRef echoRef{Param::EchoParam, kEchoLeftGain};
  const ParamRef sourceRef{Param::SourceLevel, kSourceAnalog};
  const struct Case {
    const char* name;
    std::vector<std::function<void(EditorSession&)>> edits;
    std::vector<ParamRef> rows;
    std::vector<std::string> headings;
  } cases[] = {
      {"an output volume", {volume}, {volumeRef}, {"Output CH3"}},
      {"a band gain", {band}, {bandRef}, {"Output CH5"}},
      {"a mix level", {mix}, {mixRef}, {"Output CH4"}},
      {"an echo value", {echo}, {echoRef}, {"Echo"}},
      {"all of them, listed in the pages' order",
       {band, volume, mix, echo, source},
       {sourceRef, echoRef, volumeRef, mixRef, bandRef},
       {"Main page / inputs", "Echo", "Output CH3", "Output CH4", "Output CH5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const EditorState startUp = rig.session.State();
    for (const auto& edit : c.edits) edit(rig.session);
    // The fields the user set, the processor's others.
    std::vector<ParamValue> mine;
    for (const ParamRef& ref : c.rows) {
      const ParamValue edited = rig.Mine(ref);
      const ParamValue before = GetParam(startUp, ref);
      ParamValue want = GetParam(Demo(), ref);
      for (std::size_t f = 0; f < want.f.size(); ++f) {
        if (edited.f[f] != before.f[f]) want.f[f] = edited.f[f];
      }
      mine.push_back(want);
      ASSERT_NE(mine.back(), GetParam(Demo(), ref)) << ParamName(ref);
    }
    EXPECT_EQ(rig.processor.CommandCount(), 0) << "nothing leaves with no processor";

    rig.Sync();
    EXPECT_EQ(rig.comparisonsDue, 1);
    const SetupComparison comparison(rig.session);
    EXPECT_EQ(RowRefs(comparison), c.rows);
    EXPECT_EQ(Headings(comparison, false), c.headings);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(rig.Mine(c.rows[i]), mine[i]) << "the sync kept " << ParamName(c.rows[i]);
      EXPECT_EQ(comparison.Rows()[i].mine, mine[i]);
      EXPECT_EQ(comparison.Rows()[i].processor, GetParam(Demo(), c.rows[i]));
    }
    EXPECT_EQ(rig.session.DifferingFromProcessor(), rig.session.Offline().Differing())
        << "everything else follows the processor";
    EXPECT_EQ(rig.processor.Store().current, Demo()) << "nothing was sent on connecting";
  }
}

// What the dialog shows of a row: the parameter as the pages name it, both values in user units,
// only the fields that differ, in either language.
TEST(OfflineComparison, RowsSpeakTheUsersUnitsInBothLanguages) {
  const ParamRef volume{Param::OutputVolume, 2};
  const PeqBand band = Demo().outputs[4].bands[2];
  ASSERT_EQ(band.gain, 120);
  ASSERT_EQ(band.freq, 212);
  const ComparisonRow volumeRow{volume, WordValue(900), WordValue(1030)};
  PeqBand mine = band;
  mine.gain = 130;
  mine.freq = 400;
  const ComparisonRow bandRow{{Param::OutputBand, 4, 2}, BandValue(mine), BandValue(band)};
  const struct Case {
    ComparisonRow row;
    bool chinese;
    ComparisonRowText want;
  } cases[] = {
      {volumeRow, false, {"CH3 volume", "-10.0 dB", "3.0 dB"}},
      {volumeRow, true, {"CH3 音量", "-10.0 dB", "3.0 dB"}},
      {bandRow, false, {"CH5 band 3", "freq 515.1 Hz, gain +1.0 dB", "freq 80.78 Hz, gain 0.0 dB"}},
      {bandRow, true, {"CH5 频段3", "频率 515.1 Hz, 增益 +1.0 dB", "频率 80.78 Hz, 增益 0.0 dB"}},
  };
  for (const Case& c : cases) {
    const ComparisonRowText text = RowText(c.row, c.chinese);
    EXPECT_EQ(text.label, c.want.label);
    EXPECT_EQ(text.mine, c.want.mine);
    EXPECT_EQ(text.processor, c.want.processor);
  }
  EXPECT_EQ(ComparisonHeading(volume, true), "输出 CH3");
  EXPECT_EQ(ComparisonHeading({Param::NoiseGate}, true), "话筒");
}

// "Send mine": exactly the differing parameters' frames, ganging off and on only around a
// channel that shares a gang (the demo room gangs CH1 with CH2), then the processor runs mine.
// It is one undo step, whose undo pushes the processor's values back.
TEST(OfflineComparison, SendingMineSendsExactlyTheDifferencesAsOneUndoStep) {
  const int ganging = CommandCode(Param::GangingEnabled);
  const int gate = Demo().mic.noiseGate == 50 ? 52 : 50;
  const struct Case {
    const char* name;
    std::function<void(EditorSession&)> edit;
    std::vector<ParamRef> refs;
    std::vector<Bytes> want;
  } cases[] = {
      {"CH3 volume, a channel alone",
       [](EditorSession& s) { s.Main().Strips().OnVolumeEntered(2, 900); },
       {{Param::OutputVolume, 2}},
       {test::Long(OutputVolumeCode(2), 1, 900, 0, 0, 0, 0)}},
      {"CH1 volume, ganged with CH2 in the processor",
       [](EditorSession& s) { s.Main().Strips().OnVolumeEntered(0, 900); },
       {{Param::OutputVolume, 0}},
       {test::Short(ganging, 0), test::Long(OutputVolumeCode(0), 1, 900, 0, 0, 0, 0),
        test::Short(ganging, 1)}},
      {"the noise gate and CH3 volume",
       [gate](EditorSession& s) {
         s.Main().OnNoiseGateEntered(gate);
         s.Main().Strips().OnVolumeEntered(2, 900);
       },
       {{Param::NoiseGate}, {Param::OutputVolume, 2}},
       {test::Long(CommandCode(Param::NoiseGate), 1, gate, 0, 0, 0, 0),
        test::Long(OutputVolumeCode(2), 1, 900, 0, 0, 0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    c.edit(rig.session);
    rig.Sync();
    SetupComparison comparison(rig.session);
    ASSERT_EQ(comparison.Rows().size(), c.refs.size());
    rig.RecordSent();
    ASSERT_TRUE(comparison.SendMine());
    EXPECT_TRUE(comparison.Empty());
    rig.Settle();
    EXPECT_EQ(rig.sent, c.want);
    EXPECT_EQ(rig.session.TaskResult(), "Sent to the processor");
    for (const ParamRef& ref : c.refs) EXPECT_EQ(rig.Running(ref), rig.Mine(ref)) << ParamName(ref);
    EXPECT_TRUE(rig.session.Offline().Edited().empty());
    EXPECT_EQ(rig.Running({Param::OutputVolume, 1}), GetParam(Demo(), {Param::OutputVolume, 1}))
        << "the processor copied nothing to CH2";

    ASSERT_EQ(rig.session.Editor().UndoDepth(), 1u);
    ASSERT_TRUE(rig.session.Undo());
    rig.Settle();
    for (const ParamRef& ref : c.refs) {
      EXPECT_EQ(rig.Mine(ref), GetParam(Demo(), ref)) << ParamName(ref);
      EXPECT_EQ(rig.Running(ref), GetParam(Demo(), ref)) << ParamName(ref);
    }
  }
}

// "Keep the processor's": nothing is sent, the working values are the processor's, the page
// shows them, and nothing is held back from the next sync.
TEST(OfflineComparison, KeepingTheProcessorsSendsNothingAndFollowsIt) {
  Rig rig;
  EditorSession& s = rig.session;
  s.Main().Strips().OnVolumeEntered(2, 900);
  s.OutEq(4).OnGainEntered(2, 130);
  rig.Sync();
  const std::string shownBefore = s.Main().Strips().Strip(2).volumeText;
  SetupComparison comparison(s);
  ASSERT_EQ(comparison.Rows().size(), 2u);
  rig.RecordSent();
  comparison.KeepProcessors();
  rig.Settle();
  EXPECT_TRUE(rig.sent.empty());
  EXPECT_EQ(static_cast<const vemora::Setup&>(s.State()), s.State().processor);
  EXPECT_TRUE(DifferingFromProcessor(Demo(), s.State()).empty());
  EXPECT_NE(s.Main().Strips().Strip(2).volumeText, shownBefore);
  EXPECT_EQ(s.OutEq(4).BandView(2).gainText, FormatGain(Demo().outputs[4].bands[2].gain));

  rig.processor.MutableStore().current.outputs[2].volume = 950;
  s.Link().Disconnect();
  rig.Sync();
  EXPECT_EQ(rig.Mine({Param::OutputVolume, 2}), WordValue(950));
  EXPECT_EQ(rig.comparisonsDue, 1);
}

// Keeping the processor's values leaves nothing of the offline edit behind: no undo brings it
// back, and the untouched A/B slot, taken at the sync's end, holds the processor's values too,
// so the first switch sends none of it.
TEST(OfflineComparison, KeepingTheProcessorsLeavesNoTraceOfTheOfflineEdit) {
  const ParamRef ch4Volume{Param::OutputVolume, 3};
  const ParamValue processors = GetParam(Demo(), ch4Volume);
  ASSERT_NE(processors, WordValue(1040));
  Rig rig;
  rig.session.Main().Strips().OnVolumeEntered(3, 1040);
  rig.Sync();
  SetupComparison comparison(rig.session);
  ASSERT_EQ(comparison.Params(), std::vector<ParamRef>{ch4Volume});
  comparison.KeepProcessors();
  rig.Settle();
  EXPECT_EQ(rig.Mine(ch4Volume), processors);
  EXPECT_FALSE(rig.session.CanUndo());
  EXPECT_FALSE(rig.session.Undo());
  for (int slot : {kSlotA, kSlotB}) {
    EXPECT_EQ(GetParam(rig.session.Ab().Stored(slot), ch4Volume), processors) << slot;
  }

  int sentOnSwitch = -1;
  QObject::connect(&rig.session.Ab(), &AbSlots::switched,
                   [&sentOnSwitch](int, int sent) { sentOnSwitch = sent; });
  rig.RecordSent();
  ASSERT_TRUE(rig.session.Ab().Switch(kSlotB));
  rig.Settle();
  EXPECT_EQ(sentOnSwitch, 0);
  EXPECT_TRUE(rig.sent.empty());
  EXPECT_EQ(rig.Running(ch4Volume), processors);
  EXPECT_EQ(rig.Mine(ch4Volume), processors);
}

// A band edited offline in one field: the sync's end gives the band the processor's other
// fields, the row compares only that field, and "Send mine" sends the processor's band with it.
// Set back to what the processor holds, it is no difference at all, and the band is the
// processor's.
TEST(OfflineComparison, AnOfflineBandEditKeepsOnlyTheFieldsTheUserSet) {
  const ParamRef bandRef{Param::OutputBand, 4, 2};
  // The processor's band, in frequency and Q unlike the editor's start-up band.
  PeqBand demo = Demo().outputs[4].bands[2];
  demo.freq = 400;
  demo.q += 3;
  ASSERT_EQ(demo.gain, 120);
  const struct Case {
    const char* name;
    std::vector<int> gains;  // entered in turn
    bool listed;
  } cases[] = {
      {"a gain the processor does not hold", {130}, true},
      {"the processor's gain in the end", {130, 120}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.processor.MutableStore().current.outputs[4].bands[2] = demo;
    ASSERT_NE(rig.session.State().outputs[4].bands[2].freq, demo.freq) << "start-up values";
    ASSERT_NE(rig.session.State().outputs[4].bands[2].q, demo.q) << "start-up values";
    for (int gain : c.gains) rig.session.OutEq(4).OnGainEntered(2, gain);
    rig.Sync();
    PeqBand want = demo;
    want.gain = c.gains.back();
    EXPECT_EQ(rig.Mine(bandRef), BandValue(want));
    SetupComparison comparison(rig.session);
    ASSERT_EQ(comparison.Empty(), !c.listed);
    if (!c.listed) {
      EXPECT_EQ(rig.comparisonsDue, 0);
      EXPECT_EQ(rig.session.DifferingFromProcessor(), std::vector<ParamRef>{});
      continue;
    }
    const std::vector<ComparisonPage> pages = comparison.Pages(false);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].rows.size(), 1u);
    EXPECT_EQ(pages[0].rows[0].mine, "gain +1.0 dB");
    EXPECT_EQ(pages[0].rows[0].processor, "gain 0.0 dB");
    ASSERT_TRUE(comparison.SendMine());
    rig.Settle();
    EXPECT_EQ(rig.Running(bandRef), BandValue(want));
    EXPECT_EQ(rig.Mine(bandRef), BandValue(want));
  }
}

// No comparison when nothing edited offline differs from the processor; nothing is held back
// from the next sync either.
TEST(OfflineComparison, NoComparisonWithoutAnOfflineDifference) {
  const int demoVolume = Demo().outputs[2].volume;
  const struct Case {
    const char* name;
    std::function<void(Rig&)> before;  // before connecting
    std::function<void(Rig&)> during;  // while the sync runs
  } cases[] = {
      {"no edit", [](Rig&) {}, [](Rig&) {}},
      {"an edit to the value the processor holds",
       [demoVolume](Rig& r) { r.session.Main().Strips().OnVolumeEntered(2, demoVolume); },
       [](Rig&) {}},
      {"an edit sent while the sync runs", [](Rig&) {},
       [](Rig& r) { r.session.Main().Strips().OnVolumeEntered(2, 900); }},
      {"an offline edit edited again while the sync runs",
       [](Rig& r) { r.session.Main().Strips().OnVolumeEntered(2, 880); },
       [](Rig& r) { r.session.Main().Strips().OnVolumeEntered(2, 900); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    c.before(rig);
    ASSERT_EQ(rig.session.Link().Connect(), kOpenOk);
    c.during(rig);
    rig.processor.PumpPending();
    ASSERT_TRUE(rig.session.Link().MainConnected());
    EXPECT_EQ(rig.comparisonsDue, 0);
    EXPECT_TRUE(SetupComparison(rig.session).Empty());
    rig.Settle();
    const ParamRef volume{Param::OutputVolume, 2};
    EXPECT_EQ(rig.Running(volume), rig.Mine(volume))
        << "an edit sent during the sync is kept over its end, and runs";

    // Nothing is held back from the next sync.
    rig.processor.MutableStore().current.outputs[2].volume = 950;
    rig.session.Link().Disconnect();
    rig.Sync();
    EXPECT_EQ(rig.Mine(volume), WordValue(950));
    EXPECT_EQ(rig.comparisonsDue, 0);
  }
}

// An effect file loaded with no processor is one undo step that sends nothing; on connecting,
// the values the file changed that the processor holds otherwise are listed and can be sent.
TEST(OfflineComparison, AnOfflineImportIsComparedOnConnect) {
  // The processor's own room as a file, two values changed.
  QTemporaryDir dir;
  const std::string path = dir.filePath("room.eff").toStdString();
  {
    Rig exporter;
    exporter.Sync();
    ASSERT_TRUE(exporter.session.ExportEffectFile(path).ok);
  }
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const auto& [key, value] :
       {std::pair<std::string, std::string>{"CH03_VOLUME=", "900"}, {"MCMIC_NOISE_GATE=", "52"}}) {
    const std::size_t at = text.find("\n" + key);
    ASSERT_NE(at, std::string::npos) << key;
    const std::size_t from = at + 1 + key.size();
    text.replace(from, text.find('\r', from) - from, value);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

  Rig rig;
  ASSERT_TRUE(rig.session.LoadEffectFile(path).ok);
  EXPECT_FALSE(rig.session.TaskRunning());
  EXPECT_EQ(rig.session.Editor().UndoDepth(), 1u);
  rig.Settle();
  EXPECT_EQ(rig.processor.CommandCount(), 0);

  rig.Sync();
  EXPECT_EQ(rig.comparisonsDue, 1);
  SetupComparison comparison(rig.session);
  EXPECT_EQ(RowRefs(comparison),
            (std::vector<ParamRef>{{Param::NoiseGate}, {Param::OutputVolume, 2}}))
      << "the rest of the file is the processor's already";
  rig.RecordSent();
  ASSERT_TRUE(comparison.SendMine());
  rig.Settle();
  EXPECT_EQ(rig.sent,
            (std::vector<Bytes>{test::Long(CommandCode(Param::NoiseGate), 1, 52, 0, 0, 0, 0),
                                test::Long(OutputVolumeCode(2), 1, 900, 0, 0, 0, 0)}));
  EXPECT_EQ(rig.processor.Store().current.mic.noiseGate, 52);
}

}  // namespace
}  // namespace vemora
