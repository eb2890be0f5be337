// The editor's link against the in-process processor: a sync must leave the editor state holding
// exactly what the processor holds, whatever the shape of the reports.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/device_link.h"
#include "link/frames.h"
#include "model/state_fields.h"
#include "presets/state_json.h"
#include "simulator/processor_store.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

// What a sync must leave in a fresh editor state, written field by field from the processor's
// store (independently of the dispatcher's tables).
EditorState ExpectedState(const ProcessorStore& store) {
  // Builds the expectation without the dispatcher's tables, so a wrong mapping in the link can't
  // be mirrored into it. The result has its working setup equal to its processor side, the same
  // form that Seen produces.
  EditorState s;
  const Setup& p = store.current;

  for (int k = 0; k < kOutputCount; ++k) {
    OutChannelRecord& o = s.outputs[k];
    const OutChannelRecord& q = p.outputs[k];
    o.bands = q.bands;
    o.hpf = q.hpf;
    o.lpf = q.lpf;
    o.volume = q.volume;
    o.phase = q.phase;
    o.mute = q.mute;
    o.delay = q.delay;
    o.mix = q.mix;
  }

  s.mic.bands = p.mic.bands;
  s.mic.hpf = p.mic.hpf;
  s.mic.lpf = p.mic.lpf;
  s.mic.feedback = p.mic.feedback;
  s.mic.noiseGate = p.mic.noiseGate;
  s.mic.effectVolume = p.mic.effectVolume;

  const EchoRecord& e = p.echo;
  s.echo.bands = e.bands;
  s.echo.lpf = e.lpf;
  s.echo.leftEchoGain = e.leftEchoGain;
  s.echo.leftEchoTime = e.leftEchoTime;
  s.echo.leftEchoRepeat = e.leftEchoRepeat;
  s.echo.rightEchoGain = e.rightEchoGain;
  s.echo.rightEchoTime = e.rightEchoTime;
  s.echo.rightEchoRepeat = e.rightEchoRepeat;
  s.echo.leftPredelayGain = e.leftPredelayGain;
  s.echo.leftPredelayTime = e.leftPredelayTime;
  s.echo.rightPredelayGain = e.rightPredelayGain;
  s.echo.rightPredelayTime = e.rightPredelayTime;

  const ReverbRecord& r = p.reverb;
  s.reverb.bands = r.bands;
  s.reverb.lpf = r.lpf;
  s.reverb.directLevel = r.directLevel;
  s.reverb.wetLevel = r.wetLevel;
  s.reverb.leftPredelayGain = r.leftPredelayGain;
  s.reverb.leftPredelayTime = r.leftPredelayTime;
  s.reverb.rightPredelayGain = r.rightPredelayGain;
  s.reverb.rightPredelayTime = r.rightPredelayTime;
  s.reverb.decay = r.decay;
  s.reverb.colour = r.colour;
  s.reverb.damping = r.damping;
  s.reverb.earlyDiffuser = r.earlyDiffuser;
  s.reverb.decayDiffuser = r.decayDiffuser;
  s.reverb.earlyDiffuser2 = r.earlyDiffuser2;
  s.reverb.decayDiffuser2 = r.decayDiffuser2;

  for (int src = 0; src < kSourceCount; ++src) {
    s.inputGain.level[src] = p.inputGain.level[src];
    s.inputGain.mute[src] = p.inputGain.mute[src];
  }
  s.inputGain.sourceChoice = p.inputGain.sourceChoice;
  // Any nonzero stored value counts as on, because the editor keeps these as 0 or 1; a scrambled
  // wire value such as 0x3A21 is expected as 1.
  s.inputGain.digitalInput = p.inputGain.digitalInput != 0 ? 1 : 0;
  s.autoModeSwitching = p.autoModeSwitching != 0 ? 1 : 0;

  s.ganging.enabled = p.ganging.enabled != 0 ? 1 : 0;
  for (int row = 0; row < kGangSize; ++row) {
    // Row bits are unpacked one cell per bit, with bit c giving column c. A row holding 0b101
    // yields cells 1, 0, 1 in columns 0 to 2 and 0 in the rest.
    const int bits = p.ganging.RowBits(row);
    for (int c = 0; c < kGangSize; ++c) s.ganging.cells[row][c] = (bits >> c) & 1;
  }
  // The lock pair is the store's locked flag as 0 or 1, followed by its login flag as stored.
  s.lock = {store.Locked() ? 1 : 0, store.loggedIn};
  for (int n = 0; n < kPresetNameCount; ++n) {
    // The name is zeroed first, so any position the copy below does not reach compares as 0.
    s.presetNames[n].fill(0);
    for (int i = 0; i < kPresetNameChars; ++i) s.presetNames[n][i] = store.names[n][i];
  }
  // Copied last, after every field above is set, so the processor side holds the same values as
  // the working setup. Seen yields a state of the same shape, which lets one == compare the two.
  s.processor = s;
  return s;
}

