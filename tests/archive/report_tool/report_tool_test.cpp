// lorn-report run as a process on a folder of good and damaged reports.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <fstream>

#include "output/chart/chart_view.h"
#include "recording/cycle/report_format.h"
#include "quality/golden/reference_in_force.h"
#include "quality/record/cycle_record.h"
#include "quality/qc/process_metrics.h"
#include "tests/quality/analysis/synthetic_curves.h"
#include "tests/quality/qc/qc_cycles.h"
#include "tests/recording/reports/pdf_check.h"
#include "tests/recording/reports/report_fixture.h"
#include "tests/archive/report_tool/tool_run.h"

namespace {

// Reads the whole file as raw bytes. A missing file gives an empty string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Paths go to the tool as QString arguments through their native string form.
QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A sample row is a time in seconds, then three temperatures; the CSV heads below name them Tr, Ti
// and Te.
const std::vector<SampleRow> Good{{0, 25, 24, 23}, {1, 26, 25, 23}, {2, 27, 25, 24}};

// A folder of reports as they come: good, cut off, empty, binary, one huge line, some garbage.
class ReportFolder : public ::testing::Test {
 protected:
  // Six .xls files plus two entries the tool must not take for reports: a text file and a folder
  // whose name ends in .xls.
  ReportFolder() {
    dir.Write("2024.03.15 14.05.09.xls", ReportBytes(Good, "Плата 1"));
    dir.Write("2024.03.16 08.00.00.xls", CutOffReportBytes({{0, 30, 31, 32}, {1, 33, 34, 35}}));
    // An empty file: no header, no samples.
    dir.Write("2024.03.17 09.00.00.xls", "");
    // The length is passed explicitly, so the zero bytes inside the literal are kept.
    dir.Write("2024.03.18 10.00.00.xls", std::string("\x00\x01\xFF\xFE\x89PNG\r\n\x1A\n\x00\x00", 14));
    // A valid header followed by a 4 MiB line (4 << 20 bytes) of digits and one text line. It
    // holds no sample, so every command treats it as no report.
    dir.Write("2024.03.19 11.00.00.xls",
              std::string(ReportHeader) + std::string(4 << 20, '7') + "\r\nдлинная строка\r\n");
    // Samples at 00:00 and 00:01 with two lines between them that do not parse; the CSV message
    // below counts 2 skipped lines. The samples come out as 0 and 1 s.
    dir.Write("2024.03.20 12.00.00.xls", std::string(ReportHeader) + "00:00\t1\t2\t3\r\nмусор\r\n" +
                                             "00:01\t4\t5\t6\r\n99:99\t1\t1\t1\r\nсмесь\r\n");
    dir.Write("notes.txt", "not a report");
    std::filesystem::create_directory(dir.Path() / "2024.03.21 00.00.00.xls");
  }
  // Path of the report with the given stamp, in the fixture folder.
  std::filesystem::path Report(const char* stamp) const { return dir.Path() / (std::string(stamp) + ".xls"); }
  TempReportDir dir;
};

// With --all, exit code 1 means at least one file failed while the others were still converted.
// The cut-off report and the one with skipped lines are converted, with a note; the three
// non-reports are not.
TEST_F(ReportFolder, CsvOfAllDoesTheGoodOnesAndNamesEachBadOne) {
  const auto out = dir.Path() / "csv";
  const ToolRun run = RunTool({"csv", "--all", Q(dir.Path()), "-o", Q(out)});
  EXPECT_EQ(run.exitCode, 1);

  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(out)) written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"2024.03.15 14.05.09.csv", "2024.03.16 08.00.00.csv",
                                               "2024.03.20 12.00.00.csv"}));
  // UTF-8 BOM, then the report's start (the stamp's dots in the time become colons) and its
  // description, then the quoted column heads. The sample rows use commas.
  const std::string header = "\xEF\xBB\xBF# Отчет за,\"2024.03.15 14:05:09\"\r\n# Описание,\"Плата 1\"\r\n" + std::string("\"Время, с\",\"Tr, °C\",\"Ti, °C\",\"Te, °C\"") + "\r\n";
  EXPECT_EQ(ReadAll(out / "2024.03.15 14.05.09.csv"), header + "0,25,24,23\r\n1,26,25,23\r\n2,27,25,24\r\n");
  EXPECT_TRUE(ReadAll(out / "2024.03.16 08.00.00.csv").ends_with("0,30,31,32\r\n1,33,34,35\r\n"))
      << "a cut-off recording keeps its last sample";
  EXPECT_TRUE(ReadAll(out / "2024.03.20 12.00.00.csv").ends_with("\r\n0,1,2,3\r\n1,4,5,6\r\n"));

  // One message for each bad report, naming it and the reason; notes for the damaged ones done.
  const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
  // Five messages in all: three files that are no report, one cut-off recording, and one with
  // skipped lines.
  EXPECT_EQ(lines.size(), 5) << run.err.toStdString();
  const std::pair<const char*, const char*> expected[] = {
      {"2024.03.17 09.00.00.xls", "файл не является отчетом"},
      {"2024.03.18 10.00.00.xls", "файл не является отчетом"},
      {"2024.03.19 11.00.00.xls", "файл не является отчетом"},
      {"2024.03.16 08.00.00.xls", "запись оборвана"},
      {"2024.03.20 12.00.00.xls", "пропущены строки, которые не разбираются: 2"}};
  // Each message is matched by both file name and reason, exactly once, so no file is reported
  // twice or under another's reason.
  for (const auto& [file, reason] : expected) {
    EXPECT_EQ(lines.filter(QString::fromUtf8(file)).filter(QString::fromUtf8(reason)).size(), 1)
        << file << ": " << run.err.toStdString();
  }
}

