// A/B against the virtual processor: a switch sends exactly what the two setups differ in and
// leaves the processor running the slot switched to, every page showing it; a copy makes a
// switch send nothing; a running task refuses a switch; a disconnect keeps or clears.
#include "pages/ab_slots.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/frame_parser.h"
#include "link/recording_transport.h"
#include "model/state_fields.h"
#include "model/values.h"
#include "pages/editor_session.h"
#include "simulator/processor_store.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

// The demo room with values the cases below start from.
vemora::Setup Room() {
  vemora::Setup room = DemoRoomParameters();
  room.outputs[2].volume = 1000;
  room.mic.noiseGate = 50;
  room.echo.leftEchoGain = 20;
  room.outputs[0].bands[2] = PeqBand{1, kPeak, 30, 400, 130};
  room.outputs[1].bands[2] = room.outputs[0].bands[2];
  return room;
}

class AbSlotsTest : public ::testing::Test {
 protected:
  AbSlotsTest() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }
  ~AbSlotsTest() override { EXPECT_EQ(processor.OutOfRangeCommands(), 0); }

  // A fresh sync of the room.
  void Sync() {
    session.Link().Disconnect();
    processor.MutableStore().current = Room();
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
  }

  // Lets the queue drain, the paced steps run and the processor answer.
  void Settle() { test::Settle(clock, processor, session); }

  // What the processor runs, read the way a sync reads it.
  vemora::Setup Running() const { return test::RunningSetup(processor); }

  // Names of the parameters a command sets that two setups differ in.
  static std::string CommandDifferences(const vemora::Setup& a, const vemora::Setup& b) {
    std::string names;
    for (const ParamRef& ref : DifferingParams(a, b)) {
      if (HasCommand(ref)) names += ParamName(ref) + "; ";
    }
    return names;
  }

  // Every frame written from now on lands in `sent`.
  void RecordSent() {
    sent.clear();
    session.Link().SetTraceHook(
        [this](TraceDirection direction, const uint8_t* data, std::size_t size, int) {
          if (direction == TraceDirection::kSent) sent.emplace_back(data, data + size);
        });
  }

  // Switches and lets the push run; the count the switch reported, -1 for none.
  int SwitchTo(int slot) {
    std::vector<std::pair<int, int>> switched;
    const QMetaObject::Connection c =
        QObject::connect(&session.Ab(), &AbSlots::switched,
                         [&switched](int to, int count) { switched.emplace_back(to, count); });
    RecordSent();
    EXPECT_TRUE(session.Ab().Switch(slot));
    Settle();
    QObject::disconnect(c);
    EXPECT_EQ(session.Ab().Active(), slot);
    if (switched.size() != 1) return -1;
    EXPECT_EQ(switched[0].first, slot);
    return switched[0].second;
  }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  std::vector<Bytes> sent;
};