// Every parameter the sync reports gets its own pseudo-random wire value, so a value landing in
// the wrong field shows.
void Scramble(ProcessorStore& store, uint32_t seed) {
  // A linear congruential generator, so the same seed always yields the same store. Each word
  // takes bits 12 to 27 of the state, which puts it in the range 0 to 65535.
  uint32_t n = seed;
  auto word = [&n] {
    n = n * 1103515245u + 12345u;
    return static_cast<int>((n >> 12) & 0xFFFF);
  };
  // Keeps the low 8 bits of the next word, for the fields filled with values from 0 to 255.
  auto byte = [&word] { return word() & 0xFF; };
  auto band = [&](PeqBand& b) {
    b.enable = byte();
    b.type = word();
    b.q = word();
    b.gain = word();
    b.freq = word();
  };
  auto filter = [&](PassFilter& f) {
    f.type = word();
    f.freq = word();
  };
  Setup& p = store.current;
  for (OutChannelRecord& o : p.outputs) {
    for (PeqBand& b : o.bands) band(b);
    o.volume = word();
    o.phase = word();
    o.mute = word();
    o.delay = word();
    filter(o.hpf);
    filter(o.lpf);
    for (int32_t& g : o.mix) g = byte();
  }
  for (PeqBand& b : p.mic.bands) band(b);
  filter(p.mic.hpf);
  filter(p.mic.lpf);
  p.mic.effectVolume = word();
  p.mic.feedback = word();
  p.mic.noiseGate = word();
  for (PeqBand& b : p.echo.bands) band(b);
  filter(p.echo.lpf);
  // Echo and reverb parameters are reached by index, so each of the kEchoParamCount and
  // kReverbParamCount slots gets its own value.
  for (int i = 0; i < kEchoParamCount; ++i) *EchoParamField(p.echo, i) = word();
  for (PeqBand& b : p.reverb.bands) band(b);
  filter(p.reverb.lpf);
  for (int i = 0; i < kReverbParamCount; ++i) *ReverbParamField(p.reverb, i) = word();
  for (int src = 0; src < kSourceCount; ++src) {
    p.inputGain.level[src] = word();
    p.inputGain.mute[src] = word();
  }
  p.inputGain.sourceChoice = word();
  p.inputGain.digitalInput = word();
  p.autoModeSwitching = word();
  p.ganging.enabled = word();
  // Row bits are masked to 12 bits before SetRowBits; a word of 0x1ABC stores 0xABC.
  for (int row = 0; row < kGangSize; ++row) p.ganging.SetRowBits(row, word() & 0xFFF);
  for (ProcessorPresetName& name : store.names) {
    for (uint8_t& c : name) c = static_cast<uint8_t>(byte());
  }
}

// The state as an editor that made no edit shows it: its working setup is what the processor
// reported (the link writes the processor's side alone).
EditorState Seen(const EditorState& state) {
  // Only the Setup base of the copy is overwritten with the processor side; every other member of
  // EditorState stays as it is in state.
  EditorState seen = state;
  static_cast<vemora::Setup&>(seen) = state.processor;
  return seen;
}

