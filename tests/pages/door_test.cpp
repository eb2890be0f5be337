// Every change of the working setup, whatever its origin, goes through the editor and ends in one
// notification {refs, origin, revision}: the pages that show the value follow it, and the revision
// rises once per applied group.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/values.h"
#include "pages/compare.h"
#include "pages/editor_session.h"
#include "pages/recording_sink.h"
#include "simulator/processor_store.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

constexpr ParamRef kCh3Volume{Param::OutputVolume, 2};
constexpr ParamRef kCh3Band{Param::OutputBand, 2, 4};

struct Rig {
  Rig() {
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    QObject::connect(&session.Editor(), &SetupEditor::setupChanged,
                     [this](const SetupChange& c) { changes.push_back(c); });
  }
  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
  }
  void Settle() { test::Settle(clock, processor, session, 50); }
  // A reply the processor sends by itself (a recall, another editor), as bytes on the wire.
  void Report(const vemora::Setup& now) {
    std::vector<ProcessorReply> replies;
    AppendParameterReplies(now, replies);
    std::vector<uint8_t> bytes;
    for (const ProcessorReply& r : replies) {
      bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.begin() + r.size);
    }
    session.Link().OnBytes(bytes.data(), bytes.size());
  }
  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  // Forgets what came before the change a case is about.
  void Mark() {
    changes.clear();
    mark = session.Editor().Revision();
  }

  std::vector<SetupChange> changes;
  uint64_t mark = 0;  // the revision before the change a case is about
};

