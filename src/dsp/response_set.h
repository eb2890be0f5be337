#pragma once
// The response curves of one equaliser page: a curve per band, the high- and low-pass curves
// and their total. The page logic and its plot share one set, so every change is designed
// once, whoever made it.
#include <array>

#include "dsp/band_section.h"
#include "dsp/curves.h"
#include "dsp/pass_filter.h"
#include "model/peq.h"

namespace vemora {

constexpr int kMaxResponseBands = 12;
constexpr double kPlotUnitsPerDb = 3.05;  // plot pixels per dB
constexpr int kQHandleBase = 125;         // Q handles sit 125 - Q index either side of the centre

// Plot units bounded for integer conversion: steep filters reach far below the plot.
double LimitPlotUnits(double units);

// A band's handle in plot units: x = plot left + freqIndex, y = 0 dB line - lift; the Q
// handles sit qSpan to either side.
struct ResponseHandle {
  int freqIndex = 0;
  int lift = 0;
  int qSpan = 0;
  bool operator==(const ResponseHandle& o) const {
    return freqIndex == o.freqIndex && lift == o.lift && qSpan == o.qSpan;
  }
};

class ResponseSet {
 public:
  ResponseSet() = default;
  ResponseSet(const ResponseSet&) = delete;
  ResponseSet& operator=(const ResponseSet&) = delete;

  // Points at the page's records, which must outlive the set or be bound anew. count is
  // limited to 0..12 (none without records); a filter given as nullptr is not part of the
  // total. Binding designs every curve.
  void BindBands(PeqBand* bands, int count);
  void BindPassFilters(const PassFilter* highPass, const PassFilter* lowPass);

  // Bring a curve in line with its record; the total follows. A record that has not changed
  // since its curve was designed is not designed again, so whoever asks second pays nothing.
  // Each returns true when it designed anything.
  bool RecomputeBand(int band);
  bool RecomputeHighPass();
  bool RecomputeLowPass();
  bool RecomputeAll();

  int BandCount() const { return m_bandCount; }
  // The bound record of band b (0 <= b < BandCount()); drags write into it.
  PeqBand& Band(int band) { return m_bands[band]; }
  const PeqBand& Band(int band) const { return m_bands[band]; }
  const PassFilter* HighPass() const { return m_highPass.record; }
  const PassFilter* LowPass() const { return m_lowPass.record; }

  // Curves in dB; flat for bands past the count and for filters not bound.
  const Curve& BandCurve(int band) const;
  const Curve& HighPassCurve() const;
  const Curve& LowPassCurve() const;
  const Curve& Total() const { return m_total; }
  const Curve& TotalPlotUnits() const { return m_totalUnits; }
  // As of the band's last design; zero for bands past the count.
  ResponseHandle Handle(int band) const;

  // Sections designed so far (bands and filters) and a number that changes with the total:
  // what a viewer needs to tell whether it is out of date.
  int DesignCount() const { return m_designCount; }
  unsigned Revision() const { return m_revision; }

 private:
  // One band or filter with the record its curve was last designed from.
  struct BandSlot {
    BandSection section;
    PeqBand designedFrom{};
    bool designed = false;
    ResponseHandle handle{};
  };
  struct PassSlot {
    explicit PassSlot(bool highPass) : designer(highPass) {}
    const PassFilter* record = nullptr;
    PassFilterDesigner designer;
    PassFilter designedFrom{};
    bool designed = false;
  };

  bool ValidBand(int band) const { return band >= 0 && band < m_bandCount; }
  bool DesignBand(int band);
  bool DesignPass(PassSlot& slot);
  void RecomputeTotal();

  PeqBand* m_bands = nullptr;
  int m_bandCount = 0;
  std::array<BandSlot, kMaxResponseBands> m_bandSlots;
  PassSlot m_highPass{true};
  PassSlot m_lowPass{false};

  Curve m_total{};
  Curve m_totalUnits{};
  int m_designCount = 0;
  unsigned m_revision = 0;
};

}  // namespace vemora
