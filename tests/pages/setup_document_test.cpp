// The setup as one document, seen through a whole session against the virtual processor: a value
// has one home, what the screen shows is what the processor runs and what an export writes, and
// pushes leave nothing for a ganged processor to copy behind the editor's back.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "link/frame_parser.h"
#include "link/recording_transport.h"
#include "link/trace.h"
#include "model/state_fields.h"
#include "model/values.h"
#include "pages/editor_session.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

class SetupDocumentTest : public ::testing::Test {
 protected:
  SetupDocumentTest() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }
  // Whatever a test did, nothing outside a parameter's range reached the processor.
  ~SetupDocumentTest() override {
    EXPECT_EQ(processor.OutOfRangeCommands(), 0)
        << ParamName(processor.LastOutOfRange().value_or(ParamRef{}));
  }

  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
  }

  // Lets the queue drain and the processor answer.
  void Settle() {
    for (int i = 0; i < 50; ++i) {
      clock.RunUntilIdle();
      clock.Advance(200);
      if (processor.PumpPending() == 0 && session.Link().QueuedFrames() == 0) break;
    }
    clock.Advance(0);
  }

  // What the processor runs, read the way a sync reads it.
  vemora::Setup Running() const { return test::RunningSetup(processor); }

  // Names of the parameters two setups differ in.
  static std::string Differences(const vemora::Setup& a, const vemora::Setup& b) {
    std::string names;
    for (const ParamRef& ref : DifferingParams(a, b)) names += ParamName(ref) + "; ";
    return names;
  }
  // The same over what a command can set: a file's values of the rest (the reverb's second
  // diffusers, the effect returns' high-pass) never reach a processor.
  static std::string CommandDifferences(const vemora::Setup& a, const vemora::Setup& b) {
    std::string names;
    for (const ParamRef& ref : DifferingParams(a, b)) {
      if (HasCommand(ref)) names += ParamName(ref) + "; ";
    }
    return names;
  }

  // One reply the processor sends on its own, outside a sync.
  void Report(const ProcessorReply& reply) {
    session.Link().OnBytes(reply.bytes.data(), reply.size);
    clock.Advance(0);
  }

  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  void Gang(int a, int b) {
    GangDialogModel dialog = session.Host().OpenGangDialog();
    dialog.Click(a, b);
    if (session.State().ganging.enabled == 0) dialog.ToggleEnabled();
    session.Host().AcceptGangDialog(dialog);
    Settle();
    ASSERT_EQ(session.State().ganging.GangOf(b), session.State().ganging.GangOf(a));
  }

  // Every frame written from now on lands in `sent`.
  void RecordSent() {
    sent.clear();
    session.Link().SetTraceHook(
        [this](TraceDirection direction, const uint8_t* data, std::size_t size, int) {
          if (direction == TraceDirection::kSent) sent.emplace_back(data, data + size);
        });
  }

  // The processor's own setup as an effect file, with some keys set otherwise.
  std::string ExportWith(const std::vector<std::pair<std::string, int>>& keys) {
    const std::string path = dir.filePath("room.eff").toStdString();
    EXPECT_TRUE(session.ExportEffectFile(path).ok);
    std::string text = Slurp(path);
    for (const auto& [key, value] : keys) {
      const std::size_t at = text.find("\n" + key + "=");
      EXPECT_NE(at, std::string::npos) << key;
      const std::size_t from = at + key.size() + 2;
      text.replace(from, text.find('\r', from) - from, std::to_string(value));
    }
    return Write("changed.eff", text);
  }

  QTemporaryDir dir;
  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  std::vector<std::vector<uint8_t>> sent;
};

// The main page once kept copies of the microphone and source values that a reply outside a
// sync put back to their synced values, so the page and an export showed what the processor
// no longer ran.
TEST_F(SetupDocumentTest, MainPageEditsStayWhatTheProcessorRunsAndWhatAnExportWrites) {
  Sync();
  session.Main().OnNoiseGateEntered(46);                    // -54 dB
  session.Main().OnSourceLevelEntered(kSourceAnalog, 950);  // -5.0 dB
  Settle();
  Report(ProcessorReply::Words(OutputVolumeCode(4), 990, 0, 0, 0));

  const MainPageView& view = session.Main().View();
  EXPECT_EQ(view.mic.noiseGateText, "-54");
  EXPECT_EQ(view.sources[kSourceAnalog].levelText, "-5.0");
  const vemora::Setup running = Running();
  EXPECT_EQ(running.mic.noiseGate, 46);
  EXPECT_EQ(running.inputGain.level[kSourceAnalog], 950);
  EXPECT_EQ(session.State().outputs[4].volume, 990);
  EXPECT_EQ(session.State().processor.outputs[4].volume, 990);

  const std::string path = dir.filePath("room.eff").toStdString();
  ASSERT_TRUE(session.ExportEffectFile(path).ok);
  const std::string file = Slurp(path);
  EXPECT_NE(file.find("MCMIC_NOISE_GATE=46\r\n"), std::string::npos);
  EXPECT_NE(file.find("ANALOG_VOL=950\r\n"), std::string::npos);
}

