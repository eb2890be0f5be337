#pragma once
// Logic of one matrix mixer page `CMaxtrixGainDlg`: the nineteen mix gains of an output
// channel, each change sending the whole frame of its group.
#include <QObject>
#include <array>
#include <string>

#include "link/command_sink.h"
#include "model/param_map.h"
#include "model/records.h"
#include "pages/page_logic.h"
#include "pages/setup_editor.h"

namespace vemora {

constexpr int kMixGainMin = kMixGainRange.lo;
constexpr int kMixGainMax = kMixGainRange.hi;
constexpr int kMixFaderSum = 146;  // fader position = 146 - gain

// Left to right on the page: FL .. RR, aux1 .. aux8, bt_l, bt_r, EffL, EffR, MicDL.
constexpr std::array<MixInput, kMixGainCount> kMatrixScreenOrder = {
    kMixFL,   kMixFR,   kMixSUB,  kMixCEN,  kMixRL,   kMixRR,   kMixAux1,
    kMixAux2, kMixAux3, kMixAux4, kMixAux5, kMixAux6, kMixAux7, kMixAux8,
    kMixBtL,  kMixBtR,  kMixEffL, kMixEffR, kMixMicDL};

// Label of an input ("FL", "aux7", "bt_r", ...); empty outside the table.
const char* MixInputLabel(int input);
// Gain - 100 in whole dB: "%3d" below code 100, "%1d" from 100 up.
std::string FormatMixGain(int code);

struct MixGainView {
  std::string text;
  int faderPos = kMixFaderSum - 100;
};

// A group frame (see EncodeMix).
using MixGroupFrame = LongCommand;

class MatrixPage : public QObject, public PageLogic {
  Q_OBJECT

 public:
  // channel 0..11 (clamped); the editor must outlive the page, whose gains are the channel's
  // in the editor's setup.
  MatrixPage(int channel, SetupEditor& editor);

  int Channel() const { return m_channel; }
  int FirstGroupCode() const { return OutputMixFirstCode(m_channel); }    // 1201 + c
  int SecondGroupCode() const { return OutputMixSecondCode(m_channel); }  // 1217 + c
  int Gain(int input) const;  // input clamped into the table
  const std::array<int32_t, kMixGainCount>& Gains() const { return Record().mix; }

  // Edits of input `input` (MixInput, record order; others do nothing).
  void OnFaderMoved(int input, int position);  // moving, released and set alike
  void OnLevelEntered(int input, int code);    // -1 (no number) gives 40
  // Wheel or arrow key with that input's entry focused; sends also at a limit.
  void StepFocusedValue(int input, bool up);

  MixGroupFrame FirstGroupFrame() const;
  MixGroupFrame SecondGroupFrame() const;

  void RefreshControls() override;
  const MixGainView& View(int input) const;  // input clamped into the table

 signals:
  void textsChanged();  // faders and texts must be redrawn from the views

 private:
  static bool ValidInput(int input) { return input >= 0 && input < kMixGainCount; }
  const OutChannelRecord& Record() const { return m_editor.State().outputs[m_channel]; }
  // Stores the gain and sends its group.
  void Store(int input, int gain);
  void UpdateView(int input);
  void PushTexts();

  int m_channel;
  SetupEditor& m_editor;
  std::array<MixGainView, kMixGainCount> m_views;
};

}  // namespace vemora
