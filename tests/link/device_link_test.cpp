/*
 * Exercises DeviceLink against a recording transport, a virtual clock and a fake hotplug watcher,
 * so every frame written, every open attempt and every timer step is visible to the test and
 * driven by it. The fixture logs the link's signals as strings in the order they are emitted and
 * keeps processor reports in a separate list. TakeEvents hands over and clears that log, so each
 * check sees only what happened since the previous one. Processor replies are built as
 * ProcessorReply frames, joined into byte batches and pushed in through transport.Receive; this
 * drives the sync handshake, lock, stall and removal paths. Time moves only when clock.Advance or
 * RunUntilIdle is called, so the 40 ms send timer, the stall timeout and the open retries fire at
 * exact, checked moments.
 */
#include "link/device_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/frames.h"
#include "recording_transport.h"
#include "simulator/processor_store.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

using test::Short;

// Copies only the first r.size bytes of the reply's buffer, which is the frame as the processor
// would send it.
Bytes Reply(const ProcessorReply& r) {
  return Bytes(r.bytes.begin(), r.bytes.begin() + static_cast<std::ptrdiff_t>(r.size));
}

// Concatenates replies in the given order into one batch, as if they all arrived in a single read
// from the device.
Bytes Join(std::initializer_list<ProcessorReply> replies) {
  Bytes out;
  for (const ProcessorReply& r : replies) {
    const Bytes b = Reply(r);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// The request the link writes on connect; its code and word match the acknowledgement
// ProcessorReply::Plain(8438, 3) that the tests send back.
const Bytes kSyncRequest = Short(8438, 3);

// Arrival and removal on demand.
class FakeWatcher : public HotplugWatcher {
 public:
  // Start returns startResult, so a test can make the watcher report that it failed to start.
  bool Start() override { return startResult; }
  void Stop() override {}
  // Arrive and Remove call the base class notifiers directly, so hotplug events reach the link
  // synchronously inside the test's own call.
  void Arrive(const std::string& path) { NotifyArrival(path); }
  void Remove(const std::string& path) { NotifyRemoval(path); }
  bool startResult = true;
};

class DeviceLinkTest : public ::testing::Test {
 protected:
  // The transport starts closed, so the first Connect or arrival must open it. Each checked signal
  // is logged as a string, so the order across different signals can be compared in one vector.
  DeviceLinkTest() {
    transport.SetOpen(false);
    auto log = [this](std::string e) { events.push_back(std::move(e)); };
    QObject::connect(&link, &DeviceLink::openFailed,
                     [log](int r) { log("openFailed " + std::to_string(r)); });
    QObject::connect(&link, &DeviceLink::connectionChanged, [log](ConnectionState s) {
      log(std::string("state ") + ConnectionStateName(s));
    });
    QObject::connect(&link, &DeviceLink::syncStarted, [log] { log("syncStarted"); });
    // Reports are kept whole rather than as strings, because tests inspect their refs and
    // endOfSync flag.
    QObject::connect(&link, &DeviceLink::processorReported,
                     [this](const ProcessorReport& r) { reports.push_back(r); });
    QObject::connect(&link, &DeviceLink::syncFinished, [log] { log("syncFinished"); });
    QObject::connect(&link, &DeviceLink::loginRequired, [log] { log("login"); });
    QObject::connect(&link, &DeviceLink::lockChanged,
                     [log](bool locked) { log(locked ? "lock on" : "lock off"); });
    QObject::connect(&link, &DeviceLink::gangRowChanged,
                     [log](int row) { log("gang " + std::to_string(row)); });
    QObject::connect(&link, &DeviceLink::presetNameChanged,
                     [log](int entry) { log("preset " + std::to_string(entry)); });
  }

  // Connects and runs the processor's side of a sync: acknowledgement, lock, end.
  void Sync(int lockState = 0) {
    // An ASSERT failing inside a void helper returns only from this helper; the calling test keeps
    // running, and its later checks may fail too.
    ASSERT_EQ(link.Connect(), kOpenOk);
    // Acknowledgement, a lock reply whose word1 is lockState, then the sync-finished marker, all
    // delivered as one batch.
    transport.Receive(
        Join({ProcessorReply::Plain(8438, 3), ProcessorReply::Words(1543, lockState, 0, 0, 0),
              ProcessorReply::Plain(8435, 0)}));
  }

  std::vector<ProcessorReport> reports;
  // Swaps the log out, so the next call sees only events emitted after this one.
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  EditorState state;
  test::RecordingTransport transport;
  VirtualClock clock;
  FakeWatcher watcher;
  // Declared after state, transport, clock and watcher, so those are built before the link and
  // destroyed after it.
  DeviceLink link{state, transport, clock, &watcher};
  std::vector<std::string> events;
};

TEST_F(DeviceLinkTest, ConnectSendsTheSyncRequestAtOnceAndStartsTheTimer) {
  EXPECT_EQ(link.Connect(), kOpenOk);
  EXPECT_TRUE(transport.IsOpen());
  EXPECT_TRUE(link.UsbConnected());
  EXPECT_FALSE(link.MainConnected());
  // The sync request is written at once, without waiting for the first timer tick.
  EXPECT_EQ(transport.frames, std::vector<Bytes>{kSyncRequest});
  // The drain timer starts with the connection, before any command has been queued.
  EXPECT_TRUE(link.Queue().SendTimerActive());

  // Pages send through the link; the timer drains one frame per 40 ms.
  CommandSink& sink = link;
  // Sending through the CommandSink reference shows that pages need only that interface.
  sink.SendShortCommand(513, 990);
  sink.SendLongCommand4(545, 3, 38, 120, 92);
  // After the first 40 ms tick only one queued frame has gone out: the sync request plus one
  // command makes two.
  clock.Advance(40);
  EXPECT_EQ(transport.frames.size(), 2u);
  clock.Advance(40);
  ASSERT_EQ(transport.frames.size(), 3u);
  EXPECT_EQ(transport.frames[1], Short(513, 990));
  // The expected bytes are built with 1 after the code and 0 after the four words; the link must
  // frame SendLongCommand4 the same way.
  const LongFrame band = BuildLongFrame(545, 1, 3, 38, 120, 92, 0);
  EXPECT_EQ(transport.frames[2], Bytes(band.begin(), band.end()));
  EXPECT_TRUE(events.empty());  // the look changes only when the processor answers
}

TEST_F(DeviceLinkTest, FailedOpenReportsTheResultAndChangesNothing) {
  // All three failures run on one link in turn, so a failed open must leave nothing behind that
  // alters the next attempt.
  for (int result : {int{kOpenNoDevice}, int{kOpenNoAccess}, int{kOpenOutOfMemory}}) {
    transport.openResult = result;
    EXPECT_EQ(link.Connect(), result);
    // openFailed carries the open result itself; for example, kOpenNoAccess is reported as -6, as
    // the retry test shows.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"openFailed " + std::to_string(result)});
    EXPECT_FALSE(link.UsbConnected());
    EXPECT_FALSE(link.Queue().SendTimerActive());
    EXPECT_TRUE(transport.frames.empty());
    EXPECT_EQ(link.Connection(), ConnectionState::NotConnected);
  }
  // Nothing is queued while not connected.
  link.SendShortCommand(513, 1);
  // Checking writeCalls rather than frames shows the command reached no write at all, not even a
  // failing one.
  clock.Advance(400);
  EXPECT_EQ(transport.writeCalls, 0);
}

TEST_F(DeviceLinkTest, StateAndLoginFollowTheSync) {
  // A lock word of 1 in the sync batch is what later makes the link ask for a login.
  Sync(/*lockState=*/1);
  // The login request comes last, after the state turns connected, and only because the sync
  // reported a lock.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                              "state syncing",
                              "syncStarted",
                              "lock on",
                              "syncFinished",
                              "state connected",
                              "login",
                          }));
  EXPECT_TRUE(link.SyncStarted());
  EXPECT_TRUE(link.MainConnected());
  EXPECT_TRUE(link.Locked());

  // A second sync request repeats the sequence.
  transport.Receive(Join({ProcessorReply::Plain(8438, 3), ProcessorReply::Words(1543, 0, 2, 0, 0),
                          ProcessorReply::Plain(8435, 0)}));
  // No login is requested this time because the sync reported the lock off; word2 of that reply
  // (2) is kept in state.lock.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                              "state syncing",
                              "syncStarted",
                              "lock off",
                              "syncFinished",
                              "state connected",
                          }));
  EXPECT_EQ(state.lock, (DeviceLock{0, 2}));
}

