/*
 * Tests how report files in a folder become names. ListReportNames keeps files whose names start
 * with a date-and-time stamp and end in .xls in any letter case, and lists them newest first
 * without the extension. It also leaves out the name being recorded. ReportFilePath maps a name
 * back to its file, and SplitReportName cuts a name into date and time columns.
 */
#include "recording/reports/report_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "recording/cycle/report_format.h"
#include "tests/recording/reports/report_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ReportListing : public ::testing::Test {
 protected:
  // The reports are written out of date order, so the listed order must come from the names.
  void SetUp() override {
    for (const char* name : {"2024.01.02 09.00.00.xls", "2024.01.10 18.30.05.xls",
                             "2023.12.31 23.59.59.xls"}) {
      dir.Write(name, ReportBytes({{0, 25, 24, 23}}, "Плата"));
    }
  }
  TempReportDir dir;
};

TEST_F(ReportListing, NewestFirst) {
  EXPECT_THAT(ListReportNames(dir.Path(), ""),
              ElementsAre("2024.01.10 18.30.05", "2024.01.02 09.00.00", "2023.12.31 23.59.59"));
}

TEST_F(ReportListing, LeavesOutWhatIsNoReportFile) {
  std::filesystem::create_directory(dir.Path() / "2024.02.01 00.00.00.xls");  // a folder
  dir.Write("notes.xls", "x");
  dir.Write("2024.02.02 00.00.00.txt", "x");
  // Dashes in the time, or a one-digit month, break the stamp form, so these files are left out.
  dir.Write("2024.02.04 00-00-00.xls", "x");
  dir.Write("2024.1.05 00.00.00.xls", "x");
  dir.Write("2024.01.05 10.00.00 копия.xls", "x");  // a renamed copy keeps its stamp: listed
  dir.Write("2024.01.05 10.00.00 a.xls", "x");      // of one stamp, by the whole name
  // Names sharing a stamp sort by the whole name, descending by byte. The Cyrillic suffix, whose
  // UTF-8 bytes lie above ASCII, comes first, then " a", then the bare stamp.
  dir.Write("2024.01.05 10.00.00.xls", "x");

  EXPECT_THAT(ListReportNames(dir.Path(), ""),
              ElementsAre("2024.01.10 18.30.05", "2024.01.05 10.00.00 копия", "2024.01.05 10.00.00 a",
                          "2024.01.05 10.00.00", "2024.01.02 09.00.00", "2023.12.31 23.59.59"));
}

TEST_F(ReportListing, ExtensionsInAnyCaseAreListedAndFound) {
  dir.Write("2024.02.03 00.00.00.XLS", "upper");
  dir.Write("2024.02.04 00.00.00.Xls", "mixed");
  dir.Write("2024.01.10 18.30.05.XLS", "beside the exact one");  // listed once, as one file

  EXPECT_THAT(ListReportNames(dir.Path(), ""),
              ElementsAre("2024.02.04 00.00.00", "2024.02.03 00.00.00", "2024.01.10 18.30.05",
                          "2024.01.02 09.00.00", "2023.12.31 23.59.59"));
  // The file itself: a file system that ignores letter case finds it under the usual name too.
  EXPECT_TRUE(std::filesystem::equivalent(ReportFilePath(dir.Path(), "2024.02.03 00.00.00"),
                                          dir.Path() / "2024.02.03 00.00.00.XLS"));
  EXPECT_TRUE(std::filesystem::equivalent(ReportFilePath(dir.Path(), "2024.02.04 00.00.00"),
                                          dir.Path() / "2024.02.04 00.00.00.Xls"));
  // When a lowercase file exists the path has that exact spelling. With no file at all, the path
  // is built with a lowercase .xls.
  EXPECT_EQ(ReportFilePath(dir.Path(), "2024.01.10 18.30.05"), dir.Path() / "2024.01.10 18.30.05.xls");
  EXPECT_EQ(ReportFilePath(dir.Path(), "2024.09.09 00.00.00"), dir.Path() / "2024.09.09 00.00.00.xls")
      << "no such report: the name with its usual extension";
}

TEST_F(ReportListing, HidesTheReportBeingRecordedEvenWhenItIsNotTheNewest) {
  // The excluded name is removed wherever it sorts, not only at the head.
  EXPECT_THAT(ListReportNames(dir.Path(), "2024.01.02 09.00.00"),
              ElementsAre("2024.01.10 18.30.05", "2023.12.31 23.59.59"));
}

TEST(ReportListingEdges, OnlyTheRecordingOrNoFolderGivesNoReports) {
  TempReportDir dir;
  // File contents are not checked. The only report is the recording, so nothing is left, and a
  // missing folder also gives an empty list rather than failing.
  dir.Write("2024.05.06 07.08.09.xls", ReportHeader);
  EXPECT_THAT(ListReportNames(dir.Path(), "2024.05.06 07.08.09"), IsEmpty());
  EXPECT_THAT(ListReportNames(dir.Path() / "missing", ""), IsEmpty());
}

TEST(SplitReportName, DateBeforeTheBlankTimeWithColonsAfterIt) {
  struct Case {
    std::string name, date, time;
  } cases[] = {
      {"2024.01.10 18.30.05", "2024.01.10", "18:30:05"},
      {"2024.01.05 10.00.00 копия", "2024.01.05", "10:00:00 копия"},
      {"ab cd", "ab", "cd"},  // too short for the colons: nothing beyond the text is touched
  };
  // Colons replace the time part's dots only where the text is long enough for them; anything
  // after the time stays as written.
  for (const Case& c : cases) {
    const ReportNameColumns columns = SplitReportName(c.name);
    EXPECT_EQ(columns.date, c.date) << c.name;
    EXPECT_EQ(columns.time, c.time) << c.name;
  }
}

}  // namespace
