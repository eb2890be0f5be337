// Arbitrary bytes through the measurement reader and onto the plot's grid. Whatever the bytes,
// the points ascend with usable numbers, every skipped line can be shown, and the curve, its
// span and the alignment to a flat target are finite and inside the grid.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dsp/measured_curve.h"
#include "presets/measurement_file.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first byte picks a column by name or number sometimes, as a user may.
  const std::string_view column =
      size > 0 && data[0] % 4 == 0 ? "raw" : (size > 0 && data[0] % 4 == 1 ? "3" : "");
  const vemora::ResponseFile file = vemora::ParseResponseFile(text, column);
  std::vector<vemora::LevelPoint> points;
  double previous = 0.0;
  for (const vemora::ResponsePoint& p : file.points) {
    Require(std::isfinite(p.hz) && p.hz > previous && p.hz <= 1e6);
    Require(std::isfinite(p.db) && std::fabs(p.db) <= 1000.0);
    Require(!p.phase || std::isfinite(*p.phase));
    previous = p.hz;
    points.push_back({p.hz, p.db});
  }
  Require(file.skipped.size() <= 201);
  for (const vemora::SkippedPoint& s : file.skipped) {
    Require(s.text.size() <= 120);
    for (char c : s.text) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
  const vemora::MeasuredCurve curve = vemora::CurveOnGrid(points);
  for (double db : curve.db) Require(std::isfinite(db) && std::fabs(db) <= 1000.0 + 1e-9);
  Require(curve.Empty() || (curve.first >= 0 && curve.last < vemora::kFreqCount));
  const vemora::MeasuredCurve flat = vemora::CurveOnGrid({{10.0, 0.0}, {40000.0, 0.0}});
  const auto offset =
      vemora::AlignmentOffset(curve, flat, vemora::AlignMode::BestFit, 0.0, 20.0, 20000.0);
  Require(!offset || std::isfinite(*offset));
  return 0;
}