// The processor's reports run as jobs the test hands over one by one.
class EndToEndTest : public ::testing::Test {
 protected:
  EndToEndTest() {
    // Reports are queued instead of run, so each test decides how many arrive and when. A reply
    // that a job causes lands at the back of the same queue.
    vp.SetScheduler([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
    // Arrival notices from the processor reach the link together with the processor's device path;
    // the replug test relies on this to sync again.
    vp.SetArrivalHandler([this] { link.OnArrival(vp.DevicePath()); });
    // Signals are recorded in order, so tests can check both which ones fired and their sequence,
    // e.g. synced before login.
    QObject::connect(&link, &DeviceLink::syncFinished, [this] { events.push_back("synced"); });
    QObject::connect(&link, &DeviceLink::loginRequired, [this] { events.push_back("login"); });
  }

  // Delivers up to `count` reports (with the replies they cause); returns how many ran.
  int Deliver(int count = 1 << 30) {
    int ran = 0;
    // Jobs queued while the loop runs are taken in the same call, so the default count runs until
    // no report or reply is left.
    while (ran < count && !jobs.empty()) {
      auto job = std::move(jobs.front());
      jobs.pop_front();
      job();
      ++ran;
    }
    return ran;
  }

  void ExpectSyncedTo(const ProcessorStore& store) {
    EXPECT_EQ(Seen(state), ExpectedState(store));
    // This second comparison only produces a readable diff: when == fails, the JSON forms show
    // which field differs.
    if (Seen(state) != ExpectedState(store)) {
      // Show where they differ.
      EXPECT_EQ(StateToJson(Seen(state)), StateToJson(ExpectedState(store)));
    }
    EXPECT_TRUE(link.MainConnected());
    EXPECT_EQ(link.Connection(), ConnectionState::Connected);
  }

  VirtualProcessor vp;
  EditorState state;
  VirtualClock clock;
  // Declared after state, vp and clock because it is constructed with them. Members are built in
  // declaration order, so moving it above them would hand it objects not yet constructed.
  DeviceLink link{state, vp, clock};
  std::deque<std::function<void()>> jobs;
  std::vector<std::string> events;
};

// One report layout for the virtual processor: frames per report, whether frames are split across
// reports, the cap on report size, and the bytes inserted before each frame.
struct Shape {
  int framesPerReport;
  bool split;
  int maxReportSize;
  std::vector<uint8_t> garbage;
};

// By field: printed as raw bytes, the padding would be uninitialised memory.
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.framesPerReport << " per report, " << (s.split ? "split" : "whole") << ", at most "
      << s.maxReportSize << " bytes, " << s.garbage.size() << " garbage bytes";
}

class SyncShapeTest : public EndToEndTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(SyncShapeTest, SyncLeavesTheStateTheProcessorHolds) {
  const Shape& shape = GetParam();
  vp.SetFramesPerReport(shape.framesPerReport);
  vp.SetSplitFrames(shape.split);
  vp.SetMaxReportSize(shape.maxReportSize);
  vp.SetGarbage(shape.garbage);
  // The seed is 17 plus framesPerReport, so the 3-per-report shapes use 20. Shapes with the same
  // framesPerReport share a seed.
  Scramble(vp.MutableStore(), 17u + static_cast<uint32_t>(shape.framesPerReport));