// excel-ru separates fields with semicolons; the commas inside the quoted heads stay as they are.
// plain keeps the comma separator.
TEST_F(ReportFolder, CsvStyleExcelRuUsesSemicolonsAndPlainCommas) {
  const auto out = dir.Path() / "styled.csv";
  ASSERT_EQ(RunTool({"csv", Q(Report("2024.03.15 14.05.09")), "-o", Q(out), "--csv-style", "excel-ru"}).exitCode, 0);
  EXPECT_EQ(ReadAll(out), "\xEF\xBB\xBF# Отчет за;\"2024.03.15 14:05:09\"\r\n# Описание;\"Плата 1\"\r\n"
                          "\"Время, с\";\"Tr, °C\";\"Ti, °C\";\"Te, °C\"\r\n0;25;24;23\r\n1;26;25;23\r\n2;27;25;24\r\n");
  ASSERT_EQ(RunTool({"csv", Q(Report("2024.03.15 14.05.09")), "-o", Q(out), "--csv-style", "plain"}).exitCode, 0);
  EXPECT_TRUE(ReadAll(out).ends_with("\"Te, °C\"\r\n0,25,24,23\r\n1,26,25,23\r\n2,27,25,24\r\n"));
}

TEST_F(ReportFolder, OneFileBesideItsReportOrWhereToldTo) {
  // Without -o, the CSV goes beside its report with the same stamp and a .csv extension.
  EXPECT_EQ(RunTool({"csv", Q(Report("2024.03.15 14.05.09"))}).exitCode, 0);
  EXPECT_TRUE(ReadAll(dir.Path() / "2024.03.15 14.05.09.csv").ends_with("2,27,25,24\r\n"));

  const auto png = dir.Path() / "chart.png";
  EXPECT_EQ(RunTool({"png", Q(Report("2024.03.15 14.05.09")), "-o", Q(png)}).exitCode, 0);
  const QImage chart(Q(png), "PNG");
  // 752 pixels wide, with the plot 403 pixels high under a heading of ChartHeadingHeight.
  EXPECT_EQ(chart.size(), QSize(752, 403 + ChartHeadingHeight)) << "the chart under its heading";

  // A cycle longer than the widest image: drawn as far as it goes, and said so.
  std::vector<SampleRow> longCycle(20000, SampleRow{0, 100, 90, 80});
  // 20000 samples of constant temperatures: more than one image this tool writes can show.
  dir.Write("2024.04.01 00.00.00.xls", ReportBytes(longCycle, "долгий"));
  const ToolRun wide = RunTool({"png", Q(Report("2024.04.01 00.00.00")), "-o", Q(png)});
  EXPECT_EQ(wide.exitCode, 0);
  // The tool still exits with 0. It draws a leading part, reports 16320 of 20000 samples, and the
  // image width stops at 16384.
  EXPECT_TRUE(wide.err.contains(QString::fromUtf8("первые 16320 отсчетов из 20000"))) << wide.err.toStdString();
  EXPECT_EQ(QImage(Q(png), "PNG").width(), 16384);

  const auto folder = dir.Path() / "pdfs";
  std::filesystem::create_directory(folder);
  // When -o names an existing folder, the PDF is written inside it under the report's stamp.
  EXPECT_EQ(RunTool({"pdf", Q(Report("2024.03.15 14.05.09")), "-o", Q(folder)}).exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "2024.03.15 14.05.09.pdf"));

  // The empty report cannot become a PDF: exit 1, with its file named in the message.
  const ToolRun bad = RunTool({"pdf", Q(Report("2024.03.17 09.00.00"))});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains("2024.03.17 09.00.00.xls")) << bad.err.toStdString();
  // A file that does not exist: exit 1 and a "no such file" message after its name.
  const ToolRun missing = RunTool({"show", Q(Report("2030.01.01 00.00.00"))});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains(QString::fromUtf8("2030.01.01 00.00.00.xls: нет такого файла")))
      << missing.err.toStdString();
}

TEST_F(ReportFolder, ListNewestFirstWithTheDescriptions) {
  // Listing still prints every .xls file but exits with 1, because three of them are no reports.
  // notes.txt and the folder are not listed.
  const ToolRun run = RunTool({"list", Q(dir.Path()), "--json"});
  EXPECT_EQ(run.exitCode, 1) << "the empty, the binary file and the text without a sample are no reports";
  EXPECT_EQ(run.err.count(QString::fromUtf8("файл не является отчетом")), 3) << run.err.toStdString();
  const QJsonArray list = QJsonDocument::fromJson(run.out.toUtf8()).array();
  ASSERT_EQ(list.size(), 6);
  // Newest first, which for these stamps is reverse name order.
  const char* names[] = {"2024.03.20 12.00.00", "2024.03.19 11.00.00", "2024.03.18 10.00.00",
                         "2024.03.17 09.00.00", "2024.03.16 08.00.00", "2024.03.15 14.05.09"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i].toObject()["name"].toString(), names[i]);
  EXPECT_EQ(list[5].toObject()["description"].toString(), QStringLiteral("Плата 1"));
  EXPECT_EQ(list[5].toObject()["start"].toString(), QStringLiteral("2024.03.15 14:05:09"));
  EXPECT_EQ(list[5].toObject()["file"].toString(), Q(Report("2024.03.15 14.05.09")));
  // The 4 MB line without a sample is no report, as show and csv say, though its tail looks like one.
  const std::pair<int, const char*> states[] = {
      {5, "complete"}, {4, "cutOff"}, {3, "notReport"}, {2, "notReport"}, {1, "notReport"}, {0, "complete"}};
  for (const auto& [i, state] : states) EXPECT_EQ(list[i].toObject()["state"].toString(), QString::fromUtf8(state)) << i;
  EXPECT_TRUE(list[4].toObject()["description"].isNull()) << "a cut-off report shows no sample as its description";
  EXPECT_TRUE(list[3].toObject()["description"].isNull()) << "nor does a file that is no report";

  const ToolRun text = RunTool({"list", Q(dir.Path())});
  EXPECT_EQ(text.exitCode, 1);
  // Text rows are tab-separated: date, time, duration, verdict, description. Without a record the
  // middle two are empty, and a cut-off report shows a marker in place of a description.
  EXPECT_TRUE(text.out.endsWith(QString::fromUtf8("2024.03.16\t08:00:00\t\t\t<запись оборвана>\n"
                                                  "2024.03.15\t14:05:09\t\t\tПлата 1\n")))
      << text.out.toStdString();
  // Listing a folder that does not exist is a failure with exit 1.
  EXPECT_EQ(RunTool({"list", Q(dir.Path() / "nowhere")}).exitCode, 1);
}

