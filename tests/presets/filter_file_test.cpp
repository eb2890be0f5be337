/*
 * Tests the equaliser filter-list text format from end to end. ParseFilterFile turns text into
 * filters, skipped lines and a summed preamp. WriteFilterFile turns filters back into text.
 * ReadFilterFile loads a list from disk, follows its Include lines and tags each result with the
 * file it came from. Expectations are tables of Want and WantSkip records that ExpectFilters and
 * ExpectSkips compare with the result in order, so each test states every filter and every skipped
 * line it expects, with line numbers that are 1-based within the file each line came from.
 */
#include "presets/filter_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemora {
namespace {

using T = FileFilterType;
using W = WidthForm;
using R = SkipReason;

// One expected filter. q is compared only when width is not None; line defaults to 1 for one-line
// texts and corner to false, so most rows leave both out.
struct Want {
  T type;
  bool on;
  double hz;
  double gain;
  double q;
  W width;
  // The type word as the parser keeps it, upper-cased: "peq" is expected as "PEQ" and "Modal" as
  // "MODAL".
  const char* word;
  int line = 1;
  // True for a shelf whose Fc the line gives as the corner, as with "LS 6dB" and "HS 12dB".
  bool corner = false;
};

// One expected skipped line: its 1-based line, its reason and a piece that its detail must
// contain.
struct WantSkip {
  int line;
  R reason;
  const char* detailPart;  // nullptr: any detail; "": none
};

// Frequency is compared to one part in 1e9 of the expected value and gain to 1e-9 dB; Q gets 1e-4
// because Q derived from bandwidth is written here to five decimals, such as 1.41421.
void ExpectFilter(const FileFilter& got, const Want& want) {
  EXPECT_EQ(got.type, want.type);
  EXPECT_EQ(got.on, want.on);
  EXPECT_NEAR(got.hz, want.hz, 1e-9 * want.hz);
  EXPECT_NEAR(got.gainDb, want.gain, 1e-9);
  EXPECT_EQ(got.width, want.width);
  // A filter given no width in the file has no Q worth checking.
  if (want.width != W::None) {
    EXPECT_NEAR(got.q, want.q, 1e-4);
  }
  EXPECT_EQ(got.typeWord, want.word);
  EXPECT_EQ(got.line, want.line);
  EXPECT_EQ(got.corner, want.corner);
}

void ExpectFilters(const FilterFile& file, const std::vector<Want>& want) {
  // ASSERT returns from this helper, not from the test, so a size mismatch stops the per-filter
  // checks before they index past the result.
  ASSERT_EQ(file.filters.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("filter " + std::to_string(i));
    ExpectFilter(file.filters[i], want[i]);
  }
}

void ExpectSkips(const FilterFile& file, const std::vector<WantSkip>& want) {
  // As in ExpectFilters, a count mismatch ends this helper before any indexing.
  ASSERT_EQ(file.skipped.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The trace carries the skipped text and its detail, so a failure shows which line went wrong.
    SCOPED_TRACE("skipped " + std::to_string(i) + ": " + file.skipped[i].text + " / " +
                 file.skipped[i].detail);
    EXPECT_EQ(file.skipped[i].line, want[i].line);
    EXPECT_EQ(file.skipped[i].reason, want[i].reason);
    // A null detailPart accepts any detail, an empty one demands no detail, and otherwise the
    // detail must contain it.
    if (want[i].detailPart == nullptr) continue;
    if (*want[i].detailPart == '\0') {
      EXPECT_EQ(file.skipped[i].detail, "");
    } else {
      EXPECT_NE(file.skipped[i].detail.find(want[i].detailPart), std::string::npos);
    }
  }
}

// Valid UTF-8 without control characters, by Qt's decoder rather than the parser's own.
bool ShowableText(const std::string& text) {
  const QByteArray bytes = QByteArray::fromStdString(text);
  // Qt replaces malformed UTF-8 when decoding, so the bytes survive a decode and re-encode only if
  // they were valid to begin with.
  if (QString::fromUtf8(bytes).toUtf8() != bytes) return false;
  for (unsigned char c : text) {
    // Bytes below 0x20 and DEL are refused after the UTF-8 check.
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// One parse row; a preamp left empty means the row does not check the preamp, not that the text
// has none.
struct ParseCase {
  const char* name;
  std::string text;
  std::vector<Want> filters;
  std::vector<WantSkip> skips;
  std::optional<double> preamp = std::nullopt;
};

TEST(FilterFileParse, ReadsEachFormAndNamesWhatItSkips) {
  // Worked values: N octaves of bandwidth give Q = sqrt(2^N) / (2^N - 1), so 1 octave gives
  // 1.41421, 2 give 2/3 and a third of an octave 4.31847. A shelf slope in dB gives S = dB / 12,
  // so 6dB, 12dB, 9dB and 3dB give 0.5, 1.0, 0.75 and 0.25. Preamps sum, so -0.45 + 2.1 = 1.65,
  // and a line whose sum would overflow is left out, leaving 1e308 - 1.
  const std::vector<ParseCase> cases = {
      {"numbered line",
       "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 2",
       {{T::Peak, true, 100, -3, 2, W::Q, "PK"}},
       {}},
      {"no number, spaces before the colon, tabs, lower case",
       "Filter: ON PK Fc 1000 Hz Gain 3.5 dB Q 0.7\nFilter  12 : ON PK Fc 50 Hz Gain 1 dB Q 1\n"
       "filter\t3:\ton\tpeq\tfc\t60\thz\tgain\t+2\tdb\tq\t4",
       {{T::Peak, true, 1000, 3.5, 0.7, W::Q, "PK", 1},
        {T::Peak, true, 50, 1, 1, W::Q, "PK", 2},
        {T::Peak, true, 60, 2, 4, W::Q, "PEQ", 3}},
       {}},
      {"OFF keeps the values",
       "Filter 3: OFF LSC Fc 80 Hz Gain 4 dB Q 0.71",
       {{T::LowShelf, false, 80, 4, 0.71, W::Q, "LSC"}},
       {}},
      {"every type word",
       "Filter: ON Modal Fc 45 Hz Gain -10 dB Q 8\n"
       "Filter: ON LS Fc 100 Hz Gain 3 dB\n"
       "Filter: ON HS Fc 9000 Hz Gain -2 dB Q 0.9\n"
       "Filter: ON HSC Fc 10000 Hz Gain -1 dB\n"
       "Filter: ON NO Fc 60 Hz Gain -30 dB Q 30\n"
       "Filter: ON NO Fc 50 Hz\n"
       "Filter: ON HP Fc 20 Hz\n"
       "Filter: ON HP Fc 25 Hz Q 0.5\n"
       "Filter: ON HPQ Fc 30 Hz Q 0.7\n"
       "Filter: ON LP Fc 18000 Hz\n"
       "Filter: ON LPQ Fc 16000 Hz Q 1.2\n",
       {{T::Peak, true, 45, -10, 8, W::Q, "MODAL", 1},
        {T::LowShelf, true, 100, 3, 0, W::None, "LS", 2},
        {T::HighShelf, true, 9000, -2, 0.9, W::Q, "HS", 3},
        {T::HighShelf, true, 10000, -1, 0, W::None, "HSC", 4},
        // A notch has no gain, whatever the line says.
        {T::Notch, true, 60, 0, 30, W::Q, "NO", 5},
        {T::Notch, true, 50, 0, 0, W::None, "NO", 6},
        {T::HighPass, true, 20, 0, 0, W::None, "HP", 7},
        {T::HighPass, true, 25, 0, 0.5, W::Q, "HP", 8},
        {T::HighPass, true, 30, 0, 0.7, W::Q, "HPQ", 9},
        {T::LowPass, true, 18000, 0, 0, W::None, "LP", 10},
        {T::LowPass, true, 16000, 0, 1.2, W::Q, "LPQ", 11}},
       {}},
      {"bandwidth in octaves",
       "Filter: ON PK Fc 100 Hz Gain 1 dB BW Oct 1\nFilter: ON PK Fc 100 Hz Gain 1 dB BW Oct 2\n"
       "Filter: ON PK Fc 100 Hz Gain 1 dB BW Oct 0,3333333",
       {{T::Peak, true, 100, 1, 1.41421, W::Bandwidth, "PK", 1},
        {T::Peak, true, 100, 1, 0.66667, W::Bandwidth, "PK", 2},
        {T::Peak, true, 100, 1, 4.31847, W::Bandwidth, "PK", 3}},
       {}},
      {"decimal commas",
       "Filter 1: ON PK Fc 50,0 Hz Gain -2,5 dB Q 1,41",
       {{T::Peak, true, 50, -2.5, 1.41, W::Q, "PK"}},
       {}},
      {"thousands marks in a frequency only",
       "Filter: ON PK Fc 8.000 Hz Gain 1.000 dB Q 1.000\n"
       "Filter: ON PK Fc 1,000 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 1.234,5 Hz Gain -1.234,5 dB Q 1\n"
       "Filter: ON PK Fc 12,500.25 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 1.000.000 Hz Gain 1 dB Q 1\n",
       {{T::Peak, true, 8000, 1, 1, W::Q, "PK", 1},
        {T::Peak, true, 1000, 1, 1, W::Q, "PK", 2},
        {T::Peak, true, 1234.5, -1234.5, 1, W::Q, "PK", 3},
        {T::Peak, true, 12500.25, 1, 1, W::Q, "PK", 4},
        {T::Peak, true, 1000000, 1, 1, W::Q, "PK", 5}},
       {}},
      {"decimals that only look like thousands",
       "Filter: ON PK Fc 100.0 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 0.500 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 12345.000 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 8.000 kHz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 1.5e3 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 1.234e3 Hz Gain 1 dB Q 1\n",
       {{T::Peak, true, 100, 1, 1, W::Q, "PK", 1},
        {T::Peak, true, 0.5, 1, 1, W::Q, "PK", 2},
        {T::Peak, true, 12345, 1, 1, W::Q, "PK", 3},
        {T::Peak, true, 8000, 1, 1, W::Q, "PK", 4},
        {T::Peak, true, 1500, 1, 1, W::Q, "PK", 5},
        {T::Peak, true, 1234, 1, 1, W::Q, "PK", 6}},
       {}},
      {"no-break spaces group thousands",
       "Filter: ON PK Fc 1\xC2\xA0"
       "000 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 12\xA0"
       "500 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 2\xE2\x80\xAF"
       "000,5 Hz Gain 1 dB Q 1\n"
       // Between a number and its unit it is only a space.
       "Filter: ON PK Fc 440\xC2\xA0Hz\xC2\xA0Gain\xC2\xA0\xE2\x88\x92"
       "3\xC2\xA0"
       "dB Q 1\n",
       {{T::Peak, true, 1000, 1, 1, W::Q, "PK", 1},
        {T::Peak, true, 12500, 1, 1, W::Q, "PK", 2},
        {T::Peak, true, 2000.5, 1, 1, W::Q, "PK", 3},
        {T::Peak, true, 440, -3, 1, W::Q, "PK", 4}},
       {}},
      {"units glued or with a stray space",
       "Filter: ON PK Fc 100H z Gain -3 d B Q 2\nFilter: ON PK Fc 100Hz Gain -3dB Q 2\n"
       "Filter: ON PK Fc 100 Hz Gain -3 dB Q 2\n",
       {{T::Peak, true, 100, -3, 2, W::Q, "PK", 1},
        {T::Peak, true, 100, -3, 2, W::Q, "PK", 2},
        {T::Peak, true, 100, -3, 2, W::Q, "PK", 3}},
       {}},
      {"trailing words and a byte order mark",
       "\xEF\xBB\xBF"
       "Filter 5: ON  Modal  Fc  45.0 Hz  Gain -10.0 dB  Q  8.00  T60 target  100 ms",
       {{T::Peak, true, 45, -10, 8, W::Q, "MODAL"}},
       {}},
      // The equaliser that defines the lines adds its preamps up.
      {"preamps add up", "Preamp: +6 dB\nPreamp: 16 dB\nPreamp: 20 dB\n", {}, {}, 42.0},
      {"preamps add up, a bad one left out",
       "Preamp: -0.45 dB\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\nPreamp: loud\nPreamp: +2.1 dB\n",
       {{T::Peak, true, 100, 1, 1, W::Q, "PK", 2}},
       {{3, R::BadValue, "Preamp is not a number: 'loud'"}},
       1.65},
      {"preamps that add up beyond any number",
       "Preamp: 1e308 dB\nPreamp: 1e308 dB\nPreamp: -1 dB\n",
       {},
       {{2, R::BadValue, "add up beyond any number"}},
       1e308 - 1.0},
      // Text has no folder: only ReadFilterFile follows an Include.
      {"Include without a file to read from",
       "Include: headphones.txt\nInclude:\n",
       {},
       {{1, R::NotIncluded, "not followed"}, {2, R::NotIncluded, "not followed"}}},
      // Fc of "LS 6dB" and "HS 12dB" is the corner, of "LSC 9dB" the centre; the slope is S.
      {"shelves by their slope",
       "Filter 1: ON LS 6dB Fc 100 Hz Gain 5 dB\n"
       "Filter 2: ON LS 12dB Fc 80 Hz Gain -8 dB\n"
       "Filter 3: ON HS 6dB Fc 6000 Hz Gain -3 dB\n"
       "Filter 4: OFF HS 12dB Fc 9000 Hz Gain 2.5 dB\n"
       "Filter 5: ON LSC 9dB Fc 120 Hz Gain 4 dB\n"
       "Filter 6: ON hsc 3 dB Fc 8 kHz Gain -1 dB\n",
       {{T::LowShelf, true, 100, 5, 0.5, W::Slope, "LS", 1, true},
        {T::LowShelf, true, 80, -8, 1.0, W::Slope, "LS", 2, true},
        {T::HighShelf, true, 6000, -3, 0.5, W::Slope, "HS", 3, true},
        {T::HighShelf, false, 9000, 2.5, 1.0, W::Slope, "HS", 4, true},
        {T::LowShelf, true, 120, 4, 0.75, W::Slope, "LSC", 5},
        {T::HighShelf, true, 8000, -1, 0.25, W::Slope, "HSC", 6}},
       {}},
      {"slopes that are no shelf the lines define",
       "Filter: ON LS 9dB Fc 100 Hz Gain 3 dB\nFilter: ON LSC 24dB Fc 100 Hz Gain 3 dB\n"
       "Filter: ON HSC 6dB Fc 100 Hz Gain 3 dB Q 0.7\nFilter: ON LSC 12 Fc 100 Hz Gain 3 dB\n"
       "Filter: ON LSC 0dB Fc 100 Hz Gain 3 dB\nFilter: ON LS 6dB Fc 100 Hz\n",
       {},
       {{1, R::Unsupported, "only for 6dB and 12dB"},
        {2, R::Unsupported, "steeper than 12dB"},
        {3, R::BadValue, "both a slope and Q"},
        {4, R::BadValue, "slope without dB"},
        {5, R::BadValue, "slope must be above 0"},
        {6, R::BadValue, "LS without Gain"}}},
      // A measurement program's formatted-text table: number, enabled, control, type, Fc,
      // gain, Q and the bandwidth in Hz (a decay time for Modal).
      {"formatted-text table rows",
       "Number Enabled Control Type Frequency(Hz) Gain(dB) Q BW/60\n"
       "1 True Auto PK 52.00 -7.80 3.760 13.83\n"
       "2 False Manual PK 120.0 3.00 2.000 60.00\n"
       "3 True Auto None\n"
       "4 True Manual LS 80.00 3.00\n"
       "5 True Manual HS 12dB 8000 -2.00\n"
       "6 True Auto Modal 45.00 -10.00 8.000 100.0\n"
       "7\tTrue\tManual\tNO\t60,00\t0,00\t30,00\n"
       "8 True HP 25.00\n"
       "9 True Auto PK 52.00 -7.80\n"
       "10 True Auto BP 1000 0.00 2.000\n"
       "11 Yes Auto PK 52.00 -7.80 3.760\n"
       "12 True Auto PK 52.00 loud 3.760\n",
       {{T::Peak, true, 52, -7.8, 3.76, W::Q, "PK", 2},
        {T::Peak, false, 120, 3, 2, W::Q, "PK", 3},
        {T::LowShelf, true, 80, 3, 0, W::None, "LS", 5},
        {T::HighShelf, true, 8000, -2, 1.0, W::Slope, "HS", 6, true},
        {T::Peak, true, 45, -10, 8, W::Q, "MODAL", 7},
        {T::Notch, true, 60, 0, 30, W::Q, "NO", 8},
        {T::HighPass, true, 25, 0, 0, W::None, "HP", 9}},
       {{1, R::NotAFilter, ""},
        {4, R::EmptySlot, ""},
        {10, R::BadValue, "PK without Q"},
        {11, R::Unsupported, "BP:"},
        {12, R::NotAFilter, ""},
        {13, R::BadValue, "Gain is not a number: 'loud'"}}},
      {"empty slots, comments, header lines and blank lines",
       "Filter Settings file\n\n# a comment\nFilter  2: ON  None\nFilter 3: OFF none\n"
       "Dated: 14 Dec 2026 10:38:19\nEqualiser: Generic\nNotes:\n  \t \n Sofa centre\n",
       {},
       {{1, R::NotAFilter, ""},
        {3, R::Comment, ""},
        {4, R::EmptySlot, ""},
        {5, R::EmptySlot, ""},
        {6, R::NotAFilter, ""},
        {7, R::NotAFilter, ""},
        {8, R::NotAFilter, ""},
        {10, R::NotAFilter, ""}}},
      {"commands and types the processor cannot do",
       "Channel: L\nCopy: L=R\nDelay: 3 ms\nGraphicEQ: 20 -3; 100 0\nConvolution: room.wav\n"
       "Filter: ON BP Fc 1000 Hz BW Oct 1\nFilter: ON AP Fc 1000 Hz Q 1\n"
       "Filter: ON IIR Order 2 Coefficients 1 2 3\nFilter: ON BWLP Fc 100 Hz\n",
       {},
       {{1, R::Unsupported, "Channel: channel selection is not supported"},
        {2, R::Unsupported, "Copy:"},
        {3, R::Unsupported, "Delay:"},
        {4, R::Unsupported, "GraphicEQ:"},
        {5, R::Unsupported, "Convolution:"},
        {6, R::Unsupported, "BP: band-pass filters are not supported"},
        {7, R::Unsupported, "AP:"},
        {8, R::Unsupported, "IIR:"},
        {9, R::Unsupported, "BWLP"}}},
      {"unknown commands",
       "Device: Speakers\nEval: a = 1\nStage: post-mix\n",
       {},
       {{1, R::UnknownCommand, "Device"},
        {2, R::UnknownCommand, "Eval"},
        {3, R::UnknownCommand, "Stage"}}},
      {"missing values",
       "Filter: ON PK Fc 100 Hz Gain -3 dB\nFilter: ON PK Fc 100 Hz Q 2\n"
       "Filter: ON LSC Fc 100 Hz\nFilter: ON PK Gain 3 dB Q 2\nFilter: ON HPQ Fc 100 Hz\n"
       "Filter: ON NO Gain -3 dB\nFilter: ON PK Fc Gain 3 dB Q 1\nFilter: ON PK Fc 100 Hz Gain\n"
       "Filter 1: PK Fc 100 Hz Gain -3 dB Q 2\nFilter 1: ON\n",
       {},
       {{1, R::BadValue, "PK without Q"},
        {2, R::BadValue, "PK without Gain"},
        {3, R::BadValue, "LSC without Gain"},
        {4, R::BadValue, "PK without Fc"},
        {5, R::BadValue, "HPQ without Q"},
        {6, R::BadValue, "NO without Fc"},
        {7, R::BadValue, "Fc is not a number: 'Gain'"},
        {8, R::BadValue, "Gain without a value"},
        {9, R::BadValue, "no ON or OFF"},
        {10, R::BadValue, "no filter type"}}},
      {"unreadable numbers",
       "Filter: ON PK Fc abc Hz Gain 1 dB Q 1\nFilter: ON PK Fc 100 Hz Gain 1e999 dB Q 1\n"
       "Filter: ON PK Fc 100 Hz Gain 1 dB Q nan\nFilter: ON PK Fc inf Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 100abc Hz Gain 1 dB Q 1\nFilter: ON PK Fc 100 Hz Gain 1e dB Q 1\n"
       "Filter: ON PK Fc 1.2.3 Hz Gain 1 dB Q 1\nFilter: ON PK Fc 100 Hz Gain 1.000.000 dB Q 1\n"
       "Filter: ON PK Fc 1.2,3 Hz Gain 1 dB Q 1\nFilter: ON PK Fc 1e306 kHz Gain 1 dB Q 1\n",
       {},
       {{1, R::BadValue, "Fc is not a number: 'abc'"},
        {2, R::BadValue, "Gain is out of range: '1e999'"},
        {3, R::BadValue, "Q is not a number: 'nan'"},
        {4, R::BadValue, "Fc is not a number: 'inf'"},
        {5, R::BadValue, "Fc is not a number: '100abc'"},
        {6, R::BadValue, "Gain is not a number: '1e'"},
        {7, R::BadValue, "Fc is not a number"},
        {8, R::BadValue, "Gain is not a number"},
        {9, R::BadValue, "Fc is not a number"},
        {10, R::BadValue, "Fc is out of range"}}},
      {"values out of their range",
       "Filter: ON PK Fc 0 Hz Gain 1 dB Q 1\nFilter: ON PK Fc -100 Hz Gain 1 dB Q 1\n"
       "Filter: ON PK Fc 100 Hz Gain 1 dB Q 0\nFilter: ON PK Fc 100 Hz Gain 1 dB Q -2\n"
       "Filter: ON PK Fc 100 Hz Gain 1 dB BW Oct 0\nFilter: ON PK Fc 100 Hz Gain 1 dB BW Oct -1\n"
       "Filter: ON PK Fc 100 Hz Gain 1 dB BW Oct 5000\nFilter: ON PK Fc 100 Hz Gain 1 dB BW 2\n",
       {},
       {{1, R::BadValue, "Fc must be above 0 Hz"},
        {2, R::BadValue, "Fc must be above 0 Hz"},
        {3, R::BadValue, "Q must be above 0"},
        {4, R::BadValue, "Q must be above 0"},
        {5, R::BadValue, "BW Oct must be above 0"},
        {6, R::BadValue, "BW Oct must be above 0"},
        {7, R::BadValue, "BW Oct is out of range: '5000'"},
        {8, R::BadValue, "BW without Oct"}}},
  };
  // Each case's text is parsed alone, so its line numbers start at 1; the preamp tolerance scales
  // with the expected value, so it fits 42 and 1e308 alike.
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FilterFile file = ParseFilterFile(c.text);
    ExpectFilters(file, c.filters);
    ExpectSkips(file, c.skips);
    if (c.preamp) {
      ASSERT_TRUE(file.preampDb);
      EXPECT_NEAR(*file.preampDb, *c.preamp, 1e-9 * std::abs(*c.preamp));
    }
  }
  // A text without a Preamp line leaves preampDb empty rather than 0 dB.
  EXPECT_FALSE(ParseFilterFile("Filter: ON PK Fc 100 Hz Gain 1 dB Q 1").preampDb);
}

TEST(FilterFileParse, RoomMeasurementExport) {
  const std::string text =
      "Filter Settings file\r\n"
      "\r\n"
      "Acoustic Survey V3.02\r\n"
      "Dated: 14-Dec-2026 10:38:19\r\n"
      "\r\n"
      "Notes:\r\n"
      "\r\n"
      "Equaliser: Generic\r\n"
      "Sofa centre Dec 14\r\n"
      "Filter  1: ON  PK       Fc   63.50 Hz  Gain  -5.70 dB  Q  4.210\r\n"
      "Filter  2: ON  None\r\n"
      "Filter  3: ON  PK       Fc   112.0 Hz  Gain  -8.20 dB  Q  6.000\r\n"
      "Filter  4: ON  None\r\n"
      "Filter  5: ON  Modal    Fc   45.00 Hz  Gain -10.00 dB  Q  8.000  T60 target  100 ms\r\n"
      "Filter  6: ON  LS       Fc   80.00 Hz  Gain   3.00 dB\r\n"
      "Filter  7: ON  HS       Fc   8000 Hz   Gain  -2.00 dB\r\n"
      "Filter  8: OFF PK       Fc   2500 Hz   Gain   1.50 dB  Q  1.000\r\n"
      "Filter  9: ON  None\r\n"
      "Filter 10: ON  None\r\n";
  const FilterFile file = ParseFilterFile(text);
  ExpectFilters(file, {{T::Peak, true, 63.5, -5.7, 4.21, W::Q, "PK", 10},
                       {T::Peak, true, 112, -8.2, 6, W::Q, "PK", 12},
                       {T::Peak, true, 45, -10, 8, W::Q, "MODAL", 14},
                       {T::LowShelf, true, 80, 3, 0, W::None, "LS", 15},
                       {T::HighShelf, true, 8000, -2, 0, W::None, "HS", 16},
                       {T::Peak, false, 2500, 1.5, 1, W::Q, "PK", 17}});
  // Slots written as None are listed as empty slots, after the header lines that are not filters.
  ExpectSkips(file, {{1, R::NotAFilter, ""},
                     {3, R::NotAFilter, ""},
                     {4, R::NotAFilter, ""},
                     {6, R::NotAFilter, ""},
                     {8, R::NotAFilter, ""},
                     {9, R::NotAFilter, ""},
                     {11, R::EmptySlot, ""},
                     {13, R::EmptySlot, ""},
                     {18, R::EmptySlot, ""},
                     {19, R::EmptySlot, ""}});
  // Listed text keeps the line's inner spacing, as the two spaces after Filter show, and none of
  // the CR.
  EXPECT_EQ(file.skipped[0].text, "Filter Settings file");
  EXPECT_EQ(file.skipped[6].text, "Filter  2: ON  None");
  EXPECT_FALSE(file.preampDb);
}

// A list in headphone-correction style: a preamp, then numbered filters, with every line
// understood.
TEST(FilterFileParse, HeadphoneCorrectionList) {
  const std::string text =
      "Preamp: -6.4 dB\n"
      "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.70\n"
      "Filter 2: ON PK Fc 163 Hz Gain -3.1 dB Q 0.46\n"
      "Filter 3: ON PK Fc 1289 Hz Gain 2.6 dB Q 1.82\n"
      "Filter 4: ON PK Fc 2586 Hz Gain -3.4 dB Q 3.08\n"
      "Filter 5: ON PK Fc 3578 Hz Gain 4.7 dB Q 2.99\n"
      "Filter 6: ON PK Fc 5336 Hz Gain -2.0 dB Q 4.09\n"
      "Filter 7: ON PK Fc 6143 Hz Gain 1.8 dB Q 5.62\n"
      "Filter 8: ON PK Fc 7589 Hz Gain -4.3 dB Q 2.14\n"
      "Filter 9: ON PK Fc 19733 Hz Gain -6.0 dB Q 0.38\n"
      "Filter 10: ON HSC Fc 10000 Hz Gain -1.3 dB Q 0.70\n";
  const FilterFile file = ParseFilterFile(text);
  // An exact compare: parsing "-6.4" must give the same double as the literal.
  EXPECT_EQ(file.preampDb, -6.4);
  EXPECT_TRUE(file.skipped.empty());
  ExpectFilters(file, {{T::LowShelf, true, 105, 5.5, 0.7, W::Q, "LSC", 2},
                       {T::Peak, true, 163, -3.1, 0.46, W::Q, "PK", 3},
                       {T::Peak, true, 1289, 2.6, 1.82, W::Q, "PK", 4},
                       {T::Peak, true, 2586, -3.4, 3.08, W::Q, "PK", 5},
                       {T::Peak, true, 3578, 4.7, 2.99, W::Q, "PK", 6},
                       {T::Peak, true, 5336, -2.0, 4.09, W::Q, "PK", 7},
                       {T::Peak, true, 6143, 1.8, 5.62, W::Q, "PK", 8},
                       {T::Peak, true, 7589, -4.3, 2.14, W::Q, "PK", 9},
                       {T::Peak, true, 19733, -6.0, 0.38, W::Q, "PK", 10},
                       {T::HighShelf, true, 10000, -1.3, 0.7, W::Q, "HSC", 11}});
}

// A hand-written configuration that mixes comments, commands, a band-pass filter and an Include;
// only the filters the processor can take are kept, in file order.
TEST(FilterFileParse, HandWrittenEqualiserConfig) {
  const std::string text =
      "# Living room, measured in December\n"
      "Device: Speakers; Line out\n"
      "Preamp: -4 dB\n"
      "Channel: L\n"
      "Filter 1: ON PK Fc 52 Hz Gain -6 dB Q 5\n"
      "Filter 2: OFF PK Fc 120 Hz Gain 2 dB Q 1.2\n"
      "Copy: L=L+R\n"
      "Filter: ON BP Fc 1000 Hz BW Oct 1\n"
      "Filter: ON HSC Fc 9000 Hz Gain -2 dB\n"
      "Filter:\ton\tno\tfc\t60\thz\tq\t30    # mains hum\n"
      "Include: headphones.txt\n"
      "Filter 7: ON PK Fc 300 Hz Gain -2 dB BW Oct 0.5\n";
  const FilterFile file = ParseFilterFile(text);
  EXPECT_EQ(file.preampDb, -4.0);
  ExpectFilters(file, {{T::Peak, true, 52, -6, 5, W::Q, "PK", 5},
                       {T::Peak, false, 120, 2, 1.2, W::Q, "PK", 6},
                       {T::HighShelf, true, 9000, -2, 0, W::None, "HSC", 9},
                       {T::Notch, true, 60, 0, 30, W::Q, "NO", 10},
                       {T::Peak, true, 300, -2, 2.871, W::Bandwidth, "PK", 12}});
  ExpectSkips(file, {{1, R::Comment, ""},
                     {2, R::UnknownCommand, "Device"},
                     {4, R::Unsupported, "Channel:"},
                     {7, R::Unsupported, "Copy:"},
                     {8, R::Unsupported, "BP:"},
                     {11, R::NotIncluded, "Include:"}});
  // The listed text is the whole line, including what follows the semicolon.
  EXPECT_EQ(file.skipped[1].text, "Device: Speakers; Line out");
}

TEST(FilterFileParse, EmptyAndCommentOnlyFiles) {
  // Empty text, blank lines, a lone byte order mark and whitespace alone all parse to nothing, not
  // even a listed line.
  for (const std::string text : {"", "\n\n\r\n", "\xEF\xBB\xBF", "   \t  "}) {
    const FilterFile file = ParseFilterFile(text);
    EXPECT_TRUE(file.filters.empty());
    EXPECT_TRUE(file.skipped.empty());
    EXPECT_FALSE(file.preampDb);
  }
  const FilterFile comments = ParseFilterFile("# one\n\n  # two\n#\n");
  EXPECT_TRUE(comments.filters.empty());
  ExpectSkips(comments, {{1, R::Comment, ""}, {3, R::Comment, ""}, {4, R::Comment, ""}});
  EXPECT_EQ(comments.skipped[1].text, "# two");
}

TEST(FilterFileParse, EveryLineEndingAndUtf16) {
  const std::string lines[] = {"# head", "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1", "",
                               "Filter 2: ON NO Fc 60 Hz"};
  // The same four lines under LF, CRLF and CR-only endings must be numbered alike, the empty third
  // line included.
  for (const std::string eol : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(eol == "\r" ? "CR" : eol == "\n" ? "LF" : "CRLF");
    std::string text;
    for (const std::string& line : lines) text += line + eol;
    const FilterFile file = ParseFilterFile(text);
    ExpectFilters(file, {{T::Peak, true, 100, 1, 1, W::Q, "PK", 2},
                         {T::Notch, true, 60, 0, 0, W::None, "NO", 4}});
    ExpectSkips(file, {{1, R::Comment, ""}});
  }
  // Saved as UTF-16 with a byte order mark, in either byte order.
  const std::string ascii = "Preamp: -2 dB\r\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\r\n";
  // UTF-16 is built by hand by pairing each ASCII byte with a zero byte, low byte first after FF
  // FE and high byte first after FE FF; this works only because the text is ASCII.
  std::string little = "\xFF\xFE";
  std::string big = "\xFE\xFF";
  for (char c : ascii) {
    little += std::string{c, '\0'};
    big += std::string{'\0', c};
  }
  for (const std::string& text : {little, big}) {
    const FilterFile file = ParseFilterFile(text);
    EXPECT_EQ(file.preampDb, -2.0);
    ExpectFilters(file, {{T::Peak, true, 100, 1, 1, W::Q, "PK", 2}});
  }
}

TEST(FilterFileParse, SkippedTextIsShortShowableUtf8) {
  // 119 ASCII bytes plus the two-byte é make 121 bytes, over the 120-byte limit, so the cut falls
  // before é rather than inside it.
  const std::string longLine = std::string(119, 'a') + "\xC3\xA9" + std::string(50, 'b');
  const std::string bad = "bad \xFF\xC3 bytes\x01 and \xED\xA0\x80 a surrogate, \xC2\x85 C1";
  // Three lines: a long one padded with spaces, one of malformed bytes, and a tab-indented comment
  // with a tab inside.
  const FilterFile file = ParseFilterFile("  " + longLine + "  \n" + bad + "\n\t# tab\there\n");
  ASSERT_EQ(file.skipped.size(), 3u);
  // Cut before the two-byte character that would pass 120 bytes.
  EXPECT_EQ(file.skipped[0].text, std::string(119, 'a'));
  // 0xFF and the unfinished 0xC3 give one '?' each, \x01 gives one, the three bytes of the encoded
  // surrogate give three, and the C1 control U+0085 gives one.
  EXPECT_EQ(file.skipped[1].text, "bad ?? bytes? and ??? a surrogate, ? C1");
  // The leading tab is trimmed and the inner tab becomes a space.
  EXPECT_EQ(file.skipped[2].text, "# tab here");
  // A word from the file in a detail is made safe the same way.
  const FilterFile type = ParseFilterFile("Filter: ON P\xFFK\x01 Fc 100 Hz");
  ASSERT_EQ(type.skipped.size(), 1u);
  EXPECT_EQ(type.skipped[0].detail, "P?K?: this filter type is not supported");
}

TEST(FilterFileParse, ListsTwoHundredLinesThenCountsTheRest) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "# comment\n";
  // 250 comments, a Channel command, one filter and a header word make 253 lines, 252 of them
  // skipped.
  text += "Channel: R\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\nheader\n";
  const FilterFile file = ParseFilterFile(text);
  // 200 lines are listed one by one, then one summary entry stands for the other 52.
  ASSERT_EQ(file.skipped.size(), 201u);
  EXPECT_EQ(file.skipped[199].line, 200);
  const SkippedLine& rest = file.skipped[200];
  EXPECT_EQ(rest.line, 201);
  // An unsupported line among the rest is still warned of.
  EXPECT_EQ(rest.reason, R::Unsupported);
  EXPECT_EQ(rest.text, "");
  EXPECT_EQ(rest.detail, "52 more lines not listed (unsupported 1, not a filter 1, comment 50)");
  EXPECT_EQ(file.filters.size(), 1u);
}

// What no program writes must still cost no more than reading it.
TEST(FilterFileParse, HugeLinesAndBinaryGarbage) {
  // 10 MiB, large enough that work growing with the square of the line length would not finish.
  const std::size_t tenMb = 10 * 1024 * 1024;
  struct Huge {
    const char* name;
    std::string text;
    std::size_t filters;
    R reason;
  };
  // One filter line followed by millions of repeated Q keywords; the check on q shows that the
  // last Q given wins.
  std::string repeated = "Filter 1: ON PK Fc 1 Hz Gain 1 dB Q 1";
  while (repeated.size() < tenMb) repeated += " Q 2";
  const std::vector<Huge> huge = {
      {"digits in a number", "Filter 1: ON PK Fc " + std::string(tenMb, '7') + " Hz", 0,
       R::BadValue},
      {"thousands marks",
       "Filter 1: ON PK Fc 1" +
           [&] {
             // A 1 followed by 10 MiB of .000 groups: a frequency made entirely of thousands
             // marks.
             std::string s;
             while (s.size() < tenMb) s += ".000";
             return s;
           }(),
       0, R::BadValue},
      {"one keyword after another", repeated, 1, R::Comment},
      {"a type word", "Filter 1: ON " + std::string(tenMb, 'X'), 0, R::Unsupported},
      {"a command word", std::string(tenMb, 'w') + ":", 0, R::UnknownCommand},
      {"no-break spaces", std::string(tenMb / 2, '\xA0') + "x" + std::string(tenMb / 2, ' '), 0,
       R::NotAFilter},
  };
  for (const Huge& h : huge) {
    SCOPED_TRACE(h.name);
    // Quadratic work on these would run for days: the suite's timeout is the check.
    const FilterFile file = ParseFilterFile(h.text);
    EXPECT_EQ(file.filters.size(), h.filters);
    // Each huge line that yields no filter is listed once, and its text and detail are still cut
    // to 120 bytes.
    if (h.filters == 0) {
      ASSERT_EQ(file.skipped.size(), 1u);
      EXPECT_EQ(file.skipped[0].reason, h.reason);
      EXPECT_LE(file.skipped[0].text.size(), 120u);
      EXPECT_LE(file.skipped[0].detail.size(), 120u);
    } else {
      // The last of the repeated Q values, 2, is the one kept.
      EXPECT_EQ(file.filters[0].q, 2.0);
    }
  }

  // Pseudo-random bytes with NULs, with one good line in the middle.
  std::string garbage;
  // A linear congruential generator with the classic C library constants keeps the byte stream the
  // same on every machine.
  uint32_t seed = 12345;
  for (int i = 0; i < 1 << 20; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The top byte of each step is kept, and a NUL follows every 97th byte.
    garbage += static_cast<char>(seed >> 24);
    if (i % 97 == 0) garbage += '\0';
  }
  // Newlines on both sides make the good line a line of its own wherever the insertion point
  // falls.
  garbage.insert(garbage.size() / 2, "\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n");
  const FilterFile file = ParseFilterFile(garbage);
  ASSERT_EQ(file.filters.size(), 1u);
  EXPECT_EQ(file.filters[0].hz, 100.0);
  // The garbage splits into more than 200 bad lines, so the list is full and ends with the summary
  // entry; every listed text and detail must still be valid, control-free UTF-8.
  ASSERT_EQ(file.skipped.size(), 201u);
  for (const SkippedLine& s : file.skipped) {
    EXPECT_LE(s.text.size(), 120u);
    EXPECT_TRUE(ShowableText(s.text)) << s.text;
    EXPECT_TRUE(ShowableText(s.detail)) << s.detail;
  }
}

// Builds a FileFilter from the fields the writer uses; line, corner and the type word stay at
// their defaults.
FileFilter Make(T type, bool on, double hz, double gain, double q, W width) {
  FileFilter f;
  f.type = type;
  f.on = on;
  f.hz = hz;
  f.gainDb = gain;
  f.q = q;
  f.width = width;
  return f;
}

TEST(FilterFileWrite, WritesTheLinesItReads) {
  std::vector<FileFilter> filters = {
      Make(T::Peak, true, 1000, -3, 1.41, W::Q),
      Make(T::Peak, false, 19.93, 12, 0.25, W::Q),
      Make(T::LowShelf, true, 8000, 3.5, 0, W::None),
      Make(T::HighShelf, true, 1234.5678, -0.04, 0.7071, W::Bandwidth),
      Make(T::Notch, true, 60, -30, 30, W::Q),
      Make(T::HighPass, true, 20, 0, 0, W::None),
      Make(T::LowPass, true, 20137, 0, 0.707, W::Q),
      Make(T::LowShelf, true, 100, 5, 0.5, W::Slope),
      Make(T::HighShelf, false, 8000, -2, 1.0, W::Slope),
      Make(T::LowShelf, true, 120, 4, 0.75, W::Slope),
  };
  // Only the corner flags choose LS and HS with a slope: filter 10 has a slope but no corner and
  // is written "LSC 9dB".
  filters[7].corner = true;
  filters[8].corner = true;
  // Each header string becomes a '#' line, an empty one a bare '#', and an embedded newline splits
  // a string into two lines.
  EXPECT_EQ(WriteFilterFile(filters, -6.45, {"Vemora filters", "", "two\nlines"}),
            "# Vemora filters\n"
            "#\n"
            "# two\n"
            "# lines\n"
            "Preamp: -6.5 dB\n"
            "Filter 1: ON PK Fc 1000 Hz Gain -3.0 dB Q 1.410\n"
            "Filter 2: OFF PK Fc 19.93 Hz Gain 12.0 dB Q 0.250\n"
            "Filter 3: ON LSC Fc 8000 Hz Gain 3.5 dB\n"
            "Filter 4: ON HSC Fc 1234.57 Hz Gain 0.0 dB Q 0.707\n"
            "Filter 5: ON NO Fc 60 Hz Q 30.000\n"
            "Filter 6: ON HP Fc 20 Hz\n"
            "Filter 7: ON LPQ Fc 20137 Hz Q 0.707\n"
            "Filter 8: ON LS 6dB Fc 100 Hz Gain 5.0 dB\n"
            "Filter 9: OFF HS 12dB Fc 8000 Hz Gain -2.0 dB\n"
            "Filter 10: ON LSC 9dB Fc 120 Hz Gain 4.0 dB\n");
  // No filters, no preamp and no header give empty text.
  EXPECT_EQ(WriteFilterFile({}), "");
}

TEST(FilterFileWrite, ReadsBackWhatItWrote) {
  // Rows at the edges of the writer's rounding: 999.996 and 1000.004 Hz, 8000 and 12345.675, which
  // must not read back through the thousands-mark rule, and values below 1 Hz and Q below 0.1 that
  // need more than the usual decimals.
  const std::vector<FileFilter> filters = {
      Make(T::Peak, true, 19.93, -12.0, 0.25, W::Q),
      Make(T::Peak, true, 20137, 12.0, 102, W::Q),
      Make(T::Peak, false, 1000, -3.3, 4.318, W::Bandwidth),
      Make(T::Peak, true, 999.996, 0.05, 1.0, W::Q),
      Make(T::Peak, true, 1000.004, 1, 1, W::Q),
      Make(T::Peak, true, 8000, 1, 1, W::Q),
      Make(T::Peak, true, 12345.675, 1, 1, W::Q),
      Make(T::Peak, true, 100.005, 1, 1, W::Q),
      Make(T::Peak, true, 0.5, 1, 0.01, W::Q),
      Make(T::Peak, true, 1e-7, 1, 1e-9, W::Q),
      Make(T::LowShelf, true, 105, 5.5, 0.7, W::Q),
      Make(T::LowShelf, false, 80, -12.0, 0, W::None),
      Make(T::HighShelf, true, 10000, -1.3, 0, W::None),
      Make(T::Notch, true, 60, 0, 30, W::Q),
      Make(T::Notch, false, 50, 0, 0, W::None),
      Make(T::HighPass, true, 20, 0, 0, W::None),
      Make(T::HighPass, true, 80, 0, 0.5, W::Q),
      Make(T::LowPass, true, 20000, 0, 0.707, W::Q),
      Make(T::LowPass, false, 12000, 0, 0, W::None),
  };
  const std::string written = WriteFilterFile(filters, -6.4, {"header"});
  const FilterFile back = ParseFilterFile(written);
  EXPECT_EQ(back.preampDb, -6.4);
  // The header comment is the only line the read-back lists.
  ExpectSkips(back, {{1, R::Comment, ""}});
  ASSERT_EQ(back.filters.size(), filters.size()) << written;
  for (std::size_t i = 0; i < filters.size(); ++i) {
    const FileFilter& a = filters[i];
    const FileFilter& b = back.filters[i];
    SCOPED_TRACE("filter " + std::to_string(i + 1));
    EXPECT_EQ(b.type, a.type);
    EXPECT_EQ(b.on, a.on);
    // Tolerances follow the written precision: 0.005 Hz for two decimals, 0.05 dB for one and
    // 0.0005 for Q's three; tiny frequencies and Q must come back to one part in 1e12.
    EXPECT_NEAR(b.hz, a.hz, a.hz < 1 ? 1e-12 * a.hz : 0.005 + 1e-9);
    // 1e-7 Hz must not round to 0, which the parser refuses as not above 0 Hz.
    EXPECT_GT(b.hz, 0.0);
    EXPECT_NEAR(b.gainDb, a.gainDb, 0.05 + 1e-9);
    // A bandwidth width reads back as Q, so only whether a width exists is compared.
    EXPECT_EQ(b.width == W::None, a.width == W::None);
    if (a.width != W::None) {
      EXPECT_NEAR(b.q, a.q, a.q < 0.1 ? 1e-12 * a.q : 0.0005 + 1e-9);
    }
  }
}

TEST(FilterFileWrite, IgnoresTheLocale) {
  // setlocale may reuse the buffer it returns, so the name is copied before the next call.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  // The first of these locales that is installed is used; the assertion below confirms its decimal
  // comma.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      found = name;
      break;
    }
  }
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  const std::string written =
      WriteFilterFile({Make(T::Peak, true, 1234.5, -3.5, 1.41, W::Q)}, -6.4);
  const FilterFile back = ParseFilterFile("Filter: ON PK Fc 100.5 Hz Gain -3.5 dB Q 0.7");
  // The locale is put back right after the two calls that need it, before the checks.
  std::setlocale(LC_ALL, before.c_str());
  // Written with '.' despite the comma locale, and the parser read "100.5" the same way.
  EXPECT_EQ(written, "Preamp: -6.4 dB\nFilter 1: ON PK Fc 1234.5 Hz Gain -3.5 dB Q 1.410\n");
  ExpectFilters(back, {{T::Peak, true, 100.5, -3.5, 0.7, W::Q, "PK"}});
}

