#pragma once
// Logic of the output EQ page `CEFOutDlg` of one output channel: what each edit of a band
// stores, sends and notifies, the curves its plot shows, and the paced re-send of the whole
// channel record. The widget forwards user actions here and redraws from the views.
#include <QObject>
#include <array>
#include <string>

#include "dsp/curves.h"
#include "dsp/response_set.h"
#include "link/command_sink.h"
#include "model/records.h"
#include "pages/eq_bands.h"
#include "pages/paced_sequence.h"
#include "pages/page_logic.h"
#include "pages/setup_editor.h"

namespace vemora {

constexpr int kOutNotificationBase = 1143;  // message number of channel c: 1143 + c

using OutEqBandView = EqBandView;
// A band's handle in plot terms (see ResponseHandle).
using OutEqHandle = ResponseHandle;

class OutEqPage : public QObject, public PageLogic {
  Q_OBJECT

 public:
  using Field = EqBands::Field;

  // channel 0..11, whose record in the editor's setup the page edits; the editor applies every
  // edit and must outlive the page. Computes every curve; the record keeps whatever it holds.
  OutEqPage(int channel, SetupEditor& editor);

  int Channel() const { return m_channel; }
  int NotificationNumber() const { return kOutNotificationBase + m_channel; }
  OutChannelRecord& Record() { return m_record; }
  const OutChannelRecord& Record() const { return m_record; }
  int CurrentBand() const { return m_bands.CurrentBand(); }
  EqBands& Bands() { return m_bands; }

  // Edits of band b's controls. Each returns true when it ran the band commit (send, select,
  // recompute, push texts, notify). Entries equal to the record commit nothing; the entry's
  // text is restored from the record.
  bool OnTypeChanged(int band, int type);
  bool OnFreqEntered(int band, int index);
  bool OnQEntered(int band, int index);
  bool OnGainEntered(int band, int gain);  // the entry is disabled for Pass and Noch
  bool OnGainSlider(int band, int position);
  // Wheel and arrow keys on the focused entry; sends also when the value sits at a limit.
  bool StepFocusedValue(Field field, int band, bool up);

  void SelectBand(int band);

  // Plot drags: the plot has written the band's fields into the record.
  void OnPlotBandMoved(int band);
  void OnPlotBandQChanged(int band);
  void RefreshBand(int band);  // the per-band refresh the plot asks for after each drag step

  void ResetEq();

  // Host-driven crossover changes: store, send, recompute, notify 113 / 114.
  void SetHpf(const PassFilter& filter);
  void ApplyFilter(Param param, const PassFilter& filter);
  void SetLpf(const PassFilter& filter);

  void RefreshControls() override;
  void RecomputeCurves() override;

  const OutEqBandView& BandView(int band) const;
  OutEqHandle BandHandle(int band) const;

  // Curves of the parts in dB; the total in plot units (3.05 per dB), as the plot draws it.
  const Curve& BandCurve(int band) const;
  const Curve& HpfCurve() const { return Responses().HighPassCurve(); }
  const Curve& LpfCurve() const { return Responses().LowPassCurve(); }
  const Curve& TotalCurve() const { return Responses().TotalPlotUnits(); }
  // The curves themselves, bound to the record: the page's plot shows this set, so a change
  // designed here or by a plot drag is designed once.
  ResponseSet& Responses() { return m_bands.Responses(); }
  const ResponseSet& Responses() const { return m_bands.Responses(); }

  // The whole record as a paced sequence: bands (each with its own enable), volume, delay,
  // HPF, LPF, phase at once, the two mix-gain frames queued, 30 ms apart.
  PacedSequence BuildSendAllSequence() const;
  bool SendAllPaced(PacedExecutor& executor, PacedExecutor::DoneFn onDone = {});

  // The two mix-gain frames.
  using MixFrame = LongCommand;
  MixFrame FirstMixFrame() const;
  MixFrame SecondMixFrame() const;

 signals:
  void textsChanged(int band);  // band -1: every band's view changed
  void bandSelected(int band);  // highlight the number label and the plot band
  void curvesChanged();         // the plot must redraw
  // The user changed a band or a filter of this channel: the host lets its gang follow.
  void gangSourceEdited(const vemora::ParamRef& ref);

 private:
  int m_channel;
  SetupEditor& m_editor;
  OutChannelRecord& m_record;
  EqBands m_bands;
};

}  // namespace vemora