// The processor's side holds what it reported; the user's edits change the working setup only.
TEST_F(SetupDocumentTest, TheProcessorsValuesAreKeptApartFromTheEdits) {
  Sync();
  EXPECT_EQ(Differences(session.State(), session.State().processor), "");
  const int reported = session.State().processor.mic.noiseGate;
  session.Main().OnNoiseGateEntered(reported == 60 ? 61 : 60);
  EXPECT_EQ(Differences(session.State(), session.State().processor), "noise gate; ");
  EXPECT_EQ(session.State().processor.mic.noiseGate, reported);
}

// A ganged processor copies a channel's mute to its partner; the import's last mute used to
// leave after the frame that switched ganging back on.
TEST_F(SetupDocumentTest, NoImportFrameFollowsTheFinalGangingSwitch) {
  Sync();
  Gang(10, 11);  // outputs 11 and 12
  const std::string path =
      Write("mute.eff", "[VEMORA]\r\nCH11_MUTE=0\r\nCH12_MUTE=1\r\nCH12_VOLUME=900\r\n");
  ASSERT_TRUE(session.ImportEffectFile(path).ok);
  Settle();
  EXPECT_FALSE(session.TaskRunning());
  EXPECT_EQ(session.TaskResult(), "Import finished!");
  EXPECT_EQ(session.Link().QueuedFrames(), 0);
  const vemora::Setup running = Running();
  EXPECT_EQ(running.outputs[11].mute, 1);
  EXPECT_EQ(running.outputs[10].mute, 0) << "the partner took channel 12's mute";
  EXPECT_EQ(running.ganging.enabled, 1);
  EXPECT_EQ(CommandDifferences(running, session.State()), "");
}

// With ganging on, the processor copies a destination's bands, filters and phase to its gang;
// the copy switches ganging off around its frames so the partner stays as the editor shows it.
TEST_F(SetupDocumentTest, AChannelCopyIntoAGangedChannelLeavesItsPartnerAlone) {
  Sync();
  Gang(0, 1);
  ChannelCopyModel model(5);
  model.SetDestination(0, true);
  model.Items().peq = true;
  model.Items().filters = true;
  ASSERT_TRUE(session.CopyChannels(model));
  Settle();
  const vemora::Setup running = Running();
  EXPECT_EQ(running.outputs[0].bands, session.State().outputs[5].bands);
  EXPECT_EQ(running.outputs[1].bands, session.State().outputs[1].bands);
  EXPECT_EQ(running.outputs[1].hpf, session.State().outputs[1].hpf);
  EXPECT_EQ(running.ganging.enabled, 1);
  EXPECT_EQ(CommandDifferences(running, session.State()), "");
}

// A channel copy after an import once ended with the import's "Import finished!".
TEST_F(SetupDocumentTest, ATaskEndsWithItsOwnClosingWord) {
  Sync();
  ASSERT_TRUE(session.ImportEffectFile(Write("a.eff", "[VEMORA]\r\nCH03_VOLUME=900\r\n")).ok);
  Settle();
  ASSERT_EQ(session.TaskResult(), "Import finished!");
  ChannelCopyModel model(0);
  model.SetDestination(3, true);
  model.Items().peq = true;
  ASSERT_TRUE(session.CopyChannels(model));
  Settle();
  EXPECT_FALSE(session.TaskRunning());
  EXPECT_EQ(session.TaskResult(), "Channel settings copied");
}