// A report whose cycle left its record beside it: duration, verdict and facts come from there.
TEST_F(ReportFolder, TheRecordOfACycleGivesDurationVerdictAndFacts) {
  // Sample times are cut to whole seconds so the report holds what a real recording would.
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile());
  std::vector<SampleRow> rows;
  for (const CycleSample& s : cycle.samples) rows.push_back({static_cast<int>(s.ms / 1000), s.temps[0], s.temps[1], s.temps[2]});
  dir.Write("2024.03.22 07.00.00.xls", ReportBytes(rows, "С записью"));
  // The start is a day number plus 7/24, i.e. 07:00. The record ends 261.5 s later, yet the listed
  // duration must be 260, taken from the samples.
  const double start = 45373.0 + 7.0 / 24;
  const CycleRecord record = MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", "2024.03.22 07.00.00.xls",
                                             start, start + 261.5 / 86400);
  ASSERT_EQ(record.analysis.verdict, Verdict::Pass);
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(Report("2024.03.22 07.00.00")), record));

  const QJsonObject listed = QJsonDocument::fromJson(RunTool({"list", Q(dir.Path()), "--json"}).out.toUtf8())
                                 .array()[0].toObject();
  EXPECT_EQ(listed["name"].toString(), QStringLiteral("2024.03.22 07.00.00"));
  EXPECT_DOUBLE_EQ(listed["durationSeconds"].toDouble(), 260);  // first to last sample
  EXPECT_EQ(listed["verdict"].toString(), QStringLiteral("pass"));
  // 0:04:20 is the 260 s between first and last sample; норма is the text for a pass verdict.
  EXPECT_TRUE(RunTool({"list", Q(dir.Path())}).out.startsWith(
      QString::fromUtf8("2024.03.22\t07:00:00\t0:04:20\tнорма\tС записью\n")));

  const ToolRun show = RunTool({"show", Q(Report("2024.03.22 07.00.00")), "--json"});
  EXPECT_EQ(show.exitCode, 0) << show.err.toStdString();
  const QJsonObject shown = QJsonDocument::fromJson(show.out.toUtf8()).object();
  EXPECT_TRUE(shown["record"].toBool());
  EXPECT_EQ(shown["verdict"].toString(), QStringLiteral("pass"));
  EXPECT_EQ(shown["samples"].toInt(), static_cast<int>(rows.size()));
  EXPECT_TRUE(RunTool({"show", Q(Report("2024.03.22 07.00.00"))}).out.contains(QString::fromUtf8("Соответствует профилю")));

  ASSERT_EQ(RunTool({"csv", Q(Report("2024.03.22 07.00.00"))}).exitCode, 0);
  const std::string csv = ReadAll(dir.Path() / "2024.03.22 07.00.00.csv");
  // The CSV head takes the source port, duration and verdict from the record beside the report.
  for (const char* line : {"# Источник,\"COM7\"\r\n", "# Длительность, с,\"260\"\r\n", "# Итог,\"Соответствует профилю\"\r\n"}) {
    EXPECT_NE(csv.find(line), std::string::npos) << line;
  }

  ASSERT_EQ(RunTool({"pdf", Q(Report("2024.03.22 07.00.00"))}).exitCode, 0);
  // The PDF must be written even where its text cannot be checked; the skip comes only after that.
  // Page 2 holds the verdict and its checks.
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  const QString second = RunPdfTool("pdftotext", {"-f", "2", "-l", "2", Q(dir.Path() / "2024.03.22 07.00.00.pdf"), "-"});
  EXPECT_TRUE(second.contains(QString::fromUtf8("Соответствует профилю"))) << second.toStdString();
  EXPECT_TRUE(second.contains(QString::fromUtf8("Пик Tr не ниже Tп"))) << second.toStdString();
}

