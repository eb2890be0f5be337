#pragma once
// The twelve output channel strips along the bottom of the main page and the crossover
// column of the selected channel: what each edit stores, sends and hands to the gang.
// Volume, delay and filter frequencies move every channel of the gang by the same step and
// are sent for each; mute and phase are sent once, for the strip clicked, while the gang
// follows on screen and in its records.
#include <QObject>
#include <array>
#include <string>

#include "link/command_sink.h"
#include "model/records.h"
#include "pages/page_host.h"
#include "pages/page_logic.h"
#include "pages/setup_editor.h"

namespace vemora {

constexpr int kOutputVolumeMin = 400;   // -60.0 dB
constexpr int kOutputVolumeMax = 1150;  // +15.0 dB
constexpr int kOutputFaderSum = 1550;   // fader position = 1550 - volume
// The delay codes the processor takes, from the parameter map: 1 is no delay (0.00 ms).
inline int OutputDelayMin() {
  return Info(Param::OutputDelay).lo;
}
inline int OutputDelayMax() {
  return Info(Param::OutputDelay).hi;
}
constexpr int kMainHpfFreqMin = 0;
constexpr int kMainHpfFreqMax = 761;
constexpr int kMainLpfFreqMin = 118;
constexpr int kMainLpfFreqMax = 771;

constexpr const char* kPhaseNormalText = "正相";
constexpr const char* kPhaseInvertedText = "反相";

// Delay code for a distance typed in metres, the inverse of the metres display
// (code - 1) x 340 / 48000, rounded to the nearest sample so that every shown distance reads
// back as a code that shows it; limited to 0..4800 (-0.01 m is code 0). Not a number gives 1.
int DelayCodeFromMetres(double metres);

struct OutputStripView {
  std::string volumeText;
  int faderPos = kOutputFaderSum - 1000;
  std::string delayMsText;
  std::string delayMetresText;
  bool muted = false;
  bool inverted = false;
  std::string phaseText;
  bool operator==(const OutputStripView& o) const {
    return volumeText == o.volumeText && faderPos == o.faderPos && delayMsText == o.delayMsText &&
           delayMetresText == o.delayMetresText && muted == o.muted && inverted == o.inverted &&
           phaseText == o.phaseText;
  }
};

struct CrossoverView {
  int hpfTypeIndex = 0;  // list selection; -1 when the record holds no known type
  int lpfTypeIndex = 0;
  std::string hpfFreqText;
  std::string lpfFreqText;
};

class OutputStrips : public QObject {
  Q_OBJECT

 public:
  // The editor must outlive the strips. The views start from the setup.
  explicit OutputStrips(SetupEditor& editor);

  // Strip handlers of channel c (0..11; other channels do nothing). Entry codes come from the
  // entry controls (-1 when the text was no number).
  void OnVolumeEntered(int c, int code);
  void OnVolumeFader(int c, int position);
  void OnDelayMsEntered(int c, int code);
  // Applies to channel c alone, never to its gang. A distance that shows as the current
  // delay's changes and sends nothing.
  void OnDelayMetresEntered(int c, double metres);
  void OnMuteClicked(int c);
  void OnPhaseClicked(int c);

  // Crossover column of the selected channel.
  void OnHpfTypeSelected(int type);
  void OnLpfTypeSelected(int type);
  void OnHpfFreqEntered(int index);
  void OnLpfFreqEntered(int index);

  // Wheel and arrow keys on the focused entry (step +1 or -1); a step at a limit sends the
  // value again.
  void StepVolume(int c, int step);
  void StepDelayMs(int c, int step);
  void StepHpfFreq(int step);
  void StepLpfFreq(int step);

  // With ganging off, the item on channel c; with it on, on every channel of c's gang in
  // ascending order, as one edit group. False (with the "out -1........." box) when ganging is
  // on and c is in no gang: then nothing changes. Items: 112 volume, 113 HPF and 114 LPF
  // frequency, 127 delay (amounts to add, results limited); 130 phase, 131 mute (new values,
  // sent for c alone: the processor copies them to the gang).
  bool ApplyToGang(int c, Param item, int amount);

  // Every strip and the crossover column from the records (part of RefreshMainPage).
  void Refresh();
  void RefreshCrossover();

  const OutputStripView& Strip(int c) const;  // c clamped into 0..11
  const CrossoverView& Crossover() const { return m_crossover; }

 signals:
  // The page host's ApplyCrossover: the selected types into the channel (0..11, 12 the
  // microphone), then the named filter is sent and its curve recomputed.
  void applyCrossover(CrossoverFilter filter, int channel);
  void messageBox(const std::string& text);
  void textsChanged();  // push the strips' texts to the controls

 private:
  bool ValidChannel(int c) const { return c >= 0 && c < kOutputCount; }
  void UpdateStrip(int c);
  void KeepShown(int c);
  void PushTexts();
  void MessageBox(const std::string& text);
  void ApplyCrossover(CrossoverFilter filter, int channel);
  // The selected channel's frequency moved to index (already limited); returns false when
  // the gang refused it.
  bool ApplyFilterFreq(CrossoverFilter filter, int index);

  // A filter's new frequency, stored; the crossover sends it.
  void StoreFilterFreq(const ParamRef& ref, int freq);
  // Adds channel j's edit of the item to the group; filter items are applied at once through
  // the crossover (their type follows the column).
  void ApplyToChannel(int j, Param item, int amount, bool sendsFrame, EditGroup& group);

  SetupEditor& m_editor;
  EditorState& m_state;
  std::array<OutputStripView, kOutputCount> m_strips;
  CrossoverView m_crossover;
};

}  // namespace vemora
