// One cycle, one answer, end to end: a cycle with its profile streamed through a pseudo-terminal at
// irregular frame spacing (0.3 to 3 s) and kept; then the reopened report's analysis in the window,
// lorn-report show --json, list --json, the CSV head and the PDF's analysis block all give the
// record's figures, number for number.
#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <cmath>

#include "quality/analysis/analysis_text.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "output/export/report_analysis.h"
#include "output/export/sample_csv.h"
#include "quality/qc/verdict_band.h"
#include "quality/record/cycle_record.h"
#include "tests/recording/reports/pdf_check.h"
#include "window_fixture.h"

namespace {

QByteArray RunTool(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(LORN_REPORT), arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(' ').toStdString();
  EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

QJsonObject JsonObjectOf(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }

class OneAnswerTest : public SerialWindowTest {
 protected:
  // Both clocks at `ms` after the start: the report's wall clock and the samples' monotonic one.
  void At(std::int64_t ms) {
    now = TestStart + ms / 1000.0 * OneSecond;
    steadyMs = ms;
  }
};

TEST_F(OneAnswerTest, ReopenedReportEverywhereGivesTheRecordsFigures) {
  StartReading();
  pty.Write(EncodeFrame(1, 30, ProfilePayload(StandardProfile())));
  ASSERT_TRUE(WaitFor([&] { return frm->Label[8]->text() == QStringLiteral("Тип термопрофиля: Стандартный"); }));

  // Up to Ta 150 °C, 70 s there, up to 250 °C, 25 s there, down to 50 °C.
  const std::int64_t steps[] = {300, 2700, 1100, 3000, 450, 1900, 800, 2550};
  const auto tempAt = [](double t) {
    const double corners[][2] = {{0, 25}, {60, 150}, {130, 150}, {175, 250}, {200, 250}, {260, 50}};
    for (int i = 1; i < 6; ++i)
      if (t <= corners[i][0])
        return corners[i - 1][1] + (corners[i][1] - corners[i - 1][1]) * (t - corners[i - 1][0]) / (corners[i][0] - corners[i - 1][0]);
    return 50.0;
  };
  std::int64_t ms = 0;
  for (int k = 0; ms <= 260'000; ms += steps[k++ % 8]) {
    At(ms);
    const auto tr = static_cast<std::uint16_t>(std::lround(tempAt(ms / 1000.0)));
    const std::uint8_t stage = ms < 60'000 ? 1 : ms < 130'000 ? 2 : ms < 200'000 ? 3 : 4;
    Status(0x04, tr, static_cast<std::uint16_t>(tr - 5), 25, stage);
  }
  At(ms);
  Status(0x00, 50, 45, 25, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));  // kept

  const std::filesystem::path report = ReportPath().toStdString();
  const std::optional<CycleRecord> record = ReadCycleRecord(RecordPathFor(report));
  ASSERT_TRUE(record && record->analysis.metrics);
  EXPECT_EQ(record->formatVersion, CycleRecordFormatVersion);
  EXPECT_EQ(record->analysis.checks.size(), 5u);
  const QJsonObject recordJson = JsonObjectOf(QByteArray::fromStdString(CycleRecordToJson(*record)));

  // The window, reopening the report (with reading off, in the window itself).
  frm->N3Click();
  AcceptNextDialog();
  frm->N4Click();
  frm->AnalysisItem->trigger();
  const std::vector<AnalysisRow> rows = AnalysisRows(record->analysis);
  ASSERT_EQ(frm->AnalysisFrm->Table->rowCount(), static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    EXPECT_EQ(frm->AnalysisFrm->Table->item(r, 0)->text().toStdString(), rows[r].metric);
    EXPECT_EQ(frm->AnalysisFrm->Table->item(r, 1)->text().toStdString(), rows[r].value) << rows[r].metric;
    EXPECT_EQ(frm->AnalysisFrm->Table->item(r, 2)->text().toStdString(), rows[r].target) << rows[r].metric;
  }
  EXPECT_EQ(frm->AnalysisFrm->SubjectLabel->text(), QStringLiteral("Отчет 2024.03.15 14:05:09"));  // no note
  EXPECT_EQ(frm->AnalysisFrm->VerdictLabel->text().toStdString(),
            CycleVerdictBand(record->analysis, record->processWindow).text);

  // lorn-report show --json and list --json.
  const QJsonObject shown = JsonObjectOf(RunTool({"show", ReportPath(), "--json"}));
  EXPECT_EQ(shown["analysisBasis"].toString(), QStringLiteral("record"));
  EXPECT_TRUE(shown["todaysAnalysis"].isNull());
  for (const char* key : {"metrics", "conformance", "intervalsWithoutFrames", "durationSeconds"})
    EXPECT_EQ(shown[key], recordJson[key]) << key;
  const QJsonObject listed = QJsonDocument::fromJson(RunTool({"list", paths.ReportDir, "--json"})).array()[0].toObject();
  EXPECT_EQ(listed["durationSeconds"], recordJson["durationSeconds"]);
  EXPECT_EQ(listed["verdict"], recordJson["conformance"].toObject()["verdict"]);

  // The CSV head.
  const QString csvPath = dir.path() + QStringLiteral("/cycle.csv");
  RunTool({"csv", ReportPath(), "-o", csvPath});
  QFile csv(csvPath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const std::string head = csv.readAll().toStdString();
  EXPECT_NE(head.find("# Длительность, с,\"" + SecondsText(SecondsToMs(record->durationSeconds)) + "\""), std::string::npos) << head.substr(0, 600);
  EXPECT_NE(head.find("# Итог,\"" + OverallVerdictText(record->analysis) + "\""), std::string::npos);

  // The PDF's analysis block, read back as text.
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  const QString pdfPath = dir.path() + QStringLiteral("/cycle.pdf");
  RunTool({"pdf", ReportPath(), "-o", pdfPath});
  const QString text = RunPdfTool(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")}).simplified();
  StoredCycleAnalysis recorded;
  recorded.analysis = record->analysis;
  recorded.basis = AnalysisBasis::ExactTimes;
  for (const std::string& line : AnalysisLines(recorded))
    EXPECT_TRUE(text.contains(QString::fromStdString(line).simplified())) << line;
}

}  // namespace