// Without a record the report's own times are analysed, and show says so: the intervals without
// frames are there under the record's name, and a clock set back is noted, not taken for an hour.
TEST_F(ReportFolder, WithoutARecordShowAnalysesTheReportsTimesAndSaysSo) {
  std::vector<SampleRow> rows;
  // Gaps 3→6 and 9→13 differ: only the 4 s one is reported as an interval without frames. After 14
  // the time goes back to 4.
  for (int t : {0, 1, 2, 3, 6, 7, 8, 9, 13, 14, 4, 5}) rows.push_back({t, 20 + t, 20, 20});  // 3 s: no gap; 4 s: a gap
  dir.Write("2024.03.22 08.00.00.xls", ReportBytes(rows, "Без записи"));
  const ToolRun show = RunTool({"show", Q(Report("2024.03.22 08.00.00")), "--json"});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  const QJsonObject shown = QJsonDocument::fromJson(show.out.toUtf8()).object();
  EXPECT_FALSE(shown["record"].toBool());
  EXPECT_EQ(shown["analysisBasis"].toString(), QStringLiteral("reportTimes"));
  const QJsonArray gaps = shown["intervalsWithoutFrames"].toArray();
  ASSERT_EQ(gaps.size(), 1);
  EXPECT_EQ(gaps[0].toObject()["fromSeconds"].toDouble(), 9);
  EXPECT_EQ(gaps[0].toObject()["toSeconds"].toDouble(), 13);
  const QJsonArray steps = shown["clockSteps"].toArray();
  ASSERT_EQ(steps.size(), 1);
  // The step of 4 − 14 = −10 s is placed where the next sample would fall, at 15 s. The times
  // after it continue from there, so 4 and 5 read as 15 and 16, and the duration is 16.
  EXPECT_EQ(steps[0].toObject()["atSeconds"].toDouble(), 15);  // 14 s, then one step of 1 s
  EXPECT_EQ(steps[0].toObject()["stepSeconds"].toDouble(), -10);
  EXPECT_EQ(shown["durationSeconds"].toDouble(), 16);
  // With no record, show gives no separate analysis under todaysAnalysis.
  EXPECT_TRUE(shown["todaysAnalysis"].isNull());
  const QString text = RunTool({"show", Q(Report("2024.03.22 08.00.00"))}).out;
  EXPECT_TRUE(text.contains(QString::fromUtf8("Записи цикла нет: анализ по времени отчета (целые секунды)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Часы переведены назад на 10 с на 0:00:15 цикла"))) << text.toStdString();
}

// An output that is the report itself or its record, under any name, is refused before anything
// is read or written; a write that fails says so and leaves the old file.
TEST_F(ReportFolder, OutputsNeverReplaceTheInputAndFailuresAreSeen) {
  // Each target below reaches the report or its record by another route: the same path, a path
  // through sub/.., the record itself, or a symbolic link to the report.
  const auto report = Report("2024.03.15 14.05.09");
  const std::string reportBytes = ReadAll(report);
  dir.Write("2024.03.15 14.05.09.json", "{}");
  std::filesystem::create_directory(dir.Path() / "sub");
  std::vector<std::pair<const char*, std::filesystem::path>> onto = {
      {"pdf", report},
      {"csv", dir.Path() / "sub" / ".." / "2024.03.15 14.05.09.xls"},
      {"csv", dir.Path() / "2024.03.15 14.05.09.json"}};
#ifndef _WIN32
  std::filesystem::create_symlink(report, dir.Path() / "link.pdf");
  onto.emplace_back("png", dir.Path() / "link.pdf");
#endif
  for (const auto& [command, out] : onto) {
    const ToolRun run = RunTool({command, Q(report), "-o", Q(out)});
    // Exit 2, as for bad usage: the request is refused before anything is read or written, and
    // both files keep their bytes.
    EXPECT_EQ(run.exitCode, 2) << out;
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("сам отчет или запись его цикла"))) << run.err.toStdString();
  }
  EXPECT_EQ(ReadAll(report), reportBytes);
  EXPECT_EQ(ReadAll(dir.Path() / "2024.03.15 14.05.09.json"), "{}");

#ifndef _WIN32
  // /dev/full accepts the open but fails every write with "no space on device". The tool reports
  // that error and exits with 1.
  const ToolRun full = RunTool({"csv", Q(report), "-o", "/dev/full"});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_TRUE(full.err.contains(QString::fromUtf8("не удается записать /dev/full: нет места на диске")))
      << full.err.toStdString();
  const ToolRun pdfFull = RunTool({"pdf", Q(report), "-o", "/dev/full"});
  EXPECT_EQ(pdfFull.exitCode, 1) << pdfFull.err.toStdString();
#endif
}

#ifndef _WIN32
// A file name that is no UTF-8 is used as the system gives it (the shell hands its bytes over);
// descriptions in UTF-8 read as such, and control characters cannot break the tab-separated list.
TEST(ReportTexts, NamesAndDescriptionsAsTheyCome) {
  // The 0xFF 0xFE bytes in this name are not valid UTF-8. The second description holds a tab, a
  // letter ё and a control byte 0x01.
  TempReportDir dir;
  dir.Write("2024.03.23 10.00.00 \xFF\xFE.xls", ReportBytes(Good, "Плата"));
  dir.Write("2024.03.24 10.00.00.xls", std::string(ReportHeader) + "00:00\t1\t2\t3\r\nПлата №2\tзелёная\x01\r\n");
  const ToolRun json = RunTool({"list", Q(dir.Path()), "--json"});
  EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
  QJsonParseError error{};
  const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8(), &error).array();
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
  ASSERT_EQ(list.size(), 2);
  EXPECT_TRUE(json.out.contains("10.00.00 \\udcff\\udcfe.xls\"")) << "each stray byte escaped, to be restored";
  EXPECT_EQ(list[0].toObject()["description"].toString(), QString::fromUtf8("Плата №2\tзелёная\x01"));

  const ToolRun text = RunTool({"list", Q(dir.Path())});
  // The text list escapes the tab and control byte within the description, so its own tab columns
  // stay intact.
  EXPECT_TRUE(text.out.startsWith(QString::fromUtf8("2024.03.24\t10:00:00\t\t\tПлата №2\\tзелёная\\x01\n")))
      << text.out.toStdString();

  // The odd name given to show and csv as the bytes it is; show's JSON escapes its stray bytes as
  // list's does.
  for (const char* command : {"show", "csv"}) {
    QProcess shell;
    // printf produces the two raw bytes in the shell. $3 is left unquoted, so the empty option for
    // csv disappears instead of becoming an empty argument.
    shell.start("sh", {"-c", "exec \"$0\" \"$1\" \"$2/2024.03.23 10.00.00 $(printf '\\377\\376').xls\" $3",
                       QStringLiteral(LORN_REPORT), command, Q(dir.Path()), command == std::string("show") ? "--json" : ""});
    ASSERT_TRUE(shell.waitForFinished(ProcessWaitMs));
    EXPECT_EQ(shell.exitCode(), 0) << command << ": " << shell.readAllStandardError().toStdString();
    if (command == std::string("show")) {
      const QByteArray shown = shell.readAllStandardOutput();
      EXPECT_TRUE(shown.contains("\"2024.03.23 10.00.00 \\udcff\\udcfe\"")) << shown.left(300).toStdString();
      EXPECT_TRUE(shown.contains("10.00.00 \\udcff\\udcfe.xls\"")) << shown.left(300).toStdString();
    }
  }
  // The CSV gets the same odd name with .csv and still begins with the UTF-8 BOM.
  EXPECT_EQ(ReadAll(dir.Path() / "2024.03.23 10.00.00 \xFF\xFE.csv").substr(0, 3), "\xEF\xBB\xBF");
}
#endif