TEST_F(DeviceLinkTest, PagesRefreshBeforeTheStateSaysConnected) {
  bool seen = false;
  // This handler runs while syncFinished is being emitted. The link must still read Syncing here,
  // so pages refreshing inside the handler see a state that is not yet connected.
  QObject::connect(&link, &DeviceLink::syncFinished, [&] {
    seen = true;
    EXPECT_FALSE(link.MainConnected());
    EXPECT_EQ(link.Connection(), ConnectionState::Syncing);
  });
  Sync();
  EXPECT_TRUE(seen);
  EXPECT_EQ(link.Connection(), ConnectionState::Connected);
}

// A whole sync, delivered in 64-byte reports, moves the progress one percent at a time.
TEST_F(DeviceLinkTest, SyncProgressStepsOncePerPercentUpToTheWhole) {
  std::vector<std::pair<int, int>> progress;
  QObject::connect(&link, &DeviceLink::syncProgress,
                   [&](int got, int of) { progress.emplace_back(got, of); });
  // The demo store supplies every parameter reply and name reply that a full sync carries; the
  // acknowledgement and the finished marker bracket them.
  const ProcessorStore store = DemoProcessorStore();
  std::vector<ProcessorReply> replies{ProcessorReply::Plain(8438, 3)};
  AppendParameterReplies(store.current, replies);
  replies.push_back(ProcessorReply::Words(1543, 0, 0, 0, 0));
  for (int n = 0; n < kPresetNames; ++n) AppendNameReplies(store.names[n], n, replies);
  replies.push_back(ProcessorReply::Plain(8435, 0));
  Bytes stream;
  for (const ProcessorReply& r : replies) {
    stream.insert(stream.end(), r.bytes.begin(),
                  r.bytes.begin() + static_cast<std::ptrdiff_t>(r.size));
  }
  ASSERT_EQ(link.Connect(), kOpenOk);
  // Feeding 64 bytes at a time splits frames across batches, so progress must count whole replies,
  // not batches.
  for (std::size_t at = 0; at < stream.size(); at += 64) {
    transport.Receive(
        Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
              stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + 64))));
  }
  const int expected = DeviceLink::SyncRepliesExpected();
  // The stream built here must hold exactly the count the link expects; otherwise the percent
  // checks would measure against a different total.
  ASSERT_EQ(static_cast<int>(replies.size()), expected);
  ASSERT_FALSE(progress.empty());
  // The acknowledgement itself counts as reply 1.
  EXPECT_EQ(progress.front().first, 1);
  EXPECT_EQ(progress.back().first, expected);
  int lastPercent = -1;
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const int got = progress[i].first;
    EXPECT_EQ(progress[i].second, expected);
    // Integer percent of replies received. With 250 expected, counts 1 and 2 give 0 and count 3
    // gives 1, so signals are due at counts 1 and 3 but not at 2.
    const int percent = got * 100 / expected;
    EXPECT_GT(percent, lastPercent) << "at " << got;
    // The first count of its percent, never a later one.
    if (got > 1) {
      // With the same 250, a signal at count 4 would fail this check, because count 3 already
      // reached 1 percent.
      EXPECT_LT((got - 1) * 100 / expected, percent) << "at " << got;
    }
    lastPercent = percent;
  }
  EXPECT_EQ(link.Connection(), ConnectionState::Connected);
}

