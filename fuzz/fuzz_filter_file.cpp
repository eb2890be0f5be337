// Arbitrary bytes through the filter-list parser. Whatever the bytes, every filter it gives has
// usable numbers, every skipped line can be shown, and the filters written out read back the
// same within the precision the writer prints.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/setup.h"
#include "presets/filter_file.h"
#include "presets/filter_fit.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

bool Near(double a, double b, double absolute) {
  return std::fabs(a - b) <= absolute + std::fabs(a) * 1e-12;
}

// The writer prints Fc with two decimals from 1 Hz up and every digit below, gains with one
// decimal, Q with three from 0.1 up and every digit below.
double HzTolerance(double hz) {
  return hz >= 1.0 ? 0.005 : 0.0;
}
double QTolerance(double q) {
  return q >= 0.1 ? 0.0005 : 0.0;
}

bool HasGain(vemora::FileFilterType type) {
  return type == vemora::FileFilterType::Peak || type == vemora::FileFilterType::LowShelf ||
         type == vemora::FileFilterType::HighShelf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const vemora::FilterFile file = vemora::ParseFilterFile(bytes);

  for (const vemora::FileFilter& f : file.filters) {
    Require(std::isfinite(f.hz) && std::isfinite(f.gainDb) && std::isfinite(f.q));
    Require(f.hz > 0.0);
    Require(f.width == vemora::WidthForm::None || f.q > 0.0);
    Require(HasGain(f.type) || f.gainDb == 0.0);
    Require(!f.typeWord.empty() && f.line >= 1);
  }
  if (file.preampDb) Require(std::isfinite(*file.preampDb));
  Require(file.skipped.size() <= 201);
  for (const vemora::SkippedLine& s : file.skipped) {
    Require(s.text.size() <= 120);
    for (unsigned char c : s.text + s.detail) Require(c >= 0x20 && c != 0x7F);
  }

  const std::string written = vemora::WriteFilterFile(file.filters, file.preampDb);
  const vemora::FilterFile again = vemora::ParseFilterFile(written);
  Require(again.skipped.empty());
  Require(again.preampDb.has_value() == file.preampDb.has_value());
  if (file.preampDb) Require(Near(*file.preampDb, *again.preampDb, 0.05));
  Require(again.filters.size() == file.filters.size());
  for (std::size_t i = 0; i < file.filters.size(); ++i) {
    const vemora::FileFilter& a = file.filters[i];
    const vemora::FileFilter& b = again.filters[i];
    Require(a.type == b.type && a.on == b.on);
    Require((a.width == vemora::WidthForm::None) == (b.width == vemora::WidthForm::None));
    Require(Near(a.hz, b.hz, HzTolerance(a.hz)));
    Require(Near(a.gainDb, b.gainDb, 0.05));
    if (a.width != vemora::WidthForm::None) Require(Near(a.q, b.q, QTolerance(a.q)));
  }

  // Fitted onto a channel, whatever the numbers, every value is one the processor takes, and
  // a refused fit sets nothing.
  const vemora::Setup setup;
  const int channel = size > 0 ? data[0] % 14 : 0;  // 0..11, the microphone and one too many
  const vemora::FilterFit fit = vemora::FitFilters(file, setup, channel, size > 1 && data[1] & 1);
  if (!fit.Ok()) Require(fit.values.empty());
  for (const auto& [ref, value] : fit.values) Require(vemora::InRange(ref, value));
  for (const vemora::FitNote& note : fit.notes) {
    Require(std::isfinite(note.used));
    Require(!vemora::FitNoteText(note, file, false).empty());
  }
  return 0;
}