  ASSERT_EQ(link.Connect(), kOpenOk);
  // At least one job must run; otherwise the state would be checked without any report having
  // arrived.
  EXPECT_GT(Deliver(), 0);
  ExpectSyncedTo(vp.Store());
  EXPECT_EQ(events, std::vector<std::string>{"synced"});
  EXPECT_EQ(vp.CommandCount(), 1);  // the sync request, nothing else
}

INSTANTIATE_TEST_SUITE_P(ReportShapes, SyncShapeTest,
                         ::testing::Values(Shape{1, false, 64, {}}, Shape{3, false, 64, {}},
                                           Shape{6, false, 256, {}}, Shape{1, true, 64, {}},
                                           Shape{3, true, 64, {}}, Shape{6, true, 256, {}},
                                           // Reports cut at 7 bytes and noise before every frame.
                                           Shape{6, false, 7, {0x00, 0xFE, 0x55, 0xFC}}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           // Builds the test name from the fields. For example, Shape{3, true, 64,
                           // {}} gives 3PerReportSplitMax64, and the garbage shape gives
                           // 6PerReportMax7Garbage.
                           const Shape& s = info.param;
                           return std::to_string(s.framesPerReport) + "PerReport" +
                                  (s.split ? "Split" : "") + "Max" +
                                  std::to_string(s.maxReportSize) +
                                  (s.garbage.empty() ? "" : "Garbage");
                         });

TEST_F(EndToEndTest, DemoRoomSyncsAndLockedProcessorAsksForLoginOnce) {
  // With the lock set, the link still completes the sync first; the single login event comes only
  // after syncFinished.
  vp.SetLocked(true);
  vp.SetFramesPerReport(4);
  ASSERT_EQ(link.Connect(), kOpenOk);
  Deliver();
  ExpectSyncedTo(vp.Store());
  EXPECT_EQ(state.lock.state, 1);
  EXPECT_EQ(PresetNameBytes(state.presetNames[0]), "KTV Party");
  EXPECT_EQ(events, (std::vector<std::string>{"synced", "login"}));
}

TEST_F(EndToEndTest, PullingTheCableMidSyncThenReplugSyncsAgain) {
  vp.SetFramesPerReport(3);
  vp.SetSplitFrames(true);
  Scramble(vp.MutableStore(), 1);
  ASSERT_EQ(link.Connect(), kOpenOk);
  // More than 40 queued jobs make sure that delivering half of them stops the sync partway rather
  // than at its end.
  ASSERT_GT(jobs.size(), 40u);
  Deliver(static_cast<int>(jobs.size() / 2));
  EXPECT_EQ(link.Connection(), ConnectionState::Syncing);

  // The remaining jobs now run with the device absent. The link ends up Removed, while
  // UsbConnected still reports true and no syncFinished fires for the cut sync.
  vp.SetPresent(false);
  Deliver();
  EXPECT_EQ(link.Connection(), ConnectionState::Removed);
  EXPECT_FALSE(link.MainConnected());
  EXPECT_TRUE(link.UsbConnected());
  EXPECT_TRUE(events.empty());

  // Edits while unplugged go nowhere.
  link.SendShortCommand(OutputVolumeCode(0), 900);
  // 200 ms of clock time gives the send timer its chance. The count staying at 1 shows the edit
  // was not sent, and the check after the replug shows it was not kept for later either.
  clock.Advance(200);
  EXPECT_EQ(vp.CommandCount(), 1);

  // A new seed changes every value, so the replug sync can't pass on leftovers from the first, cut
  // sync.
  Scramble(vp.MutableStore(), 2);
  vp.SetPresent(true);
  Deliver();
  ExpectSyncedTo(vp.Store());
  EXPECT_EQ(events, std::vector<std::string>{"synced"});
  EXPECT_EQ(vp.CommandCount(OutputVolumeCode(0)), 0);
}

TEST_F(EndToEndTest, EditsReachTheProcessorAndComeBackOnTheNextSync) {
  ASSERT_EQ(link.Connect(), kOpenOk);
  Deliver();
  ASSERT_TRUE(link.MainConnected());

  CommandSink& sink = link;
  sink.SendLongCommand4(OutputBandCode(4, 2), kPass, 50, 150, 400);
  sink.SendShortCommand(OutputDelayCode(7), 481);
  sink.SendShortCommand(OutputDelayCode(7), 482);  // replaces the waiting frame
  // Advancing three send periods lets the link's timed sender put out the waiting frames before
  // Deliver runs the processor's handling of them.
  clock.Advance(3 * kSendPeriodMs);
  Deliver();
  // A single delay command holding 482 shows that 481 never reached the store.
  EXPECT_EQ(vp.CommandCount(OutputDelayCode(7)), 1);
  EXPECT_EQ(vp.Store().current.outputs[7].delay, 482);

  EditorState fresh;
  // A second link on a fresh state reads the edits back from the processor's store rather than
  // from the first editor's state.
  DeviceLink second(fresh, vp, clock);
  ASSERT_EQ(second.Connect(), kOpenOk);
  Deliver();
  // The four-value band form passes no enable value, yet the band is expected to read back with
  // enable 1.
  EXPECT_EQ(fresh.processor.outputs[4].bands[2], (PeqBand{1, kPass, 50, 400, 150}));
  EXPECT_EQ(fresh.processor.outputs[7].delay, 482);
  EXPECT_EQ(Seen(fresh), ExpectedState(vp.Store()));
}

// The demo room gangs outputs 1 and 2: a band sent for output 1 alone is on both after a sync.
TEST_F(EndToEndTest, AGangedBandChangeReadsBackOnEveryChannelOfTheGang) {
  ASSERT_EQ(link.Connect(), kOpenOk);
  Deliver();
  // These guard the premise: ganging is on, and indexes 0 and 1 share a gang in the demo room's
  // store.
  ASSERT_EQ(state.processor.ganging.enabled, 1);
  ASSERT_EQ(state.processor.ganging.GangOf(1), state.processor.ganging.GangOf(0));

  CommandSink& sink = link;
  sink.SendLongCommand(OutputBandCode(0, 8), 1, kPeak, 40, 90, 500, 0);
  clock.Advance(3 * kSendPeriodMs);
  Deliver();

  EditorState fresh;
  DeviceLink second(fresh, vp, clock);
  ASSERT_EQ(second.Connect(), kOpenOk);
  Deliver();
  const PeqBand sent{1, kPeak, 40, 500, 90};
  EXPECT_EQ(fresh.processor.outputs[0].bands[8], sent);
  EXPECT_EQ(fresh.processor.outputs[1].bands[8], sent);
  // Index 2 lies outside that gang, so its band 8 must not pick up the sent values.
  EXPECT_NE(fresh.processor.outputs[2].bands[8], sent);
}

TEST_F(EndToEndTest, RepliesPostedToTheEventLoopArriveInOrder) {
  // With no scheduler, jobs are not captured. kQueued posts each reply to the Qt event loop, so
  // ordering rests on that loop's queue instead of the deque.
  vp.SetScheduler(nullptr);
  vp.SetDelivery(VirtualProcessor::Delivery::kQueued);
  vp.SetFramesPerReport(2);
  Scramble(vp.MutableStore(), 99);

  QEventLoop loop;
  QObject::connect(&link, &DeviceLink::syncFinished, &loop, &QEventLoop::quit);
  // Only a bound against hanging: the sync ends the loop as soon as its last report is in.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  ASSERT_EQ(link.Connect(), kOpenOk);
  // Runs until syncFinished or the 20-second timer quits the loop; on a timeout the state check
  // below fails instead of the test hanging.
  loop.exec();
  ExpectSyncedTo(vp.Store());
}

int BurstRow(int i) {
  // Two of every three replies are gang rows, and each consecutive pair shares a row: i = 0 and 1
  // go to row 0, i = 3 and 4 to row 1, and i = 6 and 7 to row 2 % kGangSize.
  return (i / 3) % kGangSize;
}

// Sixteen-byte replies with an event each, so every lost or duplicated frame shows in a count.
std::vector<uint8_t> Burst(int replies) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < replies; ++i) {
    // Every reply with i % 3 == 2 is a name reply, cycling through eight codes. The others write
    // row BurstRow(i) with word2 = i.
    const ProcessorReply r = i % 3 == 2
                                 ? ProcessorReply::Words(NameReplyCode(i % 8), i, 0, 0, 0)
                                 : ProcessorReply::Words(GangRowCode(0), BurstRow(i), i, 0, 0);
    // Only the first r.size bytes of each reply are appended, so the frames sit back to back in
    // the stream.
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.begin() + static_cast<long>(r.size));
  }
  return bytes;
}

