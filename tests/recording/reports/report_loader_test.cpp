/*
 * Tests LoadReport, which reads the report file named by a stamp into an LStorage table with a
 * time column and three temperature columns. It returns the description, the stamp with colons,
 * the shape and the count of skipped lines. Each test writes the file through the fixture, loads
 * it and compares the table row by row. A failed load, or a file that is no report, must leave the
 * table as it was.
 */
#include "recording/reports/report_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/report_format.h"
#include "recording/cycle/time_text.h"
#include "platform/core/cp1251.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

using namespace std::string_literals;

// A stamp in file-name form, with dots in its time part, which comes back with colons in
// cycleStamp.
constexpr const char* Name = "2024.03.15 14.05.09";

class ReportLoading : public ::testing::Test {
 protected:
  ReportLoading() { samples.SetColumns(SampleColumnTypes, 4); }

  void Write(std::string_view bytes) const { dir.Write(std::string(Name) + ".xls", bytes); }
  std::optional<LoadedReport> Load() { return LoadReport(dir.Path(), Name, samples); }

  // The table as (seconds, Tr, Ti, Te) rows.
  std::vector<std::array<int, 4>> Table() const {
    std::vector<std::array<int, 4>> rows;
    for (std::int32_t r = 0; r < samples.RowCount; ++r) {
      const std::int32_t* cells = samples.Row(r);
      // Times are stored in units of OneSecond, so dividing and rounding gives back the whole
      // seconds that were written.
      rows.push_back({static_cast<int>(std::lround(samples.GetDateTime(ColTime, r) / OneSecond)),
                      cells[ColTr], cells[ColTi], cells[ColTe]});
    }
    return rows;
  }

  TempReportDir dir;
  LStorage samples;
};

using Rows = std::vector<std::array<int, 4>>;

TEST_F(ReportLoading, ReadsSamplesDescriptionAndStamp) {
  Write(ReportBytes({{0, 25, 24, 23}, {1, 26, 25, 23}, {2, 27, 25, 24}}, "Плата 1"));
  const auto report = Load();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->description, "Плата 1");
  EXPECT_EQ(report->cycleStamp, "2024.03.15 14:05:09");
  EXPECT_EQ(report->skippedLines, 0);
  EXPECT_EQ(Table(), (Rows{{0, 25, 24, 23}, {1, 26, 25, 23}, {2, 27, 25, 24}}));
}

TEST_F(ReportLoading, KeepsFileOrderAcrossTheHourWrap) {
  // The time text holds only minutes and seconds, so 3600 reads back as 0. The rows keep file
  // order and are not sorted by time, so 0 follows 3599.
  Write(ReportBytes({{59 * 60 + 59, 200, 190, 180}, {3600, 201, 191, 181}}, ""));
  ASSERT_TRUE(Load());
  EXPECT_EQ(Table(), (Rows{{59 * 60 + 59, 200, 190, 180}, {0, 201, 191, 181}}));
}

TEST_F(ReportLoading, ShortFilesLoadAsAnEmptyTable) {
  // The last line after the header is taken as the description, so a lone sample line there gives
  // no rows. The table is emptied even for a header-only file.
  struct Case {
    const char* what;
    std::string bytes;
    std::string description;
    ReportShape shape;
  } cases[] = {
      {"header and empty description", std::string(ReportHeader) + "\r\n", "", ReportShape::Complete},
      {"header only", std::string(ReportHeader), "", ReportShape::CutOff},
      {"a recording cut off after one sample: it is read as the description",
       CutOffReportBytes({{0, 25, 24, 23}}), "00:00\t25\t24\t23", ReportShape::CutOff},
  };
  for (const Case& c : cases) {
    // Setting a cell at index RowCount adds a row, so every case starts with one leftover row.
    samples.SetDateTime(ColTime, samples.RowCount, 0.0);  // left over from before: must go
    Write(c.bytes);
    const auto report = Load();
    ASSERT_TRUE(report) << c.what;
    EXPECT_EQ(report->description, c.description) << c.what;
    EXPECT_EQ(report->shape, c.shape) << c.what;
    EXPECT_EQ(samples.RowCount, 0) << c.what;
  }
}

// Files that are no report are read, said to be none, and leave the table as it was.
TEST_F(ReportLoading, AFileThatIsNoReportLeavesTheTable) {
  const std::string cases[] = {"", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "one\r\ntwo\r\nthree\r\n",
                               "not a header\r\ndescription\r\n"};
  for (const std::string& bytes : cases) {
    // Sets row 0 so RowCount is 1, which each non-report load must leave at 1.
    samples.SetDateTime(ColTime, 0, 0.0);
    Write(bytes);
    const auto report = Load();
    ASSERT_TRUE(report) << bytes;
    EXPECT_EQ(report->shape, ReportShape::NotReport) << bytes;
    EXPECT_EQ(samples.RowCount, 1) << bytes;
  }
}