// A record with the lot and the process-window judgement of its cycle: list shows and filters by
// them, show, the CSV head and the PDF carry them; show judges against other limits when asked.
TEST_F(ReportFolder, TheLotAndTheProcessWindowOfACycle) {
  // A cycle whose time above liquidus is too short. It is judged against the built-in SAC305
  // window, giving PWI 106.11 with tal as the worst figure.
  const CycleData cycle = CycleOf(ShortTalCycle(), StandardProfile());
  std::vector<SampleRow> rows;
  for (const CycleSample& s : cycle.samples) rows.push_back({static_cast<int>(s.ms / 1000), s.temps[0], s.temps[1], s.temps[2]});
  dir.Write("2024.03.22 07.00.00.xls", ReportBytes(rows, "С партией"));
  const double start = 45373.0 + 7.0 / 24;
  CycleRecord record = MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", "2024.03.22 07.00.00.xls", start,
                                       start + 260.0 / 86400);
  record.traceability = Traceability{"Печь 2", "ПУ-12", "0457", "Иванов", {"A1", "B2"}};
  record.processWindow = JudgeWindow(Sac305Window(), MeasureProcessMetrics(cycle.samples, {}));
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(Report("2024.03.22 07.00.00")), record));

  // Exit 1 is allowed here because the fixture's damaged reports are listed too; the filters are
  // checked only by how many entries are left.
  const auto list = [this](QStringList extra) {
    const ToolRun run = RunTool(QStringList{"list", Q(dir.Path()), "--json"} + extra);
    EXPECT_LE(run.exitCode, 1) << run.err.toStdString();  // 1: a damaged report among those listed
    return QJsonDocument::fromJson(run.out.toUtf8()).array();
  };
  const QJsonArray all = list({});
  // The six fixture reports plus this one, newest first.
  ASSERT_EQ(all.size(), 7);
  const QJsonObject listed = all[0].toObject();
  EXPECT_EQ(listed["oven"].toString(), QString::fromUtf8("Печь 2"));
  EXPECT_EQ(listed["product"].toString(), QString::fromUtf8("ПУ-12"));
  EXPECT_EQ(listed["lot"].toString(), "0457");
  EXPECT_EQ(listed["operator"].toString(), QString::fromUtf8("Иванов"));
  EXPECT_EQ(listed["pwi"].toDouble(), 106.11);
  EXPECT_EQ(listed["processVerdict"].toString(), "fail");
  EXPECT_TRUE(all[6].toObject()["lot"].isNull()) << "a report without a record";
  EXPECT_TRUE(all[6].toObject()["pwi"].isNull());
  EXPECT_EQ(list({"--lot", "0457"}).size(), 1);
  EXPECT_EQ(list({"--lot", "0457", "--product", "ПУ-13"}).size(), 0);
  EXPECT_EQ(list({"--oven", "Печь 2", "--from", "2024-03-22"}).size(), 1);
  // A date without a time covers its whole day, so --from on the 19th and --to on the 20th keep
  // both of those reports.
  EXPECT_EQ(list({"--from", "2024-03-19", "--to", "2024.03.20"}).size(), 2);  // both days whole
  EXPECT_EQ(list({"--to", "2024-03-15 14:04"}).size(), 0);
  // A time in minutes covers the whole minute, so --to 14:05 includes the report stamped 14:05:09
  // while 14:04 does not.
  EXPECT_EQ(list({"--to", "2024-03-15 14:05"}).size(), 1);  // the whole minute
  EXPECT_EQ(list({"--to", "2024-03-15 14:05:09"}).size(), 1);

  const QString report = Q(Report("2024.03.22 07.00.00"));
  const QJsonObject shown = QJsonDocument::fromJson(RunTool({"show", report, "--json"}).out.toUtf8()).object();
  EXPECT_EQ(shown["lot"].toString(), "0457");
  EXPECT_EQ(shown["barcodes"].toArray().size(), 2);
  const QJsonObject window = shown["processWindow"].toObject();
  EXPECT_EQ(window["name"].toString(), BuiltInWindowName);
  EXPECT_EQ(window["pwi"].toDouble(), 106.11);
  EXPECT_EQ(window["worst"].toString(), "tal");
  EXPECT_EQ(window["verdict"].toString(), "fail");

  // Inline limits: the shape of the judgement, with null where a figure has no limit or index.
  const ToolRun inline_ = RunTool({"show", report, "--json", "--limits", "peak=235..250,tal=60..,max_heating_rate=..3"});
  ASSERT_EQ(inline_.exitCode, 0) << inline_.err.toStdString();
  const QJsonObject judged = QJsonDocument::fromJson(inline_.out.toUtf8()).object()["processWindow"].toObject();
  EXPECT_EQ(judged["name"].toString(), "peak=235..250,tal=60..,max_heating_rate=..3");
  const QJsonObject metrics = judged["metrics"].toObject();
  // QJsonObject returns its keys in sorted order, so this checks which figures were judged, not
  // their order in the output.
  EXPECT_EQ(metrics.keys(), (QStringList{"max_heating_rate", "peak", "tal"}));
  const QJsonObject tal = metrics["tal"].toObject();
  EXPECT_EQ(tal["value"].toDouble(), 57.25);
  EXPECT_EQ(tal["min"].toDouble(), 60);
  EXPECT_TRUE(tal["max"].isNull());
  EXPECT_EQ(tal["index"].toDouble(), 104.8);  // 100 × 60 / 57.25 = 104.80
  EXPECT_EQ(tal["verdict"].toString(), "fail");
  EXPECT_EQ(metrics["max_heating_rate"].toObject()["index"].toDouble(), 66.67);
  // The PWI is the worst index among the judged figures, here tal's 104.8.
  EXPECT_EQ(judged["pwi"].toDouble(), 104.8);
  EXPECT_EQ(judged["worst"].toString(), "tal");
  EXPECT_EQ(judged["verdict"].toString(), "fail");
  const ToolRun builtIn = RunTool({"show", report, "--window", BuiltInWindowName});
  // The human-readable text uses a decimal comma and names the worst figure in words.
  EXPECT_TRUE(builtIn.out.contains(QString::fromUtf8("PWI 106,11 % (хуже всего: Время выше ликвидуса)"))) << builtIn.out.toStdString();
  const ToolRun missing = RunTool({"show", report, "--window", "нет такого"});
  // A window name that is not known is a failure (exit 1), not bad usage.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains(QString::fromUtf8("нет такого"))) << missing.err.toStdString();

  ASSERT_EQ(RunTool({"csv", report}).exitCode, 0);
  const std::string csv = ReadAll(dir.Path() / "2024.03.22 07.00.00.csv");
  // The CSV head spells the PWI with a decimal point, and the barcodes are joined by ", ".
  for (const char* line : {"# Партия,\"0457\"\r\n", "# Штрихкоды,\"A1, B2\"\r\n", "# Окно процесса,\"SAC305 (J-STD-020)\"\r\n",
                           "# PWI,\"106.11 %\"\r\n", "# Худший показатель,\"tal\"\r\n"})
    EXPECT_NE(csv.find(line), std::string::npos) << line;
  ASSERT_EQ(RunTool({"pdf", report}).exitCode, 0);
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  const QString pdf = RunPdfTool("pdftotext", {"-f", "2", Q(dir.Path() / "2024.03.22 07.00.00.pdf"), "-"});
  EXPECT_TRUE(pdf.contains(QString::fromUtf8("Партия: 0457"))) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains(QString::fromUtf8("PWI 106,11 %"))) << pdf.toStdString();
}

