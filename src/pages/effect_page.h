#pragma once
// Logic of the echo page `CDlyDlg` and the reverb page `CRevDlg`, which are built alike: three
// bands with enable boxes (the shared band logic), a low-pass filter on the effect return, and
// a set of raw effect parameters, each with a slider and an entry. What differs (codes, ranges,
// reset frequencies, the re-send order) is the page's configuration.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "model/records.h"
#include "pages/eq_bands.h"
#include "pages/paced_sequence.h"
#include "pages/page_logic.h"

namespace vemora {

// Low-pass entry and step limits of the effect pages.
constexpr int kEffectLpfFreqMin = kLowPassMin;
constexpr int kEffectLpfFreqMax = kLowPassMax;
constexpr int kEffectResetQ = 22;

// One effect parameter: the entry and steps cover 0..max (the parameter's range in the map),
// the slider sliderMin..max.
struct EffectParamRange {
  int max = 0;
  int sliderMin = 0;
};

struct EffectPageConfig {
  Param bandParam = Param::EchoBand;
  Param lpfParam = Param::EchoLpf;
  Param valueParam = Param::EchoParam;  // `a` is the parameter index
  std::function<int(int band)> resetFreq;
  std::vector<int> sliderMin;     // by parameter index; one entry per parameter shown
  std::vector<int> sendAllOrder;  // parameter indices the re-send queues, in order
  int sendAllFinalPauseMs = kPacedStepMs;
};

struct EffectParamView {
  std::string text;
  int sliderPos = 0;
  bool operator==(const EffectParamView& o) const {
    return text == o.text && sliderPos == o.sliderPos;
  }
  bool operator!=(const EffectParamView& o) const { return !(*this == o); }
};

struct EffectLpfView {
  int typeIndex = 0;  // -1 when the record holds no known type
  std::string freqText;
};

class EffectPage : public QObject, public PageLogic {
  Q_OBJECT

 public:
  using Field = EqBands::Field;

  // The page's values are the config's families in the editor's setup; every edit is applied
  // by the editor, which must outlive the page.
  EffectPage(EffectPageConfig config, SetupEditor& editor);

  EqBands& Bands() { return m_bands; }
  const EqBands& Bands() const { return m_bands; }
  ResponseSet& Responses() { return m_bands.Responses(); }
  const ResponseSet& Responses() const { return m_bands.Responses(); }
  int ParamCount() const { return static_cast<int>(m_config.sliderMin.size()); }
  EffectParamRange Range(int index) const;
  int Value(int index) const;

  // Parameters. The slider sends its position whatever it was; a left entry stores and sends
  // its value also when unchanged (an invalid entry counts as 0); steps send also at a limit.
  void OnParamSlider(int index, int position);
  void OnParamEntered(int index, int value);
  void StepParam(int index, bool up);

  // Low-pass filter: an unchanged type or frequency sends nothing; a frequency below 118 is
  // taken as 118.
  bool OnLpfTypeChanged(int type);
  bool OnLpfFreqEntered(int index);
  void StepLpfFreq(bool up);

  void ResetEq() { m_bands.Reset(); }

  void RefreshControls() override;
  void RecomputeCurves() override;

  const EffectParamView& ParamView(int index) const;
  const EffectLpfView& LpfView() const { return m_lpfView; }

  // Bands at once with their own enable, then the parameters of the re-send order queued, 30 ms
  // apart, and the final pause. The low-pass filter is not part of it.
  PacedSequence BuildSendAllSequence() const;

 signals:
  void textsChanged(int band);   // band -1: every band's view changed
  void bandSelected(int band);   // highlight the number label and the plot band
  void curvesChanged();          // the plot must redraw
  void paramChanged(int index);  // -1: every parameter
  void lpfChanged();             // the low-pass row's view changed

 private:
  bool ValidParam(int index) const { return index >= 0 && index < ParamCount(); }
  void StoreAndSendParam(int index, int value);
  // The low-pass takes `next` and it is sent.
  void ApplyLpf(const PassFilter& next);
  void UpdateParamView(int index);
  void UpdateLpfView();
  void LpfCommitted();

  EffectPageConfig m_config;
  SetupEditor& m_editor;
  PassFilter& m_lpf;
  PassFilter m_drawnLpf;  // the low-pass as its curve and row were last drawn
  EqBands m_bands;
  std::vector<EffectParamView> m_paramViews;
  EffectLpfView m_lpfView;
};

// The echo page: bands 260, 276, 292, low-pass 1123, the ten echo parameters.
class EchoPage : public EffectPage {
 public:
  explicit EchoPage(SetupEditor& editor);
  EchoRecord& Record() { return m_record; }

 private:
  EchoRecord& m_record;
};

// The reverb page: bands 261, 277, 293, low-pass 1125, the eleven reverb parameters with a
// control (the two further diffusers are only received and kept).
class ReverbPage : public EffectPage {
 public:
  explicit ReverbPage(SetupEditor& editor);
  ReverbRecord& Record() { return m_record; }

 private:
  ReverbRecord& m_record;
};

int EchoBandResetFreq(int band);    // 100, 180, 260
int ReverbBandResetFreq(int band);  // 200, 400, 600

}  // namespace vemora