TEST(FilterFileRead, ReadsOnlyARegularFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("list.txt").toStdString();
  // out starts with a filter and a preamp so that each failed read can show it clears them.
  FilterFile out;
  out.filters.push_back(FileFilter{});
  out.preampDb = 1.0;

  FileResult missing = ReadFilterFile(path, out);
  EXPECT_EQ(missing.problem, FileProblem::Missing);
  EXPECT_TRUE(out.filters.empty());
  EXPECT_FALSE(out.preampDb);

  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
  // Refilled so the folder case shows the clearing on its own.
  out.filters.push_back(FileFilter{});
  const FileResult folder = ReadFilterFile(dir.filePath("folder.txt").toStdString(), out);
  EXPECT_EQ(folder.problem, FileProblem::NotRegularFile);
  EXPECT_TRUE(out.filters.empty());

  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Preamp: -1 dB\r\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\r\n");
  file.close();
  ASSERT_TRUE(ReadFilterFile(path, out).Ok());
  EXPECT_EQ(out.preampDb, -1.0);
  ExpectFilters(out, {{T::Peak, true, 100, 1, 1, W::Q, "PK", 2}});
}

// The QFile closes when it leaves scope, so the bytes are on disk before the caller reads them;
// ASSERT here returns only from this helper.
void WriteText(const QString& path, const std::string& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// An equaliser configuration that includes its filters: each file's lines in place of its
// Include line, the path from the including file's folder, every preamp added, and every file
// that was not read listed with why.
TEST(FilterFileRead, FollowsIncludesFromTheIncludingFilesFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("phones"));
  // config.txt reaches hd600.txt, which reaches room.txt, which tries hd600.txt again; config.txt
  // also names a missing file and itself.
  WriteText(dir.filePath("config.txt"),
            "Preamp: -2 dB\n"
            "Include: phones/hd600.txt\n"
            "Filter 9: ON PK Fc 1000 Hz Gain 1 dB Q 1\n"
            "Include: missing.txt\n"
            "Include: config.txt\n");
  // Saved on Windows: CRLF, a byte order mark and a backslash.
  WriteText(dir.filePath("phones/hd600.txt"),
            "\xEF\xBB\xBFPreamp: -1.5 dB\r\n"
            "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.7\r\n"
            "Include: ..\\room.txt\r\n");
  // room.txt sits in the top folder, so its Include of phones/hd600.txt resolves to the file that
  // is already being read.
  WriteText(dir.filePath("room.txt"),
            "Filter 1: ON NO Fc 50 Hz\n"
            "Include: phones/hd600.txt\n");

  FilterFile file;
  ASSERT_TRUE(ReadFilterFile(dir.filePath("config.txt").toStdString(), file).Ok());
  ExpectFilters(file, {{T::LowShelf, true, 105, 5.5, 0.7, W::Q, "LSC", 2},
                       {T::Notch, true, 50, 0, 0, W::None, "NO", 1},
                       {T::Peak, true, 1000, 1, 1, W::Q, "PK", 3}});
  // source numbers the files in the order they were opened: 0 the list itself, 1 hd600.txt, 2
  // room.txt.
  EXPECT_EQ(file.filters[0].source, 1);
  EXPECT_EQ(file.filters[1].source, 2);
  EXPECT_EQ(file.filters[2].source, 0);
  ASSERT_TRUE(file.preampDb);
  // -2 from config.txt plus -1.5 from hd600.txt.
  EXPECT_NEAR(*file.preampDb, -3.5, 1e-12);

  // Only files actually read are in included; the missing one and both cycles are not.
  ASSERT_EQ(file.included.size(), 2u);
  EXPECT_EQ(file.included[0].name, "phones/hd600.txt");
  EXPECT_EQ(file.included[0].path, dir.filePath("phones/hd600.txt").toStdString());
  EXPECT_EQ(file.included[0].source, 0);
  EXPECT_EQ(file.included[0].line, 2);
  EXPECT_EQ(file.included[1].name, "room.txt");
  EXPECT_EQ(file.included[1].source, 1);
  EXPECT_EQ(file.included[1].line, 3);
  // SourceName gives an included file's name, and an empty name for the list itself.
  EXPECT_EQ(SourceName(file, 2), "room.txt");
  EXPECT_EQ(SourceName(file, 0), "");

  // room.txt including hd600.txt again, which is being read, and the list itself are cycles.
  ExpectSkips(file, {{2, R::NotIncluded, "'phones/hd600.txt': the file is already being read"},
                     {4, R::NotIncluded, "'missing.txt': no such file"},
                     {5, R::NotIncluded, "'config.txt': the file is already being read"}});
  // The first cycle was met while reading room.txt, and the missing file was named in config.txt.
  EXPECT_EQ(file.skipped[0].source, 2);
  EXPECT_EQ(file.skipped[1].source, 0);
}