// A cycle laid over the reference run of its product, the way the window records it: the record,
// show (text and JSON), list, the CSV head and the PDF give the same figures, and the limit of the
// largest |ΔT| fails the verdict.
TEST_F(ReportFolder, TheDeviationFromTheReferenceRunInEveryOutput) {
  // Converts samples to whole-second report rows, as written for both the reference and the cycle.
  const auto rows = [](const std::vector<CycleSample>& samples) {
    std::vector<SampleRow> r;
    for (const CycleSample& s : samples) r.push_back({static_cast<int>(s.ms / 1000), s.temps[0], s.temps[1], s.temps[2]});
    return r;
  };
  // The reference reaches 150 °C at 35 s; the cycle idles 15 s longer and its plateau is 4 °C hotter
  // from 56 s: aligned at the soak band's bottom, |ΔT| is 4 at most (first at 56 s), RMS 3.08 over 100 s.
  const std::vector<CycleSample> reference = SampleCurve({{0, 25}, {10, 25}, {40, 175}, {100, 175}}, EvenTimes(100));
  const CycleData cycle =
      CycleOf(SampleCurve({{0, 25}, {25, 25}, {55, 175}, {56, 179}, {115, 179}}, EvenTimes(115)), StandardProfile());
  dir.Write("2024.03.21 06.00.00.xls", ReportBytes(rows(reference), "Эталон"));
  dir.Write("2024.03.22 07.00.00.xls", ReportBytes(rows(cycle.samples), "По эталону"));
  // Param.ini sets a deviation limit of 3 °C and alignment on the soak band's bottom; the recorded
  // limit and alignment come from these settings.
  dir.Write("Param.ini", "[Эталон]\nПредел_отклонения=3\nВыравнивание=зона_выдержки\n");
  ASSERT_FALSE(SaveReferenceMarks(dir.Path() / ReferenceFileName,
                                  {{ReferenceTarget::Product, "ПУ-12", Report("2024.03.21 06.00.00")}}));
  // The reference in force for product ПУ-12 is looked up the way the program does it, from the
  // marks just saved.
  const ReferenceInForce inForce = FindReferenceInForce(dir.Path(), "ПУ-12", BuiltInWindowName);
  ASSERT_TRUE(inForce.reference) << inForce.problem;
  CycleAnalysis analysis = AnalyseCycle(cycle, {});
  const ReferenceComparison comparison =
      CompareWithLoadedReference(cycle.samples, *inForce.reference, LoadReferenceSettings(dir.Path()));
  // The deviation check joins the analysis: 4 °C against a limit of 3 °C turns the verdict to
  // fail, as checked on the record read back.
  AddDeviationCheck(analysis, comparison, false);
  const double start = 45373.0 + 7.0 / 24;
  CycleRecord record = MakeCycleRecord(cycle, analysis, "COM7", "2024.03.22 07.00.00.xls", start, start + 115.0 / 86400);
  record.reference = comparison;
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(Report("2024.03.22 07.00.00")), record));
  const std::optional<CycleRecord> read = ReadCycleRecord(RecordPathFor(Report("2024.03.22 07.00.00")));
  ASSERT_TRUE(read && read->reference);
  EXPECT_EQ(*read->reference, comparison);
  EXPECT_EQ(read->analysis.verdict, Verdict::Fail);

  const QString report = Q(Report("2024.03.22 07.00.00"));
  const QJsonObject shown = QJsonDocument::fromJson(RunTool({"show", report, "--json"}).out.toUtf8()).object();
  const QJsonObject ref = shown["reference"].toObject();
  EXPECT_EQ(ref["for"].toString(), "product");
  EXPECT_EQ(ref["name"].toString(), QString::fromUtf8("ПУ-12"));
  EXPECT_EQ(ref["report"].toString(), "2024.03.21 06.00.00.xls");
  EXPECT_EQ(ref["alignment"].toString(), "soakBottom");
  EXPECT_EQ(ref["shiftSeconds"].toDouble(), 15);
  EXPECT_EQ(ref["maxAbsDelta"].toDouble(), 4);
  EXPECT_EQ(ref["maxAtSeconds"].toDouble(), 56);
  EXPECT_EQ(ref["rmsDelta"].toDouble(), 3.08);
  EXPECT_EQ(ref["commonSeconds"].toDouble(), 100);
  EXPECT_EQ(ref["limit"].toDouble(), 3);
  EXPECT_EQ(shown["verdict"].toString(), "fail");
  const QJsonObject check = shown["conformance"].toObject()["checks"].toArray().last().toObject();
  EXPECT_EQ(check["check"].toString(), "referenceDeviation");
  EXPECT_EQ(check["value"].toDouble(), 4);
  EXPECT_EQ(check["verdict"].toString(), "fail");
  // The recorded deviation also counts as the present one, so show does not recompute it under
  // todaysAnalysis.
  EXPECT_TRUE(shown["todaysAnalysis"].isNull()) << "the recorded deviation is today's too";

  const QString text = RunTool({"show", report}).out;
  for (const char* line : {"Эталон изделия «ПУ-12»: 2024.03.21 06.00.00.xls, выравнивание по нижней границе зоны "
                           "выдержки, сдвиг 15,000 с",
                           "Наибольшее |ΔT| Tr: 4,00 °C на 56,000 с цикла", "СКО ΔT Tr: 3,08 °C на общем участке 100,000 с",
                           "Отклонение Tr от эталона: 4,00 °C (≤ 3,00 °C) — не норма"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

  const QJsonArray listed = QJsonDocument::fromJson(RunTool({"list", Q(dir.Path()), "--json"}).out.toUtf8()).array();
  ASSERT_FALSE(listed.isEmpty());
  EXPECT_EQ(listed[0].toObject()["referenceMaxDelta"].toDouble(), 4);
  EXPECT_EQ(listed[0].toObject()["verdict"].toString(), "fail");
  // listed[1] is the reference report of the 21st, which has no record of its own.
  EXPECT_TRUE(listed[1].toObject()["referenceMaxDelta"].isNull()) << "the reference itself has no record";

  ASSERT_EQ(RunTool({"csv", report}).exitCode, 0);
  const std::string csv = ReadAll(dir.Path() / "2024.03.22 07.00.00.csv");
  for (const char* line : {"# Эталон,\"изделия «ПУ-12»: 2024.03.21 06.00.00.xls\"\r\n", "# Наибольшее |ΔT|, °C,\"4.00\"\r\n",
                           "# Время наибольшего |ΔT|, с,\"56.000\"\r\n", "# СКО ΔT, °C,\"3.08\"\r\n"})
    EXPECT_NE(csv.find(line), std::string::npos) << line;
  ASSERT_EQ(RunTool({"pdf", report}).exitCode, 0);
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  const QString pdf = RunPdfTool("pdftotext", {"-f", "2", Q(dir.Path() / "2024.03.22 07.00.00.pdf"), "-"});
  EXPECT_TRUE(pdf.contains(QString::fromUtf8("Наибольшее |ΔT| Tr: 4,00 °C на 56,000 с цикла"))) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains(QString::fromUtf8("СКО ΔT Tr: 3,08 °C"))) << pdf.toStdString();
}