// A processor that stops answering halfway leaves the replies stored, says so, and the button
// asks it again.
TEST_F(DeviceLinkTest, AStalledSyncIsReportedAndTheButtonRetries) {
  // Every progress emission is recorded as a (received, expected) pair.
  std::vector<std::pair<int, int>> progress;
  QObject::connect(&link, &DeviceLink::syncProgress,
                   [&](int got, int of) { progress.emplace_back(got, of); });
  ASSERT_EQ(link.Connect(), kOpenOk);
  // Only the acknowledgement and one volume reply arrive; the finished marker never comes.
  transport.Receive(
      Join({ProcessorReply::Plain(8438, 3), ProcessorReply::Words(513, 900, 1, 0, 0)}));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), std::make_pair(1, DeviceLink::SyncRepliesExpected()));
  // Both replies count, the acknowledgement included.
  EXPECT_EQ(link.SyncRepliesReceived(), 2);
  // Each reply gives the processor the full time again.
  clock.Advance(kSyncStallMs - 1);
  transport.Receive(Reply(ProcessorReply::Words(514, 950, 0, 0, 0)));
  // The reply at kSyncStallMs - 1 restarted the wait, so a second kSyncStallMs - 1 is still within
  // time; one more millisecond stalls the sync.
  clock.Advance(kSyncStallMs - 1);
  EXPECT_EQ(link.Connection(), ConnectionState::Syncing);
  clock.Advance(1);
  EXPECT_EQ(link.Connection(), ConnectionState::SyncStalled);
  EXPECT_FALSE(link.MainConnected());
  EXPECT_EQ(state.processor.outputs[0].volume, 900);  // kept
  EXPECT_EQ(state.processor.outputs[1].volume, 950);
  // The partial sync becomes one report marked endOfSync, just as a finished sync would.
  ASSERT_EQ(reports.size(), 1u) << "the stalled sync's replies go to the editor";
  EXPECT_TRUE(reports[0].endOfSync);

  transport.ClearRecord();
  const int opens = transport.openCalls;
  // From SyncStalled, the button resends the sync request over the device that is already open
  // instead of opening it again.
  link.ToggleConnection();
  EXPECT_EQ(transport.openCalls, opens);  // the open device is asked again
  EXPECT_EQ(transport.frames, std::vector<Bytes>{kSyncRequest});
  EXPECT_EQ(link.Connection(), ConnectionState::Syncing);
  // A bare acknowledgement followed by the finished marker completes the retried sync.
  transport.Receive(Join({ProcessorReply::Plain(8438, 3), ProcessorReply::Plain(8435, 0)}));
  EXPECT_EQ(link.Connection(), ConnectionState::Connected);
  // Once connected, no stall timer is left running, so ten stall periods change nothing.
  clock.Advance(10 * kSyncStallMs);
  EXPECT_EQ(link.Connection(), ConnectionState::Connected);
}