TEST(FilterFileRead, IncludesStopAtTheirLimits) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A chain of files each including the next: kMaxIncludeDepth of them are read.
  for (int i = 0; i <= kMaxIncludeDepth + 1; ++i) {
    WriteText(dir.filePath(QString("chain%1.txt").arg(i)),
              "Filter 1: ON PK Fc " + std::to_string(100 + i) +
                  " Hz Gain 1 dB Q 1\nInclude: chain" + std::to_string(i + 1) + ".txt\n");
  }
  FilterFile chain;
  ASSERT_TRUE(ReadFilterFile(dir.filePath("chain0.txt").toStdString(), chain).Ok());
  EXPECT_EQ(chain.filters.size(), static_cast<std::size_t>(kMaxIncludeDepth + 1));
  EXPECT_EQ(chain.included.size(), static_cast<std::size_t>(kMaxIncludeDepth));
  ExpectSkips(chain, {{2, R::NotIncluded, "nested more than 8 deep"}});
  EXPECT_EQ(chain.skipped[0].source, kMaxIncludeDepth);

  // The same file many times is no cycle, but there is a limit to how many a list brings in.
  std::string many;
  WriteText(dir.filePath("leaf.txt"), "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n");
  // kMaxIncludedFiles + 2 Includes of one leaf: the first kMaxIncludedFiles are read and the last
  // two are refused, the last one naming the limit.
  for (int i = 0; i < kMaxIncludedFiles + 2; ++i) many += "Include: leaf.txt\n";
  WriteText(dir.filePath("many.txt"), many);
  FilterFile repeated;
  ASSERT_TRUE(ReadFilterFile(dir.filePath("many.txt").toStdString(), repeated).Ok());
  EXPECT_EQ(repeated.included.size(), static_cast<std::size_t>(kMaxIncludedFiles));
  EXPECT_EQ(repeated.filters.size(), static_cast<std::size_t>(kMaxIncludedFiles));
  ASSERT_EQ(repeated.skipped.size(), 2u);
  EXPECT_EQ(repeated.skipped.back().reason, R::NotIncluded);
  EXPECT_NE(repeated.skipped.back().detail.find("at most 64 files"), std::string::npos);

  // Files that are not there count too: each one is looked for.
  std::string missing;
  // kMaxIncludedFiles + 1 missing names, then the leaf. Every lookup counts, so after
  // kMaxIncludedFiles failures both the next missing name and the leaf are refused by the limit,
  // and nothing is read.
  for (int i = 0; i < kMaxIncludedFiles + 1; ++i) missing += "Include: nothing.txt\n";
  WriteText(dir.filePath("missing.txt"), missing + "Include: leaf.txt\n");
  FilterFile lost;
  ASSERT_TRUE(ReadFilterFile(dir.filePath("missing.txt").toStdString(), lost).Ok());
  EXPECT_TRUE(lost.included.empty());
  ASSERT_EQ(lost.skipped.size(), static_cast<std::size_t>(kMaxIncludedFiles) + 2u);
  EXPECT_NE(lost.skipped[0].detail.find("no such file"), std::string::npos);
  EXPECT_NE(lost.skipped.back().detail.find("at most 64 files"), std::string::npos);

  // What an Include names must be a regular file, as the list itself.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
  // A folder named like a list file is refused, and an Include with only spaces after the colon
  // names no file.
  WriteText(dir.filePath("folder-list.txt"), "Include: folder.txt\nInclude:   \n");
  FilterFile folder;
  ASSERT_TRUE(ReadFilterFile(dir.filePath("folder-list.txt").toStdString(), folder).Ok());
  ExpectSkips(folder, {{1, R::NotIncluded, "'folder.txt': not a regular file"},
                       {2, R::NotIncluded, "no file named"}});
}

}  // namespace
}  // namespace vemora