// Two cycles started within one second: the later report and its record carry " (2)".
TEST_F(ReportFolder, AReportWithASuffixIsListedShownAndConvertedWithItsOwnRecord) {
  // The " (2)" suffix keeps the second report of the same second apart from the fixture's first
  // report, and its record follows the same name.
  const char* second = "2024.03.15 14.05.09 (2)";
  dir.Write(std::string(second) + ".xls", ReportBytes(Good, "Второй"));
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile());
  // Day 45366 plus 14:05:09 as a fraction of a day, so the start matches the stamp; the record
  // ends 2 s later.
  const double start = 45366.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0;
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(Report(second)),
                               MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM9", std::string(second) + ".xls",
                                               start, start + 2.0 / 86400)));

  const QJsonArray list = QJsonDocument::fromJson(RunTool({"list", Q(dir.Path()), "--json"}).out.toUtf8()).array();
  ASSERT_EQ(list.size(), 7);
  // The suffixed report comes right before the plain stamp in the newest-first list.
  const QJsonObject later = list[5].toObject(), earlier = list[6].toObject();
  EXPECT_EQ(later["name"].toString(), QString::fromUtf8(second));
  EXPECT_TRUE(later["start"].toString().startsWith(QStringLiteral("2024.03.15 14:05:09"))) << "the stamp's start";
  EXPECT_EQ(later["description"].toString(), QStringLiteral("Второй"));
  EXPECT_EQ(later["verdict"].toString(), QStringLiteral("pass")) << "its own record";
  EXPECT_EQ(earlier["name"].toString(), QStringLiteral("2024.03.15 14.05.09"));
  // The plain report has no record, so it must not take the verdict from its suffixed neighbour's
  // record.
  EXPECT_NE(earlier["verdict"].toString(), QStringLiteral("pass")) << "the other's record is not its own";

  EXPECT_TRUE(QJsonDocument::fromJson(RunTool({"show", Q(Report(second)), "--json"}).out.toUtf8()).object()["record"].toBool());
  ASSERT_EQ(RunTool({"csv", Q(Report(second))}).exitCode, 0);
  EXPECT_NE(ReadAll(dir.Path() / (std::string(second) + ".csv")).find("# Источник,\"COM9\"\r\n"), std::string::npos);
}