// The file holds no microphone source level; an import used to put back the last synced one.
TEST_F(SetupDocumentTest, AnImportKeepsWhatTheFileDoesNotHold) {
  Sync();
  session.Main().OnSourceLevelEntered(kSourceMic, 1010);
  session.Main().OnSourceLevelEntered(kSourceMusic, 990);
  Settle();
  ASSERT_TRUE(session.ImportEffectFile(Write("a.eff", "[VEMORA]\r\nANALOG_VOL=700\r\n")).ok);
  Settle();
  EXPECT_EQ(session.State().inputGain.level[kSourceMic], 1010);
  EXPECT_EQ(session.State().inputGain.level[kSourceMusic], 990);
  EXPECT_EQ(session.State().inputGain.level[kSourceAnalog], 700);
  EXPECT_EQ(session.Main().View().sources[kSourceMic].levelText, FormatVolume(1010));
  const vemora::Setup running = Running();
  EXPECT_EQ(CommandDifferences(running, session.State()), "");
}

// A file with wild values, and a processor that reported wild values of its own: neither
// reaches the wire as it stands, whether pushed, copied or re-sent by an edit.
TEST_F(SetupDocumentTest, WildValuesFromAFileOrTheProcessorNeverReachTheWire) {
  vemora::Setup& running = processor.MutableStore().current;
  running.outputs[3].bands[2].q = 500;
  running.outputs[3].mix[kMixAux8] = 250;
  Sync();
  ASSERT_EQ(session.State().outputs[3].bands[2].q, 500) << "kept as reported";

  ChannelCopyModel model(3);
  model.SetDestination(4, true);
  model.Items().peq = true;
  ASSERT_TRUE(session.CopyChannels(model));
  Settle();
  EXPECT_EQ(Running().outputs[4].bands[2].q, 105);
  session.Matrix(3).OnLevelEntered(kMixAux1, 90);  // goes out with Aux8 in its frame
  session.OutEq(3).OnGainEntered(2, 130);
  Settle();
  EXPECT_EQ(Running().outputs[3].mix[kMixAux8], 106);
  EXPECT_EQ(Running().outputs[3].bands[2].q, 105);

  ASSERT_TRUE(session
                  .ImportEffectFile(Write("wild.eff",
                                          "[VEMORA]\r\nCH01_PEQ01_FREQ=9999\r\nCH01_VOLUME=5000\r\n"
                                          "CH02_DELAY=100000\r\nREV_DECAY=999\r\n"))
                  .ok);
  Settle();
  EXPECT_EQ(Running().outputs[0].volume, 1150);
  EXPECT_EQ(Running().outputs[0].bands[0].freq, 772);
  EXPECT_EQ(Running().outputs[1].delay, 4800);
  EXPECT_EQ(Running().reverb.decay, 250);
}

// A drag step of the plot is a proposal the band logic applies as an edit; a step that ends
// where the last frame left the band sends nothing.
TEST_F(SetupDocumentTest, APlotProposalIsAnEditAndARepeatedOneSendsNothing) {
  Sync();
  std::vector<std::vector<ParamRef>> groups;
  QObject::connect(&session.Editor(), &SetupEditor::setupChanged,
                   [&groups](const SetupChange& change) { groups.push_back(change.refs); });
  const int code = OutputBandCode(2, 3);
  const int sentBefore = processor.CommandCount(code);
  PeqBand proposed = session.State().outputs[2].bands[3];
  proposed.gain = proposed.gain == 200 ? 190 : 200;
  proposed.freq = 400;
  // As the plot does per drag step: propose, then ask for the band's texts.
  for (int step = 0; step < 2; ++step) {
    session.OutEq(2).Bands().OnPlotBandProposed(3, proposed);
    session.OutEq(2).Bands().RefreshBand(3);
  }
  Settle();
  EXPECT_EQ(processor.CommandCount(code) - sentBefore, 1);
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.front(), std::vector<ParamRef>{(ParamRef{Param::OutputBand, 2, 3})});
  EXPECT_EQ(Running().outputs[2].bands[3], proposed);
  EXPECT_EQ(session.OutEq(2).BandView(3).freqText, FormatFreq(400));
}

// A gang partner's copy belongs to the edit that caused it: one group, one notice, and only the
// edited channel's frame (the processor copies it itself).
TEST_F(SetupDocumentTest, AGangCopyJoinsTheEditThatCausedIt) {
  Sync();
  Gang(6, 7);
  std::vector<std::vector<ParamRef>> groups;
  QObject::connect(&session.Editor(), &SetupEditor::setupChanged,
                   [&groups](const SetupChange& change) { groups.push_back(change.refs); });
  const int partnerFrames = processor.CommandCount(OutputBandCode(7, 1));
  session.OutEq(6).OnFreqEntered(1, 444);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], (std::vector<ParamRef>{ParamRef{Param::OutputBand, 6, 1},
                                              ParamRef{Param::OutputBand, 7, 1}}));
  const EditGroup& last = session.Editor().LastGroup();
  ASSERT_EQ(last.edits.size(), 2u);
  EXPECT_EQ(last.edits[1].send, EditSend::None);
  EXPECT_EQ(last.edits[1].after.f[kBandFreq], 444);
  EXPECT_NE(last.edits[1].before.f[kBandFreq], 444);
  Settle();
  EXPECT_EQ(processor.CommandCount(OutputBandCode(7, 1)), partnerFrames);
  EXPECT_EQ(Running().outputs[7].bands[1].freq, 444) << "the processor's own gang copy";
}