TEST_F(EndToEndTest, TenThousandRepliesInOneBurstLoseNothing) {
  constexpr int kReplies = 10000;
  const std::vector<uint8_t> bytes = Burst(kReplies);
  ASSERT_GT(bytes.size(), 8192u * 10);
  // The burst is fed whole, in 256-byte pieces and in 61-byte pieces. Since 61 is not a multiple
  // of 16, in that last pass most frames straddle two calls.
  for (const std::size_t batch : {bytes.size(), std::size_t{256}, std::size_t{61}}) {
    SCOPED_TRACE(batch);
    int rows = 0;
    int names = 0;
    EditorState fresh;
    // Each pass uses a new link and state that are never connected; bytes go straight to OnBytes,
    // without going through the processor.
    DeviceLink burst(fresh, vp, clock);
    QObject::connect(&burst, &DeviceLink::gangRowChanged, [&](int) { ++rows; });
    QObject::connect(&burst, &DeviceLink::presetNameChanged, [&](int) { ++names; });
    for (std::size_t at = 0; at < bytes.size(); at += batch) {
      burst.OnBytes(bytes.data() + at, std::min(batch, bytes.size() - at));
    }
    // Among 10000 replies, i % 3 == 2 holds for 3333 of them, which leaves 6667 gang rows.
    EXPECT_EQ(names, kReplies / 3);
    EXPECT_EQ(rows, kReplies - kReplies / 3);
    // The last reply of each row carries its index in word2.
    for (int row = 0; row < kGangSize; ++row) {
      int last = -1;
      for (int i = 0; i < kReplies; ++i) {
        if (i % 3 != 2 && BurstRow(i) == row) last = i;
      }
      ASSERT_GE(last, 0);
      // Word2 is cut to the 12 row bits; for example, reply 9999, a gang row, stores 9999 & 0xFFF
      // = 1807.
      EXPECT_EQ(fresh.processor.ganging.RowBits(row), last & 0xFFF) << "row " << row;
    }
  }
}

}  // namespace
}  // namespace vemora