// Edits in A, then B and back to A: each switch sends the differing parameters in the push's
// form (ganging off and on around an output channel's frames), with the values of the slot
// switched to; the processor ends running that slot and every page shows it.
TEST_F(AbSlotsTest, ASwitchSendsExactlyWhatTheSlotsDifferIn) {
  const int ganging = CommandCode(Param::GangingEnabled);
  const PeqBand band = Room().outputs[0].bands[2];
  const auto bandFrame = [](int channel, const PeqBand& b) {
    return test::Long(OutputBandCode(channel, 2), b.enable, b.type, b.q, b.gain, b.freq, 0);
  };
  PeqBand edited = band;
  edited.gain = 160;
  const struct Case {
    const char* name;
    std::function<void(EditorSession&)> edit;
    std::function<std::string(EditorSession&)> shown;  // a page's text of what changed
    int count;
    std::vector<Bytes> toB;
    std::vector<Bytes> toA;
  } cases[] = {
      {"an output volume of a channel in no gang: nothing to frame",
       [](EditorSession& s) { s.Main().Strips().OnVolumeEntered(2, 900); },
       [](EditorSession& s) { return s.Main().Strips().Strip(2).volumeText; },
       1,
       {test::Long(OutputVolumeCode(2), 1, 1000, 0, 0, 0, 0)},
       {test::Long(OutputVolumeCode(2), 1, 900, 0, 0, 0, 0)}},
      {"a band of a ganged output, which its partner took",
       [](EditorSession& s) { s.OutEq(0).OnGainEntered(2, 160); },
       [](EditorSession& s) { return s.OutEq(0).BandView(2).gainText; },
       2,
       {test::Short(ganging, 0), bandFrame(0, band), bandFrame(1, band), test::Short(ganging, 1)},
       {test::Short(ganging, 0), bandFrame(0, edited), bandFrame(1, edited),
        test::Short(ganging, 1)}},
      {"the noise gate and an echo value, no output",
       [](EditorSession& s) {
         s.Main().OnNoiseGateEntered(46);
         s.Echo().OnParamEntered(kEchoLeftGain, 33);
       },
       [](EditorSession& s) {
         return s.Main().View().mic.noiseGateText + " " + s.Echo().ParamView(kEchoLeftGain).text;
       },
       2,
       {test::Long(CommandCode(Param::NoiseGate), 1, 50, 0, 0, 0, 0),
        test::Short(CommandCode(Param::EchoParam, kEchoLeftGain), 20)},
       {test::Long(CommandCode(Param::NoiseGate), 1, 46, 0, 0, 0, 0),
        test::Short(CommandCode(Param::EchoParam, kEchoLeftGain), 33)}},
      {"ganging switched off",
       [](EditorSession& s) { s.Editor().ApplyWord({Param::GangingEnabled}, 0); },
       nullptr,
       1,
       {test::Long(ganging, 1, 1, 0, 0, 0, 0)},
       {test::Long(ganging, 1, 0, 0, 0, 0, 0)}},
      {"only what no command sets",
       [](EditorSession& s) { s.Editor().ApplyWord({Param::EchoHpf}, 3); },
       nullptr,
       0,
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sync();
    ASSERT_EQ(session.Ab().Active(), kSlotA);
    const vemora::Setup b = session.State();
    const std::string shownB = c.shown ? c.shown(session) : "";
    c.edit(session);
    Settle();
    const vemora::Setup a = session.State();
    ASSERT_NE(a, b);
    const std::string shownA = c.shown ? c.shown(session) : "";
    if (c.shown) {
      ASSERT_NE(shownA, shownB);
    }

    EXPECT_EQ(SwitchTo(kSlotB), c.count);
    EXPECT_EQ(sent, c.toB);
    EXPECT_EQ(static_cast<const vemora::Setup&>(session.State()), b);
    EXPECT_EQ(CommandDifferences(Running(), b), "");
    if (c.shown) {
      EXPECT_EQ(c.shown(session), shownB);
    }
    EXPECT_EQ(session.Ab().Stored(kSlotA), a);

    EXPECT_EQ(SwitchTo(kSlotA), c.count);
    EXPECT_EQ(sent, c.toA);
    EXPECT_EQ(static_cast<const vemora::Setup&>(session.State()), a);
    EXPECT_EQ(CommandDifferences(Running(), a), "");
    if (c.shown) {
      EXPECT_EQ(c.shown(session), shownA);
    }
  }
}

// The active slot is the working setup: edits made in B stay with B when A is chosen.
TEST_F(AbSlotsTest, EditsBelongToTheActiveSlot) {
  Sync();
  session.Main().Strips().OnVolumeEntered(2, 900);  // A
  SwitchTo(kSlotB);
  session.Main().OnNoiseGateEntered(46);  // B
  Settle();
  EXPECT_EQ(SwitchTo(kSlotA), 2);
  EXPECT_EQ(session.State().outputs[2].volume, 900);
  EXPECT_EQ(session.State().mic.noiseGate, 50);
  EXPECT_EQ(session.Ab().Stored(kSlotB).mic.noiseGate, 46);
  EXPECT_EQ(session.Ab().Stored(kSlotB).outputs[2].volume, 1000);
  SwitchTo(kSlotB);
  EXPECT_EQ(Running().mic.noiseGate, 46);
  EXPECT_EQ(Running().outputs[2].volume, 1000);
}

// A switch right after an edit: the edit's frame, still queued, leaves before the switch's
// immediate frames, not after them. The switch is one undo step of its own, not folded into
// the edit of the same setting, and its undo and redo reach the processor paced.
TEST_F(AbSlotsTest, ASwitchRightAfterAnEditEndsOnTheSlotAndIsOneUndoStep) {
  Sync();
  session.Main().Strips().OnVolumeEntered(2, 900);  // in A, and at once:
  ASSERT_GT(session.Link().QueuedFrames(), 0);
  ASSERT_TRUE(session.Ab().Switch(kSlotB));
  Settle();
  ASSERT_EQ(Running().outputs[2].volume, 1000);
  for (const auto& [undo, volume] : {std::pair{true, 900}, {true, 1000}, {false, 900}}) {
    SCOPED_TRACE(volume);
    ASSERT_TRUE(undo ? session.Undo() : session.Redo());
    Settle();
    EXPECT_EQ(session.State().outputs[2].volume, volume);
    EXPECT_EQ(Running().outputs[2].volume, volume);
  }
  ASSERT_TRUE(session.Redo());
  EXPECT_TRUE(session.TaskRunning()) << "the switch's step is pushed paced";
  Settle();
  EXPECT_EQ(Running().outputs[2].volume, 1000);
  EXPECT_EQ(session.Ab().Active(), kSlotB);
}

// After a copy the two slots are one setup: a switch changes nothing and sends nothing.
TEST_F(AbSlotsTest, ACopyMakesTheSwitchSendNothing) {
  Sync();
  session.Main().Strips().OnVolumeEntered(2, 900);
  session.OutEq(4).OnGainEntered(1, 150);
  Settle();
  ASSERT_TRUE(session.Ab().OtherDiffers());
  ASSERT_TRUE(session.Ab().CopyActiveToOther());
  EXPECT_FALSE(session.Ab().OtherDiffers());
  const vemora::Setup a = session.State();
  EXPECT_EQ(SwitchTo(kSlotB), 0);
  EXPECT_EQ(sent, std::vector<Bytes>{});
  EXPECT_EQ(static_cast<const vemora::Setup&>(session.State()), a);
  // B→A the other way round after an edit in B.
  session.Main().Strips().OnVolumeEntered(2, 800);
  Settle();
  ASSERT_TRUE(session.Ab().CopyActiveToOther());
  EXPECT_EQ(SwitchTo(kSlotA), 0);
  EXPECT_EQ(session.State().outputs[2].volume, 800);
}

// Nothing switches while a task sends, nor without a synced processor, nor to the slot that
// is already active.
TEST_F(AbSlotsTest, ASwitchIsRefusedWhileATaskRunsOrNothingIsConnected) {
  EXPECT_FALSE(session.Ab().CanSwitch());
  EXPECT_FALSE(session.Ab().Switch(kSlotB));
  EXPECT_FALSE(session.Ab().CopyActiveToOther());

  Sync();
  session.Main().Strips().OnVolumeEntered(2, 900);
  Settle();
  EXPECT_FALSE(session.Ab().Switch(kSlotA));
  ASSERT_TRUE(session.RunTask("push", session.OutEq(0).BuildSendAllSequence()));
  EXPECT_FALSE(session.Ab().CanSwitch());
  EXPECT_FALSE(session.Ab().Switch(kSlotB));
  EXPECT_FALSE(session.Ab().CopyActiveToOther());
  EXPECT_EQ(session.Ab().Active(), kSlotA);
  EXPECT_EQ(session.State().outputs[2].volume, 900);
  Settle();
  EXPECT_TRUE(session.Ab().CanSwitch());
  EXPECT_EQ(SwitchTo(kSlotB), 1);
  // Its own push is a task too.
  session.Main().Strips().OnVolumeEntered(2, 700);
  Settle();
  ASSERT_TRUE(session.Ab().Switch(kSlotA));
  EXPECT_TRUE(session.TaskRunning());
  EXPECT_FALSE(session.Ab().Switch(kSlotB));
  Settle();
  EXPECT_EQ(session.Ab().Active(), kSlotA);
  EXPECT_EQ(Running().outputs[2].volume, 900);
}

// A disconnect asks only when the inactive slot holds a setup the user put there. Cleared, both
// slots are the working setup with A active, and the next sync fills them; kept, B survives
// the reconnect and A takes what the processor runs.
TEST_F(AbSlotsTest, ADisconnectKeepsOrClearsTheSlots) {
  int asked = 0;
  QObject::connect(&session.Ab(), &AbSlots::keepOrClearAsked, [&asked] { ++asked; });
  Sync();
  session.Main().Strips().OnVolumeEntered(2, 900);
  Settle();
  session.Link().Disconnect();
  EXPECT_EQ(asked, 0) << "edits alone put nothing into B";
  EXPECT_FALSE(session.Ab().InUse());

  Sync();
  EXPECT_EQ(session.Ab().Stored(kSlotB).outputs[2].volume, 1000) << "B follows the new sync";
  SwitchTo(kSlotB);
  SwitchTo(kSlotA);
  ASSERT_FALSE(session.Ab().OtherDiffers());
  session.Link().Disconnect();
  EXPECT_EQ(asked, 0) << "both slots hold the same";

  Sync();
  session.Main().Strips().OnVolumeEntered(2, 900);
  Settle();
  SwitchTo(kSlotB);  // B is the room, A holds 900
  session.Link().Disconnect();
  ASSERT_EQ(asked, 1);
  session.Ab().Clear();
  EXPECT_EQ(session.Ab().Active(), kSlotA);
  EXPECT_FALSE(session.Ab().OtherDiffers());
  EXPECT_EQ(session.Ab().Stored(kSlotA).outputs[2].volume, 1000);

  Sync();
  session.Main().Strips().OnVolumeEntered(2, 900);
  Settle();
  ASSERT_TRUE(session.Ab().CopyActiveToOther());  // B holds 900
  session.Main().Strips().OnVolumeEntered(2, 800);
  Settle();
  session.Link().Disconnect();
  ASSERT_EQ(asked, 2);
  Sync();  // kept: the processor runs the room again
  EXPECT_EQ(session.Ab().Active(), kSlotA);
  EXPECT_EQ(session.State().outputs[2].volume, 1000);
  EXPECT_EQ(session.Ab().Stored(kSlotB).outputs[2].volume, 900);
  EXPECT_EQ(SwitchTo(kSlotB), 1);
  EXPECT_EQ(Running().outputs[2].volume, 900);
}

}  // namespace
}  // namespace vemora
