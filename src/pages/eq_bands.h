#pragma once
// The band-editing logic every equaliser page shares (output, microphone, echo, reverb): what
// each edit of a band column or a plot drag stores, which frame it sends, the views the band
// columns show, selection, reset and the band curves. A page is a configuration of it plus
// what is particular to that page.
#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dsp/curves.h"
#include "dsp/response_set.h"
#include "link/command_sink.h"
#include "model/param_map.h"
#include "model/peq.h"
#include "pages/paced_sequence.h"
#include "pages/setup_editor.h"

namespace vemora {

constexpr int kGainSliderMax = 240;  // slider position = 240 - gain

// What the widget shows for one band column.
struct EqBandView {
  int typeIndex = 0;  // list selection; -1 when the record holds no known type
  std::string freqText;
  std::string qText;
  std::string gainText;
  int sliderPos = 0;
  bool gainEnabled = true;  // the gain entry and its fader are off for Pass and Noch
  bool bypassed = false;    // enable byte 0: the column is drawn dimmed, the curve left out
  bool operator==(const EqBandView& o) const {
    return typeIndex == o.typeIndex && freqText == o.freqText && qText == o.qText &&
           gainText == o.gainText && sliderPos == o.sliderPos && gainEnabled == o.gainEnabled &&
           bypassed == o.bypassed;
  }
};

struct EqBandsConfig {
  Param bandParam = Param::OutputBand;  // family of the band frames
  int channel = 0;                      // `a` of an output band; the band is `b` there
  int bandCount = 0;
  int resetQ = 38;
  std::function<int(int band)> resetFreq;  // frequency index band b takes on reset
};

class EqBands : public QObject {
  Q_OBJECT

 public:
  enum class Field { Freq, Q, Gain };

  // The bands are the config's family in the editor's setup; every edit is applied by the
  // editor, which must outlive the logic.
  EqBands(EqBandsConfig config, SetupEditor& editor);
  EqBands(const EqBands&) = delete;
  EqBands& operator=(const EqBands&) = delete;

  ParamRef Ref(int band) const;
  // The page's high- and low-pass filters join the curves; their curves follow the setup,
  // whoever changes them.
  void BindPassFilters(const ParamRef& hpf, const ParamRef& lpf);

  int Count() const { return m_config.bandCount; }
  bool Valid(int band) const { return band >= 0 && band < m_config.bandCount; }
  int Code(int band) const;
  PeqBand& Band(int band) { return m_bands[band]; }
  const PeqBand& Band(int band) const { return m_bands[band]; }
  int CurrentBand() const { return m_currentBand; }

  // Edits of band b's controls. Each returns true when it ran the band commit (send, select,
  // recompute, push texts, notify). Entries equal to the record commit nothing; the entry's
  // text is restored from the record.
  bool OnTypeChanged(int band, int type);
  bool OnFreqEntered(int band, int index);
  bool OnQEntered(int band, int index);
  bool OnGainEntered(int band, int gain);     // the entry is disabled for Pass and Noch
  bool OnGainSlider(int band, int position);  // as is the fader: Pass and Noch send nothing
  // The band's on/off control: stores the enable byte and sends the band with flag = enable.
  // Setting the state the band already has commits nothing.
  bool OnEnableChanged(int band, bool on);
  // Wheel and arrow keys on the focused entry; sends also when the value sits at a limit.
  bool StepFocusedValue(Field field, int band, bool up);
  void SelectBand(int band);

  // Plot drags: the plot has written the band's fields into the record. The frame goes out
  // unless it equals the last band frame sent by any control.
  void OnPlotBandMoved(int band);
  // A drag step's proposal: the band takes it (limited) and it goes out unless it equals the
  // last band frame sent by any control.
  void OnPlotBandProposed(int band, const PeqBand& proposed);
  void OnPlotBandQChanged(int band);
  void RefreshBand(int band);  // the per-band refresh the plot asks for after each drag step

  // Every band back to its reset values, each sent.
  void Reset();

  // Views from the records (all bands), and every band curve recomputed.
  void RefreshViews();
  void RecomputeAll();
  // A band changed without a frame of this page (a ganged copy): recompute, forget last sent.
  void BandChangedElsewhere(int band);
  // The records were rewritten from outside (sync, import, copy): the next drag sends afresh.
  void ForgetLastSent() { m_lastSent.reset(); }

  const EqBandView& View(int band) const;
  ResponseHandle Handle(int band) const;
  const Curve& BandCurve(int band) const;
  ResponseSet& Responses() { return m_responses; }
  const ResponseSet& Responses() const { return m_responses; }

  // The whole-record re-send's band frames, each with its own enable, kPacedStepMs apart, at
  // once unless the page queues them.
  void AppendSendAll(PacedSequence& seq, SendMode mode = SendMode::Now) const;

 signals:
  void textsChanged(int band);  // band -1: every band's view changed
  void bandSelected(int band);  // highlight the number label and the plot band
  void curvesChanged();         // the plot must redraw
  void bandChanged(int band);   // the band's record changed (after its frame)

 private:
  // Band b takes `next` (limited to the band ranges) and it is sent.
  void ApplyBand(int band, const PeqBand& next);
  void Commit(int band, const PeqBand& next);
  void RecomputeBand(int band);
  // The editor stored band b, whoever changed it: redraw unless this logic has drawn it.
  void OnBandStored(int band);
  void CurvesChanged();
  void UpdateView(int band);
  void PushTexts(int band);

  EqBandsConfig m_config;
  SetupEditor& m_editor;
  PeqBand* m_bands;
  int m_currentBand = -1;
  std::optional<LongCommand> m_lastSent;  // the last band frame sent by any control
  ResponseSet m_responses;
  std::vector<EqBandView> m_views;
  std::vector<PeqBand> m_drawn;  // each band as its curve was last designed
  const PassFilter* m_hpf = nullptr;
  const PassFilter* m_lpf = nullptr;
  PassFilter m_drawnHpf;  // the filters as their curves were last designed
  PassFilter m_drawnLpf;
};

}  // namespace vemora
