#pragma once
// Logic of the microphone page `CMicDlg`: the eleven bands of the microphone chain (the shared
// band logic), the chain's high- and low-pass curves in the plot's total, and the paced
// re-send of the microphone record. The filters, feedback, noise gate and effect level are
// edited on the main page; this page keeps, draws and re-sends them.
#include <QObject>

#include "model/records.h"
#include "pages/eq_bands.h"
#include "pages/paced_sequence.h"
#include "pages/page_logic.h"

namespace vemora {

// Reset puts band b at 100 + 45 b (26.79 Hz to 2259 Hz), Q index 22.
int MicBandResetFreq(int band);
constexpr int kMicResetQ = 22;

class MicPage : public QObject, public PageLogic {
  Q_OBJECT

 public:
  using Field = EqBands::Field;

  // The editor applies every edit and must outlive the page. Curves are computed from the
  // record as it is.
  explicit MicPage(SetupEditor& editor);

  MicRecord& Record() { return m_state.mic; }
  const MicRecord& Record() const { return m_state.mic; }
  EqBands& Bands() { return m_bands; }
  const EqBands& Bands() const { return m_bands; }
  ResponseSet& Responses() { return m_bands.Responses(); }
  const ResponseSet& Responses() const { return m_bands.Responses(); }

  void ResetEq() { m_bands.Reset(); }

  void RefreshControls() override { m_bands.RefreshViews(); }
  void RecomputeCurves() override;
  // 113 / 114: the host changed the high- or low-pass filter.

  // Bands queued with their own enable, then the phase the main page shows (an import must not
  // reset the processor's microphone phase behind the main page's back), feedback, noise gate and
  // effect level, 30 ms apart. The filters are not part of it.
  PacedSequence BuildSendAllSequence() const;

 signals:
  void textsChanged(int band);  // band -1: every band's view changed
  void bandSelected(int band);  // highlight the number label and the plot band
  void curvesChanged();         // the plot must redraw

 private:
  EditorState& m_state;
  EqBands m_bands;
};

}  // namespace vemora