TEST_F(DeviceLinkTest, AProcessorThatNeverAcknowledgesStallsToo) {
  ASSERT_EQ(link.Connect(), kOpenOk);
  // With no acknowledgement at all, the stall fires exactly kSyncStallMs after Connect.
  clock.Advance(kSyncStallMs);
  EXPECT_EQ(link.Connection(), ConnectionState::SyncStalled);
  // After a removal there is nothing to ask: the button opens the device again.
  transport.Gone();
  // Removal moves even a stalled link to Removed.
  EXPECT_EQ(link.Connection(), ConnectionState::Removed);
  // The transport is marked closed so the button's Connect really opens it, taking the open count
  // from 1 to 2.
  transport.SetOpen(false);
  link.ToggleConnection();
  EXPECT_EQ(transport.openCalls, 2);
}

TEST_F(DeviceLinkTest, LoginOpensOnlyAfterASyncOfALockedProcessor) {
  // An unlocked sync, so no login is requested here.
  Sync(/*lockState=*/0);
  TakeEvents();
  // A lock reported outside a sync (a failed login's answer) asks for nothing more.
  transport.Receive(Reply(ProcessorReply::Words(1543, 1, 0, 0, 0)));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"lock on"}));
  // The finished marker arriving alone, with the lock now on, makes the link ask for a login, and
  // that request is the last event.
  transport.Receive(Reply(ProcessorReply::Plain(8435, 0)));
  const std::vector<std::string> after = TakeEvents();
  EXPECT_EQ(std::count(after.begin(), after.end(), "login"), 1);
  EXPECT_EQ(after.back(), "login");
}

