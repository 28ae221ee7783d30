/*
 * Tests reading a report's description from the end of its file. ReadReportDescription reads at
 * most the last 100 bytes and returns their last line. TailOfReport takes such a tail and tells
 * whether the report is complete, cut off or no report, giving an empty description for the last
 * two in these cases.
 */
#include "recording/reports/report_tail.h"

#include <gtest/gtest.h>

#include "recording/cycle/report_format.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

std::vector<SampleRow> Samples(int count) {
  std::vector<SampleRow> rows;
  // Sample i is at second i with Tr = 180 + i, so the last of 20 samples is
  // "00:19\t199\t170\t150".
  for (int i = 0; i < count; ++i) rows.push_back({i, 180 + i, 170, 150});
  return rows;
}

TEST(ReportDescription, IsTheLastLineOfTheTail) {
  std::string longDescription;
  for (int i = 0; i < 90; ++i) longDescription += "Ж";

  // Line ends may be CRLF, LF or CR, and a file with no line end at all is one line.
  struct Case {
    const char* what;
    std::string bytes;
    std::string description;
  } cases[] = {
      {"a finished report", ReportBytes(Samples(20), "Плата 1"), "Плата 1"},
      {"90 Cyrillic characters", ReportBytes(Samples(20), longDescription), longDescription},
      {"an empty description", ReportBytes(Samples(20), ""), ""},
      {"a recording cut off: its last sample", CutOffReportBytes(Samples(20)),
       "00:19\t199\t170\t150"},
      {"a file of 100 bytes or less is read whole", ReportBytes({}, "Тест"), "Тест"},
      {"an empty file", "", ""},
      {"no line end", "abc", "abc"},
      {"LF and CR line ends", "head\nfirst\rlast", "last"},
  };
  TempReportDir dir;
  for (const Case& c : cases) {
    dir.Write("r.xls", c.bytes);
    EXPECT_EQ(ReadReportDescription(dir.Path() / "r.xls"), c.description) << c.what;
  }
}

// What lorn-report's list tells from a report's tail: a cut-off recording or a file that is no
// report shows no sample and no garbage as a description.
TEST(ReportTail, TellsCompleteCutOffAndNotAReport) {
  const std::string header(ReportHeader);
  const struct {
    const char* what;
    std::string bytes;
    ReportShape shape;
    std::string description;
  } cases[] = {
      {"complete", ReportBytes(Samples(20), "Плата 1"), ReportShape::Complete, "Плата 1"},
      {"no samples, empty description", ReportBytes({}, ""), ReportShape::Complete, ""},
      {"a description in UTF-8", header + "00:00\t1\t2\t3\r\nПлата №2\r\n", ReportShape::Complete, "Плата №2"},
      {"cut off", CutOffReportBytes(Samples(20)), ReportShape::CutOff, ""},
      {"the header alone", header, ReportShape::CutOff, ""},
      {"empty", "", ReportShape::NotReport, ""},
      {"binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), ReportShape::NotReport, ""},
      {"text without samples", "Список\r\nпокупок\r\nхлеб\r\n", ReportShape::NotReport, ""},
  };
  for (const auto& c : cases) {
    // Hands TailOfReport only the last ReportTailBytes of each file, or the whole file when it is
    // shorter, as a reader of the file's end would see it.
    const ReportTail tail = TailOfReport(c.bytes.substr(c.bytes.size() - std::min<std::size_t>(c.bytes.size(), ReportTailBytes)));
    EXPECT_EQ(tail.shape, c.shape) << c.what;
    EXPECT_EQ(tail.description, c.description) << c.what;
  }
}

TEST(ReportDescription, ReadsNoMoreThanTheLast100Bytes) {
  TempReportDir dir;
  // One 250-byte line with no line end: only its last 100 bytes, all 'b', come back.
  const std::string line = std::string(150, 'a') + std::string(100, 'b');
  dir.Write("r.xls", line);
  EXPECT_EQ(ReadReportDescription(dir.Path() / "r.xls"), std::string(100, 'b'));
}

TEST(ReportDescription, NoneForAFileThatCannotBeRead) {
  TempReportDir dir;
  // A missing file gives nullopt, while an empty file gives an empty string.
  EXPECT_EQ(ReadReportDescription(dir.Path() / "missing.xls"), std::nullopt);
}

}  // namespace