// An import is one edit group: every parameter it changed is told once, after the values are in.
TEST_F(SetupDocumentTest, AnImportIsOneEditGroupOfWhatItChanged) {
  Sync();
  std::vector<std::vector<ParamRef>> groups;
  QObject::connect(&session.Editor(), &SetupEditor::setupChanged,
                   [&groups](const SetupChange& change) { groups.push_back(change.refs); });
  const vemora::Setup before = session.State();
  ASSERT_TRUE(session.ImportEffectFile(Write("b.eff", "[VEMORA]\r\nCH03_VOLUME=900\r\n")).ok);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], DifferingParams(before, session.State()));
  EXPECT_NE(std::find(groups[0].begin(), groups[0].end(), ParamRef{Param::OutputVolume, 2}),
            groups[0].end());
  Settle();
}

// A push of the differences sends what the file changed and nothing else. The demo room gangs
// outputs 1 and 2 with ganging on: without ganging off around it, the processor would copy
// output 1's band to output 2.
TEST_F(SetupDocumentTest, APushOfTheDifferencesSendsOnlyThemWithGangingOffAround) {
  Sync();
  ASSERT_EQ(session.State().ganging.enabled, 1);
  ASSERT_EQ(session.State().ganging.GangOf(1), session.State().ganging.GangOf(0));
  const PeqBand band = session.State().outputs[0].bands[2];
  const PeqBand partner = session.State().outputs[1].bands[2];
  const int gain = band.gain == 130 ? 125 : 130;
  const int gate = session.State().mic.noiseGate == 50 ? 52 : 50;
  const std::string path = ExportWith({{"CH01_PEQ03_BOOST", gain},
                                       {"CH03_VOLUME", 900},
                                       {"MCMIC_NOISE_GATE", gate},
                                       {"DLY_HPF_TYPE", 2},
                                       {"REV_EARLEY_DIFF2", 7}});
  ASSERT_TRUE(session.LoadEffectFile(path).ok);
  EXPECT_EQ(session.DifferingFromProcessor(),
            (std::vector<ParamRef>{
                {Param::OutputBand, 0, 2}, {Param::OutputVolume, 2}, {Param::NoiseGate}}))
      << "what no command sets is no difference a push can mend";

  RecordSent();
  ASSERT_TRUE(session.PushDifferences());
  Settle();
  EXPECT_FALSE(session.TaskRunning());
  EXPECT_EQ(session.TaskResult(), "Import finished!");
  const std::vector<std::vector<uint8_t>> want = {
      test::Short(1285, 0), test::Long(CommandCode(Param::NoiseGate), 1, gate, 0, 0, 0, 0),
      test::Long(OutputBandCode(0, 2), band.enable, band.type, band.q, gain, band.freq, 0),
      test::Long(OutputVolumeCode(2), 1, 900, 0, 0, 0, 0), test::Short(1285, 1)};
  EXPECT_EQ(sent, want);
  const vemora::Setup running = Running();
  EXPECT_EQ(running.outputs[1].bands[2], partner);
  EXPECT_EQ(running.ganging.enabled, 1);
  EXPECT_EQ(CommandDifferences(running, session.State()), "");
}

