/*
 * Checks the Plain-style samples CSV byte by byte. ParseCsv splits the written text into a BOM,
 * '#' metadata lines, a header and numeric rows, and each test compares those parts. Times come
 * from a loaded report and from live samples. The last test writes a real file and checks a path
 * whose folder is missing.
 */
#include "output/export/sample_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/time_text.h"
#include "recording/reports/report_loader.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

// Each column name holds a comma, so Plain quotes each one.
const std::string PlainHeader = "\"Время, с\",\"Tr, °C\",\"Ti, °C\",\"Te, °C\"";

struct CsvRow {
  std::string seconds;
  int tr, ti, te;
  friend bool operator==(const CsvRow&, const CsvRow&) = default;
};

struct ParsedCsv {
  bool bom = false;
  std::vector<std::string> comments;
  std::string header;
  std::vector<CsvRow> rows;
};

// Reads the CSV back as a script would: BOM, '#' lines, header, then the numbers.
ParsedCsv ParseCsv(const std::string& text) {
  ParsedCsv csv;
  std::string_view rest(text);
  // The UTF-8 byte order mark is recorded and stripped before the lines are split.
  csv.bom = rest.starts_with("\xEF\xBB\xBF");
  if (csv.bom) rest.remove_prefix(3);
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    // A last line without CR LF fails here, and the npos branch below then takes the rest so the
    // loop ends.
    EXPECT_NE(end, rest.npos) << "every line ends in CR LF";
    const std::string line(rest.substr(0, end));
    rest.remove_prefix(end == rest.npos ? rest.size() : end + 2);
    if (line.starts_with("#")) {
      csv.comments.push_back(line);
    } else if (csv.header.empty()) {
      csv.header = line;
    } else {
      std::istringstream in(line);
      CsvRow row;
      char comma1, comma2, comma3;
      // Seconds stay text so that "1.5" compares exactly; the three temperatures are read as ints
      // along with the commas between them.
      std::getline(in, row.seconds, ',');
      in >> row.tr >> comma1 >> row.ti >> comma2 >> row.te;
      // Setting comma3 to ',' makes the comma2 check a check for a comma.
      comma3 = ',';
      // eof shows that nothing follows Te on the line.
      EXPECT_TRUE(in.eof() && comma1 == ',' && comma2 == comma3) << line;
      csv.rows.push_back(row);
    }
  }
  return csv;
}

TEST(SampleCsv, LoadedReportReadsBackWithTrueSecondsAcrossTheHour) {
  // The report's "nn:ss" falls back to 00:00 after an hour; the CSV counts on.
  TempReportDir dir;
  // The report holds times from 3598 to 3725 s, across the one-hour mark, and a description with
  // quotes and a comma.
  dir.Write("2024.03.15 14.05.09.xls",
            ReportBytes({{3598, 250, 240, 230}, {3599, 251, 241, -5}, {3600, 252, 242, 232}, {3725, 20, 21, 22}},
                        "Плата \"1\", партия 2"));
  LStorage samples;
  // The stamp is given with colons, although the file name uses dots.
  const auto loaded = LoadReport(dir.Path(), "2024.03.15 14.05.09", samples);
  ASSERT_TRUE(loaded);

  // Both metadata values come out quoted, with the description's inner quotes doubled.
  const ParsedCsv csv = ParseCsv(SamplesCsv(samples, {{"Отчет за", loaded->cycleStamp},
                                                      {"Описание", loaded->description}}, CsvStyle::Plain));
  EXPECT_TRUE(csv.bom);
  EXPECT_EQ(csv.comments, (std::vector<std::string>{"# Отчет за,\"2024.03.15 14:05:09\"",
                                                    "# Описание,\"Плата \"\"1\"\", партия 2\""}));
  EXPECT_EQ(csv.header, PlainHeader);
  EXPECT_EQ(csv.rows, (std::vector<CsvRow>{{"3598", 250, 240, 230},
                                           {"3599", 251, 241, -5},
                                           {"3600", 252, 242, 232},
                                           {"3725", 20, 21, 22}}));
}

TEST(SampleCsv, LiveTimesKeepTheirMillisecondsAndHours) {
  LStorage samples;
  samples.SetColumns(SampleColumnTypes, 4);
  // The times have fractions and pass one and two hours; each must come back with no trailing
  // zeros, e.g. 0 as "0" and 3600.25 as "3600.25".
  const double seconds[] = {0, 1.5, 62.481, 3600.25, 7322.007};
  for (int r = 0; r < 5; ++r) {
    samples.SetDateTime(ColTime, r, seconds[r] * OneSecond);
    samples.Row(r)[ColTr] = r;
    samples.Row(r)[ColTi] = 65535;
    samples.Row(r)[ColTe] = 0;
  }
  const ParsedCsv csv = ParseCsv(SamplesCsv(samples, {}, CsvStyle::Plain));
  ASSERT_EQ(csv.rows.size(), 5u);
  const char* expected[] = {"0", "1.5", "62.481", "3600.25", "7322.007"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(csv.rows[r], (CsvRow{expected[r], r, 65535, 0})) << r;
  }
  // An empty metadata list writes no '#' lines.
  EXPECT_TRUE(csv.comments.empty());
}

TEST(SampleCsv, WritesTheFileOrSaysItCannot) {
  TempReportDir dir;
  LStorage samples;
  samples.SetColumns(SampleColumnTypes, 4);
  const auto file = dir.Path() / "out.csv";
  // CR and LF in a metadata value each become a space, so the comment stays on one line. With no
  // rows, the file holds only the BOM, that comment and the header.
  ASSERT_EQ(WriteSamplesCsv(samples, {{"Описание", "строка\r\nвторая"}}, file.string(), CsvStyle::Plain), std::nullopt);
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "\xEF\xBB\xBF# Описание,\"строка  вторая\"\r\n" + PlainHeader + "\r\n");
  // A missing folder gives this error text.
  EXPECT_EQ(WriteSamplesCsv(samples, {}, (dir.Path() / "missing" / "out.csv").string(), CsvStyle::Plain), "нет такой папки");
}

}  // namespace
