#include "presets/measurement_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vemora {
namespace {

using S = PointSkip;

// Every line form a measurement or target file brings, alone after a point so that words
// count as a line out of place rather than a header: the point it gives (nullopt: none), or
// why it is skipped.
struct LineCase {
  const char* line;
  std::optional<double> hz;
  double db;
  std::optional<double> phase;
  S reason;  // when no point
  const char* detailPart;
};

TEST(ParseResponseFile, EveryLineForm) {
  const LineCase cases[] = {
      {"20 85.5", 20, 85.5, std::nullopt, S::Comment, ""},
      {"20.5 85.5 -12.25", 20.5, 85.5, -12.25, S::Comment, ""},
      {"20,5 85,5", 20.5, 85.5, std::nullopt, S::Comment, ""},  // blanks, decimal commas
      {"20,5\t85,5\t10,0", 20.5, 85.5, 10.0, S::Comment, ""},   // tabs, decimal commas
      {"20,5;85,5;-3", 20.5, 85.5, -3.0, S::Comment, ""},       // semicolons
      {"20.5;85.5", 20.5, 85.5, std::nullopt, S::Comment, ""},
      {"20.5,85.5", 20.5, 85.5, std::nullopt, S::Comment, ""},          // CSV
      {"20.5, 85.5, 7", 20.5, 85.5, 7.0, S::Comment, ""},               // CSV with blanks
      {"20,85", 20, 85, std::nullopt, S::Comment, ""},                  // CSV of integers
      {"\"20.5\",\"85.5\"", 20.5, 85.5, std::nullopt, S::Comment, ""},  // quoted fields
      {"  1.2e3   -3.5e-1  ", 1200, -0.35, std::nullopt, S::Comment, ""},
      {"+20 +1", 20, 1, std::nullopt, S::Comment, ""},
      {"20;85;", 20, 85, std::nullopt, S::Comment, ""},          // a trailing separator
      {"1.000,5;85", 1000.5, 85, std::nullopt, S::Comment, ""},  // thousands mark
      {"20 85 phase?", 20, 85, std::nullopt, S::Comment, ""},    // unreadable phase: none
      {"* Measurement data", std::nullopt, 0, std::nullopt, S::Comment, ""},
      {"# comment", std::nullopt, 0, std::nullopt, S::Comment, ""},
      {"// comment", std::nullopt, 0, std::nullopt, S::Comment, ""},
      {"Freq(Hz) SPL(dB)", std::nullopt, 0, std::nullopt, S::NotAPoint, ""},
      {"20", std::nullopt, 0, std::nullopt, S::MissingLevel, ""},
      {"20 abc", std::nullopt, 0, std::nullopt, S::BadValue, "'abc' is no level"},
      {"20;", std::nullopt, 0, std::nullopt, S::MissingLevel, ""},
      {"20 nan", std::nullopt, 0, std::nullopt, S::BadValue, "'nan' is no level"},
      {"20 1e400", std::nullopt, 0, std::nullopt, S::BadValue, "'1e400' is no level"},
      {"20 5000", std::nullopt, 0, std::nullopt, S::BadValue, "is no level"},
      {"0 85", std::nullopt, 0, std::nullopt, S::BadFrequency, "'0' Hz"},
      {"-20 85", std::nullopt, 0, std::nullopt, S::BadFrequency, "'-20' Hz"},
      {"2e6 85", std::nullopt, 0, std::nullopt, S::BadFrequency, "'2e6' Hz"},
      {"1 85", std::nullopt, 0, std::nullopt, S::Duplicate, ""},  // the first line's 1 Hz
      {"20,5,85,5", 20, 5, 85, S::Comment, ""},                   // CSV: the columns as they come
      {"20..5 85", std::nullopt, 0, std::nullopt, S::NotAPoint, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const ResponseFile file = ParseResponseFile(std::string("1 0\n") + c.line + "\n");
    ASSERT_GE(file.points.size(), 1u);
    if (c.hz) {
      ASSERT_EQ(file.points.size(), 2u);
      ASSERT_TRUE(file.skipped.empty()) << file.skipped[0].detail;
      const ResponsePoint& p = file.points[1];
      EXPECT_DOUBLE_EQ(p.hz, *c.hz);
      EXPECT_DOUBLE_EQ(p.db, c.db);
      EXPECT_EQ(p.phase.has_value(), c.phase.has_value());
      if (c.phase && p.phase) {
        EXPECT_DOUBLE_EQ(*p.phase, *c.phase);
      }
      EXPECT_EQ(p.line, 2);
    } else {
      EXPECT_EQ(file.points.size(), 1u);
      ASSERT_EQ(file.skipped.size(), 1u);
      EXPECT_EQ(file.skipped[0].line, 2);
      EXPECT_EQ(file.skipped[0].reason, c.reason);
      EXPECT_NE(file.skipped[0].detail.find(c.detailPart), std::string::npos)
          << file.skipped[0].detail;
    }
  }
}

// A room-measurement program's export as it saves it, with CRLF line ends.
TEST(ParseResponseFile, RoomMeasurementExport) {
  const ResponseFile file = ParseResponseFile(
      "* Measurement data measured by a room-measurement program\r\n"
      "* Source: USB measurement microphone, 2026-12-01\r\n"
      "* Format: 1/48 octave smoothing\r\n"
      "* Freq(Hz) SPL(dB) Phase(degrees)\r\n"
      "2.000000 62.112 -90.0000\r\n"
      "2.029026 62.451 -89.3330\r\n"
      "\r\n"
      "24000.000 71.008 12.5000\r\n");
  ASSERT_EQ(file.points.size(), 3u);
  EXPECT_DOUBLE_EQ(file.points[1].hz, 2.029026);
  EXPECT_DOUBLE_EQ(file.points[1].db, 62.451);
  EXPECT_DOUBLE_EQ(*file.points[2].phase, 12.5);
  EXPECT_EQ(file.points[2].line, 8);
  ASSERT_EQ(file.skipped.size(), 4u);
  for (const SkippedPoint& s : file.skipped) EXPECT_EQ(s.reason, S::Comment);
  EXPECT_EQ(file.levelColumn, "2");
}

// The headphone database's CSV: the level is its "raw" column wherever it stands, or the one
// asked for by name.
TEST(ParseResponseFile, HeadphoneDatabaseCsv) {
  const std::string csv =
      "frequency,error,raw,smoothed\n"
      "20.00,1.5,-2.25,-2.0\n"
      "20.20,1.4,-2.5,-2.1\n"
      "20.40,1.3,,-2.2\n";
  const ResponseFile raw = ParseResponseFile(csv);
  EXPECT_EQ(raw.levelColumn, "raw");
  ASSERT_EQ(raw.points.size(), 2u);
  EXPECT_DOUBLE_EQ(raw.points[0].db, -2.25);
  EXPECT_FALSE(raw.points[0].phase);  // the third column is no phase here
  ASSERT_EQ(raw.skipped.size(), 2u);
  EXPECT_EQ(raw.skipped[0].reason, S::Header);
  EXPECT_EQ(raw.skipped[1].reason, S::BadValue);  // an empty raw value
  EXPECT_EQ(raw.skipped[1].detail, "an empty level");

  const ResponseFile smoothed = ParseResponseFile(csv, "Smoothed");
  EXPECT_EQ(smoothed.levelColumn, "smoothed");
  ASSERT_EQ(smoothed.points.size(), 3u);
  EXPECT_DOUBLE_EQ(smoothed.points[2].db, -2.2);
  EXPECT_DOUBLE_EQ(ParseResponseFile(csv, "4").points[0].db, -2.0);

  // A column the header does not name gives no point, and says so.
  const ResponseFile missing = ParseResponseFile(csv, "target");
  EXPECT_TRUE(missing.points.empty());
  ASSERT_EQ(missing.skipped.size(), 4u);
  EXPECT_EQ(missing.skipped[1].reason, S::MissingLevel);
  EXPECT_EQ(missing.skipped[1].detail, "no column 'target'");
}

// FRD (frequency, magnitude, phase), a house curve of pairs out of order, a semicolon export
// of a spreadsheet with decimal commas, and UTF-16 from a Windows program.
TEST(ParseResponseFile, OtherKinds) {
  const ResponseFile frd =
      ParseResponseFile("\" FRD file of a tweeter\n10.0000 -20.1 175.2\n20000.0 -1.5 -30.0\n");
  ASSERT_EQ(frd.points.size(), 2u);
  EXPECT_EQ(frd.skipped[0].reason, S::Header);
  EXPECT_EQ(frd.levelColumn, "2");  // a title line names no columns

  const ResponseFile house = ParseResponseFile("# house curve\n1000 0\n20 6\n20000 -3\n200 3\n");
  ASSERT_EQ(house.points.size(), 4u);
  const double hz[] = {20, 200, 1000, 20000};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(house.points[i].hz, hz[i]);
  EXPECT_EQ(house.points[0].line, 3);

  const ResponseFile sheet = ParseResponseFile("Frequenz;Pegel\r\n20;85,3\r\n1000;80,1\r\n");
  ASSERT_EQ(sheet.points.size(), 2u);
  EXPECT_DOUBLE_EQ(sheet.points[0].db, 85.3);
  EXPECT_EQ(sheet.levelColumn, "Pegel");

  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("20\t85\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  const ResponseFile wide = ParseResponseFile(utf16);
  ASSERT_EQ(wide.points.size(), 1u);
  EXPECT_DOUBLE_EQ(wide.points[0].db, 85.0);
}

TEST(ParseResponseFile, ListsAtMost200LinesAndCountsTheRest) {
  std::string text = "20 0\n";
  for (int i = 0; i < 250; ++i) text += "* note\n";
  text += "30 x\n40 \x1b[2Jbad\n";
  const ResponseFile file = ParseResponseFile(text);
  ASSERT_EQ(file.skipped.size(), 201u);
  const SkippedPoint& rest = file.skipped.back();
  EXPECT_EQ(rest.line, 202);
  EXPECT_EQ(rest.reason, S::BadValue);  // the gravest among them
  EXPECT_EQ(rest.detail, "52 more lines not listed (comment 50, unreadable value 2)");
  EXPECT_TRUE(rest.text.empty());
  // Text from the file is never shown raw.
  const ResponseFile escape = ParseResponseFile("20 0\n40 \x1b[2Jbad\n");
  EXPECT_EQ(escape.skipped[0].text, "40 ?[2Jbad");
  EXPECT_EQ(SkippedPointText(escape.skipped[0], false),
            "line 2: unreadable value ('?[2Jbad' is no level): 40 ?[2Jbad");
  EXPECT_EQ(SkippedPointText(escape.skipped[0], true), "第 2 行：数值无效: 40 ?[2Jbad");
}

TEST(ReadResponseFile, GoesThroughTheSafeFileLayer) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("speaker.txt").toStdString();
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("* export\n100 80\n1000 85\n");
  }
  ResponseFile file;
  ASSERT_TRUE(ReadResponseFile(path, file).Ok());
  EXPECT_EQ(file.points.size(), 2u);
  EXPECT_EQ(ReadResponseFile(dir.path().toStdString(), file).problem, FileProblem::NotRegularFile);
  EXPECT_TRUE(file.points.empty());
  EXPECT_EQ(ReadResponseFile(path + ".missing", file).problem, FileProblem::Missing);
  EXPECT_EQ(MaxFileBytes(FileKind::Measurement), 16 * 1024 * 1024);
}

}  // namespace
}  // namespace vemora