// Each frame of a push of some parameters is the import push's frame of it, in the import push's
// order, with its pause and send mode; the ganging frames open and close it as there.
TEST_F(SetupDocumentTest, APushOfSomeParametersIsTheImportPushCutDown) {
  Sync();
  const auto frames = [](const PacedSequence& seq, const std::vector<ParamRef>* only) {
    std::vector<std::string> out;
    for (const PacedStep& step : seq.Steps()) {
      if (step.kind != PacedStep::Kind::Short && step.kind != PacedStep::Kind::Long) continue;
      const std::optional<ParamRef> ref = FindCommand(step.frame.code);
      if (only != nullptr && (!ref || std::find(only->begin(), only->end(), *ref) == only->end())) {
        continue;
      }
      const LongCommand& f = step.frame;
      char text[128];
      std::snprintf(text, sizeof text, "%s %d/%d %d %d %d %d %d %d +%d",
                    step.kind == PacedStep::Kind::Short ? "short" : "long",
                    static_cast<int>(step.mode), f.code, f.flag, f.word1, f.word2, f.word3, f.word4,
                    f.extra, step.waitMs);
      out.push_back(text);
    }
    return out;
  };
  const std::vector<ParamRef> params = {{Param::OutputBand, 11, 11},
                                        {Param::OutputMute, 5},
                                        {Param::OutputMixSecond, 5},
                                        {Param::MicBand, 4},
                                        {Param::Feedback},
                                        {Param::ReverbParam, kReverbDecay},
                                        {Param::SourceLevel, kSourceAnalog}};
  const std::vector<std::string> full = frames(session.BuildImportPush(), nullptr);
  std::vector<std::string> want = frames(session.BuildImportPush(), &params);
  ASSERT_EQ(want.size(), params.size());
  // CH6 shares a gang: ganging is off around the push, and its first frame waits for edits
  // still queued.
  std::string first = full.front();
  first.replace(first.find(' ') + 1, first.find('/') - first.find(' ') - 1,
                std::to_string(static_cast<int>(SendMode::AfterQueue)));
  want.insert(want.begin(), first);
  want.push_back(full.back());
  EXPECT_EQ(frames(session.BuildPushOf(params), nullptr), want);
}

// Which frames a push of the differences sends, for working values the processor does not run
// yet (an undo, a file loaded to compare): ganging off and on only around frames of output
// channels in a gang, the rest of the setup queued in its page's form, a ganging switch on the
// final frame.
TEST_F(SetupDocumentTest, APushOfTheDifferencesFramesOnlyOutputChannelsWithTheGangingSwitch) {
  using Bytes = std::vector<uint8_t>;
  const int ganging = CommandCode(Param::GangingEnabled);
  const struct Case {
    const char* name;
    std::vector<std::pair<ParamRef, int>> edits;
    std::vector<Bytes> want;
  } cases[] = {
      {"an output volume of a channel in no gang",
       {{{Param::OutputVolume, 2}, 900}},
       {test::Long(OutputVolumeCode(2), 1, 900, 0, 0, 0, 0)}},
      {"an output mute of a channel in no gang, sent as the filed rest",
       {{{Param::OutputMute, 11}, 0}},
       {test::Short(OutputMuteCode(11), 0)}},
      {"an output mute of a ganged channel",
       {{{Param::OutputMute, 5}, 1}},
       {test::Short(ganging, 0), test::Short(OutputMuteCode(5), 1), test::Short(ganging, 1)}},
      {"a source level and an echo value, no output",
       {{{Param::EchoParam, kEchoLeftGain}, 33}, {{Param::SourceLevel, kSourceAnalog}, 1020}},
       {test::Short(CommandCode(Param::SourceLevel, kSourceAnalog), 1020),
        test::Short(CommandCode(Param::EchoParam, kEchoLeftGain), 33)}},
      {"the input source and ganging off beside an output delay",
       {{{Param::InputSource}, 2}, {{Param::GangingEnabled}, 0}, {{Param::OutputDelay, 1}, 480}},
       {test::Short(ganging, 0), test::Long(OutputDelayCode(1), 1, 480, 0, 0, 0, 0),
        test::Long(CommandCode(Param::InputSource), 0, 2, 0, 0, 0, 0), test::Short(ganging, 0)}},
      {"ganging off alone",
       {{{Param::GangingEnabled}, 0}},
       {test::Long(ganging, 1, 0, 0, 0, 0, 0)}},
      {"only what the processor neither reports nor takes",
       {{{Param::EchoHpf}, 3}, {{Param::MicPhase}, 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.Link().Disconnect();
    processor.MutableStore().current = DemoRoomParameters();
    Sync();
    EditGroup group;
    for (const auto& [ref, value] : c.edits) {
      ASSERT_NE(session.Editor().Word(ref), value);
      group.edits.push_back(session.Editor().ChangeWord(ref, value, EditSend::None));
    }
    session.Editor().Apply(group);
    RecordSent();
    EXPECT_EQ(session.PushDifferences(), !c.want.empty());
    Settle();
    EXPECT_EQ(sent, c.want);
  }
}

}  // namespace
}  // namespace vemora