TEST_F(DeviceLinkTest, ButtonDisconnectsWhenConnectedAndConnectsOtherwise) {
  // Not connected yet, so the button connects and sends the sync request.
  link.ToggleConnection();
  EXPECT_TRUE(link.UsbConnected());
  EXPECT_EQ(transport.frames, std::vector<Bytes>{kSyncRequest});
  // Not synced yet: the main page is not connected, so the button connects again.
  link.ToggleConnection();
  EXPECT_EQ(transport.openCalls, 2);
  EXPECT_EQ(transport.frames, (std::vector<Bytes>{kSyncRequest, kSyncRequest}));

  // Completing the sync sets MainConnected, so the next press disconnects instead.
  transport.Receive(Join({ProcessorReply::Plain(8438, 3), ProcessorReply::Plain(8435, 0)}));
  TakeEvents();
  link.ToggleConnection();
  EXPECT_FALSE(transport.IsOpen());
  // Disconnecting closes the transport and emits only the not-connected state.
  EXPECT_FALSE(link.UsbConnected());
  EXPECT_FALSE(link.MainConnected());
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"state not connected"}));
  // Sync state and lock survive a disconnect.
  EXPECT_TRUE(link.SyncStarted());

  // Commands after a disconnect are dropped, not queued for later.
  link.SendShortCommand(513, 1);
  // Both the queued send and the immediate send are dropped; the frame count stays at the two sync
  // requests.
  link.SendShortCommandNow(514, 1);
  clock.Advance(400);
  EXPECT_EQ(transport.frames.size(), 2u);

  // Disconnecting again does nothing.
  link.Disconnect();
  // A second disconnect emits no state change.
  EXPECT_TRUE(events.empty());
}

TEST_F(DeviceLinkTest, RemovalOfTheKeptPathOnlyClosesTheDevice) {
  Sync();
  TakeEvents();
  struct Case {
    std::string path;
    bool removes;
  };
  // Only the uppercase spelling of the kept device path closes the device. So the match ignores
  // case but needs the whole path; a shorter path, another device and the empty path are all
  // ignored.
  const Case cases[] = {
      {"/dev/hidraw-other", false},
      {"/dev/hidraw-tes", false},
      {"", false},
      {"/DEV/HIDRAW-TEST", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    watcher.Remove(c.path);
    // All cases run on the same connected link, so each non-matching removal must leave the device
    // open for the final case to mean anything.
    EXPECT_EQ(transport.IsOpen(), !c.removes);
    EXPECT_EQ(link.MainConnected(), !c.removes);
  }
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"state removed"}));
  // USB connected stays set: queued frames go to the closed device and are dropped.
  EXPECT_TRUE(link.UsbConnected());
  // The next tick takes the command off the queue but never writes it, so PendingShort drops to 0
  // while the frame count stays the same.
  const std::size_t sent = transport.frames.size();
  link.SendShortCommand(513, 1);
  clock.Advance(40);
  EXPECT_EQ(link.Queue().PendingShort(), 0u);
  EXPECT_EQ(transport.frames.size(), sent);

  // The transport noticing the loss as well changes nothing more.
  transport.Gone();
  // The second report of the loss emits nothing.
  EXPECT_TRUE(events.empty());
}

TEST_F(DeviceLinkTest, TransportGoneActsAsRemoval) {
  Sync();
  TakeEvents();
  // Losing the device on the transport side gives the same single state change as a watcher
  // removal.
  transport.Gone();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"state removed"}));
}

TEST_F(DeviceLinkTest, ArrivalOpensSyncsAndStartsWithAnEmptyQueue) {
  Sync();
  transport.Gone();
  // Frames queued while the device was away never reach the next session.
  link.SendShortCommand(600, 1);
  // The link is Removed, yet these commands still enter the queue, leaving two pending.
  link.SendShortCommand(601, 1);
  ASSERT_EQ(link.Queue().PendingShort(), 2u);
  transport.ClearRecord();

  // Arrival reopens the device and empties the queue before sending the sync request, so after 400
  // ms of ticks only that request has been written.
  watcher.Arrive("/dev/hidraw-test");
  EXPECT_TRUE(transport.IsOpen());
  EXPECT_EQ(link.Queue().PendingShort(), 0u);
  clock.Advance(400);
  EXPECT_EQ(transport.frames, std::vector<Bytes>{kSyncRequest});
}

