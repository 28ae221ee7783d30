// Both CSV styles read back by Python's csv module with the dialect a spreadsheet of that kind
// uses: the samples' file as the window and lorn-report write it, and the fields each style quotes.
#include "output/export/csv_style.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <fstream>

#include "output/export/sample_csv.h"
#include "recording/cycle/lstorage.h"
#include "recording/cycle/time_text.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The rows of the file as Python's csv module reads them with the delimiter given.
std::optional<Rows> PythonReads(const std::filesystem::path& file, char delimiter) {
  // The script opens the file as 'utf-8-sig' so a leading BOM is dropped instead of sticking to
  // the first field. It opens it with newline='' so the csv reader handles CR LF and quoted line
  // breaks itself. It prints every row as one JSON array of string arrays.
  const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
      "    print(json.dumps(list(csv.reader(f, dialect='excel', delimiter=sys.argv[2]))))\n");
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"), script, QString::fromStdString(file.string()), QString(QChar(delimiter))});
  // A python3 that cannot start gives nullopt, which the caller turns into a skip. Once it has
  // started, a hang or a nonzero exit fails the test and shows the script's stderr.
  if (!python.waitForStarted(30000)) return std::nullopt;
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  Rows rows;
  // Output that is not a JSON array parses to an empty array, so a broken run yields no rows and
  // the caller's size check fails.
  for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
    rows.emplace_back();
    for (const QJsonValue& field : row.toArray()) rows.back().push_back(field.toString().toStdString());
  }
  return rows;
}

TEST(CsvStyles, PythonsCsvModuleReadsEveryFieldBackWithTheStylesDialect) {
  LStorage samples;
  samples.SetColumns(SampleColumnTypes, 4);
  // 62.481 s checks that milliseconds survive as digits after the style's decimal mark.
  const double seconds[] = {0, 1.5, 62.481};
  for (int r = 0; r < 3; ++r) {
    samples.SetDateTime(ColTime, r, seconds[r] * OneSecond);
    samples.Row(r)[ColTr] = 240 + r;
    samples.Row(r)[ColTi] = -5;
    samples.Row(r)[ColTe] = 65535;
  }
  // The values hold a quote, both delimiters, a decimal number and a version with two points, and
  // one key holds a semicolon, so each style must quote or convert each of them in its own way.
  const CsvMetadata metadata{{"Описание", "Плата \"1\"; партия 2, смена 3"},
                             {"Длительность, с", "261.5"},
                             {"Версия", "2.2.0"},
                             {"Ключ; с разделителем", "-0.25"}};
  struct Case {
    CsvStyle style;
    char delimiter;
    Rows head;  // the metadata and header rows
    std::vector<std::string> seconds;
  };
  // These are the rows as Python returns them after its own unquoting. ExcelRu turns a decimal
  // point into a comma (261.5 becomes 261,5 and -0.25 becomes -0,25). The value and the key that
  // hold ';' come back whole, so ExcelRu must have quoted them.
  const Case cases[] = {
      {CsvStyle::ExcelRu, ';',
       {{"# Описание", "Плата \"1\"; партия 2, смена 3"},
        {"# Длительность, с", "261,5"},
        {"# Версия", "2.2.0"},  // no number: its points stay
        {"# Ключ; с разделителем", "-0,25"},
        {"Время, с", "Tr, °C", "Ti, °C", "Te, °C"}},
       {"0", "1,5", "62,481"}},
      // Plain keeps its '#' lines as scripts skip them; a key's comma is theirs to ignore.
      {CsvStyle::Plain, ',',
       {{"# Описание", "Плата \"1\"; партия 2, смена 3"},
        {"# Длительность", " с", "261.5"},
        {"# Версия", "2.2.0"},
        {"# Ключ; с разделителем", "-0.25"},
        {"Время, с", "Tr, °C", "Ti, °C", "Te, °C"}},
       {"0", "1.5", "62.481"}},
  };
  TempReportDir dir;
  for (const Case& c : cases) {
    // Each style writes its own file, named after its delimiter.
    const auto file = dir.Path() / (c.delimiter == ';' ? "excel-ru.csv" : "plain.csv");
    // nullopt means the file was written; otherwise the result is the error text.
    ASSERT_EQ(WriteSamplesCsv(samples, metadata, file.string(), c.style), std::nullopt);
    const std::optional<Rows> rows = PythonReads(file, c.delimiter);
    // The skip comes after the first write, so only the read-back depends on python3 being
    // present.
    if (!rows) GTEST_SKIP() << "python3 does not run here";
    // Both styles give 5 head rows plus one row per sample: 5 + 3 = 8.
    ASSERT_EQ(rows->size(), c.head.size() + 3) << c.delimiter;
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ((*rows)[i], c.head[i]) << c.delimiter << " row " << i;
    for (int r = 0; r < 3; ++r) {
      // Tr was stored as 240 + r, and -5 and 65535 must come back unchanged in both styles.
      EXPECT_EQ((*rows)[c.head.size() + r],
                (std::vector<std::string>{c.seconds[r], std::to_string(240 + r), "-5", "65535"}))
          << c.delimiter << " sample " << r;
    }
  }
}

TEST(CsvStyles, NamesFiltersAndTheFieldsEachStyleQuotes) {
  // Names must match exactly: "excel" alone names no style.
  EXPECT_EQ(CsvStyleFromName("excel-ru"), CsvStyle::ExcelRu);
  EXPECT_EQ(CsvStyleFromName("plain"), CsvStyle::Plain);
  EXPECT_EQ(CsvStyleFromName("excel"), std::nullopt);
  // The filter text that CsvStyleFilter makes for a style maps back to that same style.
  for (const CsvStyle style : {CsvStyle::Plain, CsvStyle::ExcelRu})
    EXPECT_EQ(CsvStyleOfFilter(CsvStyleFilter(style)), style);
  // Plain quotes a field that has a comma, and ExcelRu one that has a semicolon. Both quote a
  // field that has a quote (each inner quote doubled) or a CR LF. A field with none of these stays
  // bare.
  const struct {
    const char* text;
    std::string plain, excelRu;
  } fields[] = {{"a,b", "\"a,b\"", "a,b"},
                {"a;b", "a;b", "\"a;b\""},
                {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
                {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\""},
                {"plain", "plain", "plain"}};
  for (const auto& f : fields) {
    EXPECT_EQ(CsvField(f.text, CsvStyle::Plain), f.plain) << f.text;
    EXPECT_EQ(CsvField(f.text, CsvStyle::ExcelRu), f.excelRu) << f.text;
  }
  // CsvValue leaves text untouched if it is not a plain decimal number: two points, a point at
  // either end, a letter prefix, empty text or a lone minus.
  for (const char* text : {"1.2.3", ".5", "5.", "v1.5", "", "-"}) EXPECT_EQ(CsvValue(text, CsvStyle::ExcelRu), text);
}

}  // namespace