TEST(Door, EveryOriginShowsOnThePagesAndRaisesTheRevisionOncePerGroup) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    Origin origin;
    bool connected;  // the case starts synced
    // Makes the change; returns CH3's volume the pages must show afterwards.
    std::function<int(Rig&)> act;
  };
  const Case cases[] = {
      {"page edit", Origin::User, true,
       [](Rig& r) {
         r.session.Main().Strips().OnVolumeEntered(2, 900);
         return 900;
       }},
      {"undo", Origin::History, true,
       [](Rig& r) {
         const int before = r.session.State().outputs[2].volume;
         r.session.Main().Strips().OnVolumeEntered(2, 905);
         r.Mark();
         EXPECT_TRUE(r.session.Undo());
         return before;
       }},
      {"A/B switch", Origin::Ab, true,
       [](Rig& r) {
         const int before = r.session.State().outputs[2].volume;
         r.session.Ab().CopyActiveToOther();
         r.session.Main().Strips().OnVolumeEntered(2, 910);
         r.Mark();
         EXPECT_TRUE(r.session.Ab().Switch(kSlotB));
         return before;
       }},
      {"effect file", Origin::File, true,
       [&dir](Rig& r) {
         const std::string path = dir.filePath("ch3.eff").toStdString();
         std::ofstream(path) << "[VEMORA]\r\nCH03_VOLUME=700\r\n";
         EXPECT_TRUE(r.session.LoadEffectFile(path).ok);
         return 700;
       }},
      {"comparison: keep the processor's", Origin::Compare, false,
       [](Rig& r) {
         const int processors = r.processor.Store().current.outputs[2].volume;
         r.session.Main().Strips().OnVolumeEntered(2, processors == 640 ? 650 : 640);
         r.Sync();
         SetupComparison comparison(r.session);
         EXPECT_FALSE(comparison.Empty());
         r.Mark();
         comparison.KeepProcessors();
         return processors;
       }},
      {"a reply outside a sync", Origin::Processor, true,
       [](Rig& r) {
         vemora::Setup now = r.processor.Store().current;
         now.outputs[2].volume = 720;
         r.processor.MutableStore().current = now;
         r.Report(now);
         return 720;
       }},
      {"a sync's end", Origin::Processor, true,
       [](Rig& r) {
         r.session.Link().Disconnect();
         r.processor.MutableStore().current.outputs[2].volume = 730;
         r.Mark();
         r.Sync();
         return 730;
       }},
      {"a remote group", Origin::Remote, true,
       [](Rig& r) {
         SetupEditor& editor = r.session.Editor();
         EditGroup group;
         group.edits.push_back(editor.ChangeWord(kCh3Volume, 740));
         PeqBand band = r.session.State().outputs[2].bands[4];
         band.gain = 200;
         group.edits.push_back(editor.Change(kCh3Band, BandValue(band)));
         editor.Apply(group, Origin::Remote);
         return 740;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    if (c.connected) r.Sync();
    r.Mark();
    const int shown = c.act(r);
    ASSERT_FALSE(r.changes.empty());
    const SetupChange& last = r.changes.back();
    EXPECT_EQ(last.origin, c.origin);
    EXPECT_EQ(last.revision, r.session.Editor().Revision());
    EXPECT_EQ(r.session.Editor().Revision() - r.mark, r.changes.size()) << "once per applied group";
    EXPECT_EQ(r.changes.size(), 1u) << "one group";
    EXPECT_NE(std::find(last.refs.begin(), last.refs.end(), kCh3Volume), last.refs.end());
    EXPECT_EQ(r.session.State().outputs[2].volume, shown);
    // The main page's strip shows it without being told by hand.
    EXPECT_EQ(r.session.Main().Strips().Strip(2).volumeText, FormatVolume(shown));
    EXPECT_EQ(r.session.OutEq(2).BandView(4).gainText,
              FormatGain(r.session.State().outputs[2].bands[4].gain));
    r.Settle();
  }
}

// The working setup follows a sync's end, except what the user edited with no processor
// listening (held back by the editor until the comparison decides); outside a sync a report is
// taken at once. Not limited, not sent, not in the history.
TEST(Door, TheProcessorsReportFollowsExceptWhatIsHeldBack) {
  EditorState state;
  VirtualClock clock;
  test::RecordingSink sink(&clock);
  SetupEditor editor(state, sink);
  state.outputs[2].volume = 640;
  state.processor.outputs[2].volume = 990;
  state.processor.mic.noiseGate = 50;
  state.processor.outputs[0].bands[0].gain = 9999;  // as reported, out of range
  const std::vector<ParamRef> reported = {
      kCh3Volume, {Param::NoiseGate}, {Param::OutputBand, 0, 0}};
  editor.HoldBack({kCh3Volume});
  editor.FollowProcessor(ProcessorReport{true, false, reported});
  EXPECT_EQ(state.outputs[2].volume, 640) << "held back over the sync's end";
  EXPECT_EQ(state.mic.noiseGate, 50);
  EXPECT_EQ(state.outputs[0].bands[0].gain, 9999) << "stored as reported";
  editor.FollowProcessor(ProcessorReport{false, false, {kCh3Volume}});
  EXPECT_EQ(state.outputs[2].volume, 990) << "outside a sync a report is taken at once";
  editor.HoldBack({});
  state.outputs[2].volume = 640;
  editor.FollowProcessor(ProcessorReport{true, false, reported});
  EXPECT_EQ(state.outputs[2].volume, 990);
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_EQ(editor.Revision(), 3u);
}

// A binding is called once per change whatever number of its parameters the change names, in the
// order the views bound; it ends with its owner, also when an earlier handler of the same change
// closes the view.
TEST(Door, BindingsAreCalledOnceInOrderAndEndWithTheirOwners) {
  ParamBindings bindings;
  std::vector<std::string> calls;
  auto first = std::make_unique<QObject>();
  auto closed = std::make_unique<QObject>();
  QObject family;
  bindings.Bind(first.get(), kCh3Volume, [&](const SetupChange&) {
    calls.push_back("volume");
    closed.reset();  // the view bound after this one goes away
  });
  bindings.Bind(closed.get(), kCh3Volume, [&](const SetupChange&) { calls.push_back("closed"); });
  bindings.BindFamily(&family, Param::OutputBand, 2,
                      [&](const SetupChange&) { calls.push_back("bands of CH3"); });
  bindings.BindFamily(&family, Param::OutputBand,
                      [&](const SetupChange&) { calls.push_back("every band"); });

  SetupChange change;
  change.refs = {{Param::OutputBand, 2, 0}, kCh3Band, kCh3Volume, {Param::OutputBand, 5, 1}};
  bindings.Deliver(change);
  EXPECT_EQ(calls, (std::vector<std::string>{"volume", "bands of CH3", "every band"}));
  EXPECT_EQ(bindings.Count(), 3u);

  calls.clear();
  first.reset();
  change.refs = {kCh3Volume, {Param::NoiseGate}};
  bindings.Deliver(change);
  EXPECT_TRUE(calls.empty());
  // Views that come and go leave nothing behind once they are most of the table.
  for (int i = 0; i < 200; ++i) {
    QObject view;
    bindings.Bind(&view, kCh3Volume, [&](const SetupChange&) { calls.push_back("gone"); });
  }
  EXPECT_EQ(bindings.Count(), 2u);
  bindings.Deliver(change);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace vemora