TEST_F(DeviceLinkTest, ArrivalRetriesTheOpenAfterOneAndThreeSeconds) {
  transport.openResult = kOpenNoAccess;
  // The first open happens at arrival itself.
  watcher.Arrive("/dev/hidraw-test");
  EXPECT_EQ(transport.openCalls, 1);
  // The first retry lands exactly 1000 ms after arrival and not a millisecond earlier.
  clock.Advance(999);
  EXPECT_EQ(transport.openCalls, 1);
  clock.Advance(1);
  EXPECT_EQ(transport.openCalls, 2);
  EXPECT_TRUE(events.empty());  // failure is reported only when the retries are spent
  // The second retry comes 2000 ms later, 3000 ms after arrival, and the failure signal comes with
  // it.
  clock.Advance(2000);
  EXPECT_EQ(transport.openCalls, 3);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"openFailed -6"});
  EXPECT_TRUE(transport.frames.empty());

  // Permissions applied late: the second attempt opens.
  watcher.Arrive("/dev/hidraw-test");
  // openResult was still kOpenNoAccess when this Arrive ran, so that open failed (call 4);
  // switching to kOpenOk now lets the 1000 ms retry succeed.
  transport.openResult = kOpenOk;
  clock.Advance(1000);
  EXPECT_EQ(transport.frames, std::vector<Bytes>{kSyncRequest});
  EXPECT_TRUE(link.UsbConnected());
  // Draining the clock shows the success cancelled the 3000 ms retry, leaving five opens in all.
  clock.RunUntilIdle();
  EXPECT_EQ(transport.openCalls, 5);
}

TEST_F(DeviceLinkTest, UserConnectOrRemovalCancelsPendingRetries) {
  transport.openResult = kOpenNoDevice;
  // The arrival's open fails once, leaving retries pending.
  watcher.Arrive("/dev/hidraw-test");
  transport.openResult = kOpenOk;
  // A user Connect succeeds and cancels those retries, so draining the clock leaves two opens and
  // a single sync request.
  link.Connect();
  clock.RunUntilIdle();
  EXPECT_EQ(transport.openCalls, 2);
  EXPECT_EQ(transport.frames, std::vector<Bytes>{kSyncRequest});

  transport.openResult = kOpenNoDevice;
  watcher.Arrive("/dev/hidraw-test");
  // A removal right after a failed arrival cancels its retries: the open count stays at 3 and
  // nothing opens.
  watcher.Remove("/dev/hidraw-test");
  transport.openResult = kOpenOk;
  clock.RunUntilIdle();
  EXPECT_EQ(transport.openCalls, 3);
  EXPECT_FALSE(transport.IsOpen());
}

TEST_F(DeviceLinkTest, RepliesFromTheProcessorReachTheStateInOrder) {
  ASSERT_EQ(link.Connect(), kOpenOk);
  // Two values for one field and a frame split across batches: the last one wins.
  const Bytes batch =
      Join({ProcessorReply::Words(513, 900, 1, 0, 0), ProcessorReply::Words(1809, 3, 0x0805, 0, 0),
            ProcessorReply::Words(1890, 0x4142, 0x4344, 0x4546, 0x4748),
            ProcessorReply::Words(513, 950, 0, 0, 0)});
  // Cutting seven bytes from the end splits the second 513 reply across the two batches, so the
  // first batch applies only the first 513 (volume 900, phase 1).
  const std::size_t cut = batch.size() - 7;
  transport.Receive(Bytes(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(cut)));
  EXPECT_EQ(state.processor.outputs[0].volume, 900);
  // The rest of the bytes completes that reply, and its phase 0 replaces the earlier 1.
  transport.Receive(Bytes(batch.begin() + static_cast<std::ptrdiff_t>(cut), batch.end()));
  EXPECT_EQ(state.processor.outputs[0].volume, 950);
  EXPECT_EQ(state.processor.outputs[0].phase, 0);
  // RowBits returns word2 of the 1809 reply, 0x0805, for row 3.
  EXPECT_EQ(state.processor.ganging.RowBits(3), 0x0805);
  // Each name word holds two characters, high byte first: 0x4142 gives A then B.
  EXPECT_EQ(PresetNameBytes(state.presetNames[0]).substr(0, 8), "ABCDEFGH");
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"gang 3", "preset 0"}));
  // The parameters go to the editor before the signal they came with, then once per batch.
  ASSERT_EQ(reports.size(), 2u);
  // The preset name shows up as an event but not among the report refs. The first batch lists
  // volume, phase and gang row 3; the second lists only the completed reply's volume and phase.
  EXPECT_EQ(reports[0].refs,
            (std::vector<ParamRef>{
                {Param::OutputVolume, 0}, {Param::OutputPhase, 0}, {Param::GangRow, 3}}));
  EXPECT_EQ(reports[1].refs,
            (std::vector<ParamRef>{{Param::OutputVolume, 0}, {Param::OutputPhase, 0}}));
}