// cfx as a process: the messages of the folder's recorded cycles to standard output or, written
// whole or not at all, to -o; never onto a report or record of the folder itself.
TEST_F(ReportFolder, CfxWritesTheRecordedCyclesMessages) {
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile());
  const double start = 45373.0 + 7.0 / 24;
  const auto recordFile = RecordPathFor(Report("2024.03.22 07.00.00"));
  ASSERT_TRUE(WriteCycleRecord(recordFile, MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7",
                                                           "2024.03.22 07.00.00.xls", start, start + 261.0 / 86400)));
  const std::string recordBytes = ReadAll(recordFile);

  // One recorded cycle, so three message lines, the first being WorkStarted.
  const ToolRun shown = RunTool({"cfx", Q(dir.Path())});
  EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
  const QStringList lines = shown.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << shown.out.toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8()).object()["MessageName"].toString(), "CFX.Production.WorkStarted");

  const auto out = dir.Path() / "cfx.jsonl";
  EXPECT_EQ(RunTool({"cfx", Q(dir.Path()), "-o", Q(out)}).exitCode, 0);
  // Writing to -o must give the same bytes as standard output.
  EXPECT_EQ(QString::fromStdString(ReadAll(out)), shown.out);

  // The folder's own record as the target: refused with exit 2, and its bytes stay unchanged.
  const ToolRun onto = RunTool({"cfx", Q(dir.Path()), "-o", Q(recordFile)});
  EXPECT_EQ(onto.exitCode, 2);
  EXPECT_TRUE(onto.err.contains(QString::fromUtf8("файл не будет заменен"))) << onto.err.toStdString();
  EXPECT_EQ(ReadAll(recordFile), recordBytes);
#ifndef _WIN32
  const ToolRun full = RunTool({"cfx", Q(dir.Path()), "-o", "/dev/full"});
  // A write that fails because the device is full: exit 1 with the system's reason.
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_TRUE(full.err.contains(QString::fromUtf8("нет места на диске"))) << full.err.toStdString();
#endif
}

TEST(ReportToolUsage, BadUsageIsExitTwoWithAMessage) {
  // Each case is malformed: missing or extra arguments, unknown options, options that do not fit
  // the command, limits with min above max, --limits together with --window, or impossible dates
  // and times (30 February, 2023-02-29 in a non-leap year, 31 April, hour 25).
  const QStringList cases[] = {{},
                               {"bogus"},
                               {"pdf"},
                               {"csv", "a.xls", "b.xls"},
                               {"pdf", "a.xls", "--json"},
                               {"list", "--all", "x"},
                               {"csv", "a.xls", "-o"},
                               {"show", "a.xls", "--fast"},
                               {"show", "a.xls", "--limits", "peak=250..235"},
                               {"show", "a.xls", "--limits"},
                               {"show", "a.xls", "--limits", "peak=..250", "--window", "x"},
                               {"show", "a.xls", "--lot", "0457"},
                               {"list", "--window", "x"},
                               {"list", "--from", "2024-13-01"},
                               {"list", "--from", "2024-02-30"},
                               {"spc", ".", "--to", "2023-02-29"},
                               {"list", "--to", "2024-04-31 10:00"},
                               {"list", "--to", "2024-03-15 25:00"},
                               {"csv", "a.xls", "--csv-style", "excel"},
                               {"csv", "a.xls", "--csv-style"},
                               {"show", "a.xls", "--csv-style", "plain"}};
  for (const QStringList& arguments : cases) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    // Every usage error message starts with the tool's name.
    EXPECT_TRUE(run.err.startsWith("lorn-report: ")) << run.err.toStdString();
  }
  // --help is the one case here that exits with 0; it explains the exit codes.
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains(QString::fromUtf8("Коды завершения")));
  // The data folder of an installed monitor, as this system's users write it.
#ifdef _WIN32
  EXPECT_TRUE(help.out.contains(QString::fromUtf8("%LOCALAPPDATA%\\ЛОРН"))) << help.out.toStdString();
#else
  EXPECT_TRUE(help.out.contains(QString::fromUtf8("~/.local/share/lorn"))) << help.out.toStdString();
#endif
}

}  // namespace