// A report without a byte-order mark is Windows-1251, but a line that is well-formed UTF-8 (a
// description another program wrote) is read as UTF-8.
TEST_F(ReportLoading, ADescriptionInUtf8IsReadAsSuch) {
  // Each case pairs the bytes written with the text expected: a Windows-1251 description, a UTF-8
  // one, and ASCII that reads the same either way.
  const struct {
    std::string written;
    std::string read;
  } cases[] = {{Utf8ToCp1251("Плата 2"), "Плата 2"}, {"Плата №3 ёж", "Плата №3 ёж"}, {"ASCII", "ASCII"}};
  for (const auto& c : cases) {
    Write(std::string(ReportHeader) + "00:00\t1\t2\t3\r\n" + c.written + "\r\n");
    const auto report = Load();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->description, c.read);
    EXPECT_EQ(report->shape, ReportShape::Complete);
  }
}

TEST_F(ReportLoading, SkipsAndCountsLinesThatAreNoSample) {
  // Five lines are rejected: an empty line, too few fields, too many fields, an unparsable time
  // and a non-numeric reading. A negative reading still counts as a valid sample.
  Write(std::string(ReportHeader) +
        "00:01\t1\t2\t3\r\n"
        "\r\n"                     // empty
        "00:02\t1\t2\r\n"          // a field missing
        "00:03\t1\t2\t3\t4\r\n"    // a field too many
        "ab:cd\t1\t2\t3\r\n"       // no time
        "00:04\tx\t2\t3\r\n"       // no number
        "00:05\t-7\t2\t3\r\n"
        + Utf8ToCp1251("Плата 2\r\n"));
  const auto report = Load();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->skippedLines, 5);
  EXPECT_EQ(report->description, "Плата 2");
  EXPECT_EQ(Table(), (Rows{{1, 1, 2, 3}, {5, -7, 2, 3}}));
}

TEST_F(ReportLoading, HonoursByteOrderMarksAndAnyLineEnd) {
  const std::string utf8 = "Время\tРасчет\n00:00\t25\t24\t23\r00:01\t26\t25\t23\r\nПлата 1\n";
  std::string utf16 = "\xFF\xFE";
  // Following each byte with a zero gives UTF-16LE only because these characters are ASCII.
  for (char c : std::string("hdr\r\n00:00\t25\t24\t23\r\n00:01\t26\t25\t23\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  utf16 += "\x1F\x04\x3B\x04\x30\x04\x42\x04\x30\x04 \0001\0"s;  // "Плата 1" in UTF-16LE
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"Windows-1251, mixed line ends", Utf8ToCp1251(utf8)},
               {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8},
               {"UTF-16LE with BOM", utf16}};
  for (const Case& c : cases) {
    Write(c.bytes);
    const auto report = Load();
    ASSERT_TRUE(report) << c.what;
    EXPECT_EQ(report->description, "Плата 1") << c.what;
    EXPECT_EQ(Table(), (Rows{{0, 25, 24, 23}, {1, 26, 25, 23}})) << c.what;
  }
}

TEST_F(ReportLoading, FailureLeavesTheTableAsItWas) {
  Write(ReportBytes({{0, 25, 24, 23}, {1, 26, 25, 23}}, "old"));
  ASSERT_TRUE(Load());
  std::filesystem::create_directory(dir.Path() / "2024.03.16 00.00.00.xls");

#ifndef _WIN32
  // Reading /proc/self/mem from its start fails with EIO, as a failing disk does.
  std::filesystem::create_symlink("/proc/self/mem", dir.Path() / "2024.03.18 00.00.00.xls");
  EXPECT_FALSE(LoadReport(dir.Path(), "2024.03.18 00.00.00", samples));  // a failing read
#endif
  // Rewrites the fixture's report so the Load under the failing allocator has a file to read; its
  // one row must never reach the table.
  Write(ReportBytes({{0, 1, 2, 3}}, "too large for memory"));

  EXPECT_FALSE(LoadReport(dir.Path(), "2024.03.17 00.00.00", samples));  // no such file
  EXPECT_FALSE(LoadReport(dir.Path(), "2024.03.16 00.00.00", samples));  // a folder
  const auto realloc = LStorage::Reallocate;
  // An allocator that always returns null makes growing the table fail. The original allocator is
  // restored before the table is checked.
  LStorage::Reallocate = [](void*, std::size_t) -> void* { return nullptr; };
  EXPECT_FALSE(Load());  // memory runs out while the table is built
  LStorage::Reallocate = realloc;
  EXPECT_EQ(Table(), (Rows{{0, 25, 24, 23}, {1, 26, 25, 23}}));
}

TEST_F(ReportLoading, ANameTooShortForTheColonsIsKeptAsItIs) {
  dir.Write("abc.xls", ReportBytes({{0, 1, 2, 3}}, "x"));
  // A stamp shorter than the date-and-time form is returned unchanged, and the file still loads.
  const auto report = LoadReport(dir.Path(), "abc", samples);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->cycleStamp, "abc");
  EXPECT_EQ(samples.RowCount, 1);
}

}  // namespace