TEST_F(DeviceLinkTest, BytesArrivingInsideAHandlerWaitForIt) {
  ASSERT_EQ(link.Connect(), kOpenOk);
  // A handler running a nested event loop (the refresh, a dialog) lets the next batch in.
  QObject::connect(&link, &DeviceLink::syncFinished, [this] {
    // This Receive runs while the link is still handling the previous batch. The lock must wait
    // its turn, so the state still reads 0 here.
    transport.Receive(Reply(ProcessorReply::Words(1543, 1, 0, 0, 0)));
    EXPECT_EQ(state.lock.state, 0);
  });
  transport.Receive(Join({ProcessorReply::Plain(8438, 3), ProcessorReply::Plain(8435, 0)}));
  const std::vector<std::string> got = TakeEvents();
  const auto finished = std::find(got.begin(), got.end(), "syncFinished");
  const auto lock = std::find(got.begin(), got.end(), "lock on");
  ASSERT_NE(lock, got.end());
  EXPECT_LT(finished, lock);
  // The lock came after the sync's end, so no login was asked for.
  EXPECT_EQ(std::count(got.begin(), got.end(), "login"), 0);
  // Once the outer batch has finished, the deferred batch is applied.
  EXPECT_EQ(state.lock.state, 1);
}

TEST_F(DeviceLinkTest, TraceSeesQueuedAndImmediateFramesAndReceivedBatches) {
  std::vector<std::string> lines;
  // Each trace line carries the clock's time; sent frames are marked with > and received batches
  // with <.
  ReportTracer tracer(clock, [&](const std::string& line) { lines.push_back(line); });
  link.SetTraceHook(tracer.Hook());
  ASSERT_EQ(link.Connect(), kOpenOk);
  link.SendShortCommand(513, 990);
  clock.Advance(40);
  transport.Receive(Reply(ProcessorReply::Plain(8440, 513)));
  // With the transport closed, the immediate send fails, and the trace still records it together
  // with the write's result.
  transport.SetOpen(false);
  link.SendShortCommandNow(514, 1);
  // The queued command is traced at 40 ms, the tick that sent it, not at 0 ms when it was queued.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[        0 ms] > FC FD 0A 01 20 F6 00 03 FE FF",
                       "[       40 ms] > FC FD 0A 01 02 01 03 DE FE FF",
                       "[       40 ms] < FC FD 0A EE 20 F8 02 01 FE FF",
                       "[       40 ms] > FC FD 0A 01 02 02 00 01 FE FF  (not sent: -1)",
                   }));
  // Clearing the hook stops tracing, so the later send adds no line.
  link.SetTraceHook(nullptr);
  link.SendShortCommandNow(515, 1);
  EXPECT_EQ(lines.size(), 4u);
}

TEST_F(DeviceLinkTest, TheLinkLetsGoOfATransportThatOutlivesIt) {
  test::RecordingTransport outliving;
  {
    // Built without a watcher; the link is destroyed at the end of this block while the transport
    // lives on.
    DeviceLink shortLived(state, outliving, clock);
    shortLived.Connect();
  }
  // Bytes and a loss reported after the link is gone must not reach it; the working volume keeps
  // its starting value.
  outliving.Receive(Reply(ProcessorReply::Words(513, 1, 0, 0, 0)));
  outliving.Gone();
  EXPECT_EQ(state.outputs[0].volume, 1000);
}

TEST_F(DeviceLinkTest, ALinkOwningItsTransportConnectsThroughIt) {
  auto owned = std::make_unique<test::RecordingTransport>();
  test::RecordingTransport* device = owned.get();
  // The link takes ownership of the transport; the raw pointer stays valid while owner lives and
  // is used only to read what was written.
  DeviceLink owner(state, std::move(owned), clock);
  owner.Connect();
  ASSERT_EQ(device->frames.size(), 1u);
  EXPECT_EQ(device->frames[0], kSyncRequest);
}

}  // namespace
}  // namespace vemora
