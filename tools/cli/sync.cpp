// vemora-cli sync: connect to a processor (or the simulated one), read all of its settings and
// print them as the pages show them, or as the editor state in JSON.
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "link/clock.h"
#include "link/device_link.h"
#include "link/hidapi_transport.h"
#include "link/trace.h"
#include "model/peq.h"
#include "model/records.h"
#include "model/values.h"
#include "pages/connection_texts.h"
#include "pages/editor_session.h"
#include "presets/state_json.h"
#include "simulator/virtual_processor.h"

namespace vemora::cli {

namespace {

// Bounds the wait for the sync after Connect succeeds; the timeout message shows it in whole
// seconds.
constexpr int kSyncTimeoutMs = 5000;

// Strips leading spaces only, so "  12.5" becomes "12.5"; trailing spaces are kept.
std::string Trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// Labels as the type lists show them; a code outside the lists is shown as received.
std::string BandTypeText(int type) {
  // A null label falls back to the raw code, for example "type 9".
  const char* label = BandTypeLabel(type);
  return label ? label : "type " + std::to_string(type);
}

std::string PassTypeText(int type) {
  const PassTypeInfo* info = FindPassType(type);
  return info ? info->label : "type " + std::to_string(type);
}

// Takes a frequency index, not hertz; FormatFreq turns the index into the shown number.
std::string Hz(int index) {
  return Trim(FormatFreq(index)) + " Hz";
}

std::string Db(const std::string& text) {
  return Trim(text) + " dB";
}

std::string OnOff(int value) {
  return value != 0 ? "on" : "off";
}

void PrintBand(int number, const PeqBand& b) {
  // Fixed-width fields keep the bands of one section aligned in columns.
  std::printf("    band %-2d %-3s  %-4s  %10s  Q %-5s  %s\n", number, OnOff(b.enable).c_str(),
              BandTypeText(b.type).c_str(), Hz(b.freq).c_str(), Trim(FormatQ(b.q)).c_str(),
              Db(FormatGain(b.gain)).c_str());
}

void PrintFilter(const char* name, const PassFilter& f) {
  std::printf("    %s  %-8s  %s\n", name, PassTypeText(f.type).c_str(), Hz(f.freq).c_str());
}

// Names in the code page of the user's setting; control characters are shown escaped.
std::string NameText(const PresetName& name, const PresetNameCodec& codec) {
  return PrintableName(PresetNameText(name, codec));
}

// Indexed by the kSource constants, so each name's position must equal its constant's value.
const char* const kSourceNames[kSourceCount] = {"digital", "analog", "bluetooth", "mic", "music"};
// One label per mix gain, printed in the same order as o.mix.
const char* const kMixNames[kMixGainCount] = {
    "FL",   "FR",   "SUB",  "CEN",  "RL",   "RR",   "EffL", "EffR", "MicDL", "aux1",
    "aux2", "aux3", "aux4", "aux5", "aux6", "bt_l", "bt_r", "aux7", "aux8"};

// The main page's source input list item for the two choices.
std::string SourceInputText(int source, int digital) {
  // Codes 0 to 3 map to analog, digital (A or B by the digital flag), mixer and BT; any other code
  // is printed as a number.
  switch (source) {
    case 0:
      return "analog";
    case 1:
      return digital != 0 ? "digitalB" : "digitalA";
    case 2:
      return "mixer";
    case 3:
      return "BT";
    default:
      return "input " + std::to_string(source);
  }
}

// Prints the sections in a fixed order: sources, microphone, echo, reverb, each output, ganging,
// lock and preset names.
void PrintState(const EditorState& s, const PresetNameCodec& codec) {
  std::printf("sources\n");
  // The main page's order: music, mic, digital, analog, bluetooth.
  for (const int src :
       {kSourceMusic, kSourceMic, kSourceDigital, kSourceAnalog, kSourceBluetooth}) {
    std::printf("    %-9s  %9s  %s\n", kSourceNames[src],
                Db(FormatVolume(s.inputGain.level[src])).c_str(),
                s.inputGain.mute[src] != 0 ? "muted" : "on");
  }
  std::printf("    input      %s\n",
              SourceInputText(s.inputGain.sourceChoice, s.inputGain.digitalInput).c_str());
  std::printf("    auto mode switching  %s\n", OnOff(s.autoModeSwitching).c_str());

  std::printf("microphone\n");
  std::printf("    effect level %s  noise gate %s  feedback %d\n",
              Db(FormatVolume(s.mic.effectVolume)).c_str(),
              Db(FormatLineLevel(s.mic.noiseGate)).c_str(), s.mic.feedback);
  PrintFilter("HPF", s.mic.hpf);
  PrintFilter("LPF", s.mic.lpf);
  for (int b = 0; b < kMicBandCount; ++b) PrintBand(b + 1, s.mic.bands[b]);

  const EchoRecord& e = s.echo;
  std::printf("echo\n");
  std::printf("    left   echo gain %d  time %d  repeat %d  predelay gain %d  time %d\n",
              e.leftEchoGain, e.leftEchoTime, e.leftEchoRepeat, e.leftPredelayGain,
              e.leftPredelayTime);
  std::printf("    right  echo gain %d  time %d  repeat %d  predelay gain %d  time %d\n",
              e.rightEchoGain, e.rightEchoTime, e.rightEchoRepeat, e.rightPredelayGain,
              e.rightPredelayTime);
  PrintFilter("LPF", e.lpf);
  for (int b = 0; b < kEffectBandCount; ++b) PrintBand(b + 1, e.bands[b]);

  const ReverbRecord& r = s.reverb;
  std::printf("reverb\n");
  std::printf("    direct %d  wet %d  decay %d  colour %d  damping %d\n", r.directLevel, r.wetLevel,
              r.decay, r.colour, r.damping);
  std::printf("    predelay left time %d gain %d  right time %d gain %d\n", r.leftPredelayTime,
              r.leftPredelayGain, r.rightPredelayTime, r.rightPredelayGain);
  std::printf("    diffusers early %d (%d)  decay %d (%d)\n", r.earlyDiffuser, r.earlyDiffuser2,
              r.decayDiffuser, r.decayDiffuser2);
  PrintFilter("LPF", r.lpf);
  for (int b = 0; b < kEffectBandCount; ++b) PrintBand(b + 1, r.bands[b]);

  for (int c = 0; c < kOutputCount; ++c) {
    const OutChannelRecord& o = s.outputs[c];
    std::printf("output %d\n", c + 1);
    std::printf("    volume %s  delay %s (%s)  phase %s  mute %s\n",
                Db(FormatVolume(o.volume)).c_str(), Trim(FormatDelayMs(o.delay)).c_str(),
                Trim(FormatDelayMetres(o.delay)).c_str(), o.phase != 0 ? "inverted" : "normal",
                OnOff(o.mute).c_str());
    PrintFilter("HPF", o.hpf);
    PrintFilter("LPF", o.lpf);
    for (int b = 0; b < kOutputBandCount; ++b) PrintBand(b + 1, o.bands[b]);
    std::string mix;
    for (int i = 0; i < kMixGainCount; ++i) {
      // A new line starts at entries 0 and 10, so the 19 gains print as a row of 10 and a row of
      // 9. The header line is followed straight away by a line break.
      mix += std::string(i % 10 == 0 ? "\n     " : "") + " " + kMixNames[i] + " " +
             Trim(FormatLineLevel(o.mix[i]));
    }
    std::printf("    mix (dB)%s\n", mix.c_str());
  }

  std::printf("ganging %s\n", OnOff(s.ganging.enabled).c_str());
  for (int row = 0; row < kGangSize; ++row) {
    std::string members;
    for (int c = 0; c < kGangSize; ++c) {
      // A row lists the outputs whose cell is nonzero; cells 0 and 2 set print " 1 3", and an
      // empty row prints " -".
      if (s.ganging.cells[row][c] != 0) members += " " + std::to_string(c + 1);
    }
    std::printf("    gang %-2d:%s\n", row + 1, members.empty() ? " -" : members.c_str());
  }
  std::printf("lock %s\n", s.lock.state != 0 ? "on" : "off");
  std::printf("presets\n");
  for (int n = 0; n < kPresetNameCount; ++n) {
    std::printf("    %d  \"%s\"\n", n + 1, NameText(s.presetNames[n], codec).c_str());
  }
}

}  // namespace

// Runs one Qt event loop until the session reports refreshed pages, the device is removed, the
// sync stalls, or the timeout fires. It then disconnects and prints the state.
int RunSync(const std::vector<std::string>& args) {
  bool simulate = false;
  bool json = false;
  for (const std::string& arg : args) {
    if (arg == "--simulate") {
      simulate = true;
    } else if (arg == "--json") {
      json = true;
    } else {
      return BadArguments("sync", "unexpected argument '" + arg + "'");
    }
  }

  // Static because QCoreApplication requires argc and argv to stay valid for its whole lifetime.
  static int argc = 1;
  static char name[] = "vemora-cli";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  Clock& clock = SystemClock();
  const std::shared_ptr<const PresetNameCodec> codec = UserNameCodec("sync");

  std::unique_ptr<HidTransport> transport;
  if (simulate) {
    auto processor = std::make_unique<VirtualProcessor>();
    processor->SetDelivery(VirtualProcessor::Delivery::kQueued);
    processor->SetFramesPerReport(3);  // as a real device packs its reports
    transport = std::move(processor);
  } else {
    transport = std::make_unique<HidapiTransport>();
  }
  // The transport is declared before the session, so it is destroyed after the session that uses
  // it.
  EditorSession session(*transport, clock);
  DeviceLink& link = session.Link();
  const EditorState& state = session.State();
  std::unique_ptr<ReportTracer> tracer;
  if (TraceEnabled()) {
    // Traces go to stderr, keeping stdout for the state output alone.
    tracer = std::make_unique<ReportTracer>(clock, stderr);
    link.SetTraceHook(tracer->Hook());
  }

  QEventLoop loop;
  bool synced = false;
  bool removed = false;
  bool stalled = false;
  QObject::connect(&session, &EditorSession::pagesRefreshed, &loop, [&] {
    synced = true;
    loop.quit();
  });
  // The loop quits on Removed or SyncStalled, so those flags keep the value that ended it.
  QObject::connect(&link, &DeviceLink::connectionChanged, &loop, [&](ConnectionState s) {
    removed = s == ConnectionState::Removed;
    stalled = s == ConnectionState::SyncStalled;
    if (removed || stalled) loop.quit();
  });

  // Anything other than kOpenOk is a failure code, turned into text by OpenFailureMessage.
  const int opened = link.Connect();
  if (opened != kOpenOk) {
    std::fprintf(stderr, "vemora-cli sync: %s\n", OpenFailureMessage(opened, false).c_str());
    return 1;
  }
  // If this fires first, all three flags are still false, which leads to the "no processor
  // answered" message.
  QTimer::singleShot(kSyncTimeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  // Disconnects whatever the outcome, before any result is reported.
  link.Disconnect();

  // The checks run in this order: removal, then stall, then a missing refresh.
  if (removed) {
    std::fprintf(stderr, "vemora-cli sync: the processor went away during the sync\n");
    return 1;
  }
  if (stalled) {
    std::fprintf(stderr,
                 "vemora-cli sync: the processor stopped answering before the sync finished "
                 "(%d of %d replies)\n",
                 link.SyncRepliesReceived(), DeviceLink::SyncRepliesExpected());
    return 1;
  }
  if (!synced) {
    std::fprintf(stderr,
                 "vemora-cli sync: no processor answered within %d s (the device opened, but "
                 "the sync did not finish)\n",
                 kSyncTimeoutMs / 1000);
    return 1;
  }
  // --json prints the indented StateToJson document; without it, the text pages are printed.
  if (json) {
    std::fputs(
        QJsonDocument(StateToJson(state, *codec)).toJson(QJsonDocument::Indented).constData(),
        stdout);
  } else {
    PrintState(state, *codec);
  }
  return FinishOutput("sync");
}

}  // namespace vemora::cli
