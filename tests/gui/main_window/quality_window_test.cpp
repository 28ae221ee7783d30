// The lot and the process window from the menu to every output: a window chosen and a lot with a
// scanned barcode entered through the "Качество" dialogs, a cycle streamed through a pseudo-terminal
// and kept; the record, the analysis window, lorn-report's show and list, the CSV head and the PDF
// then carry the same PWI, window and lot.
#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <sstream>

#include "quality/analysis/analysis_settings.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "platform/core/computer_name.h"
#include "gui/lot_dialog/tlotfrm.h"
#include "quality/qc/qc_settings.h"
#include "gui/window_dialog/tprocesswindowfrm.h"
#include "quality/qc/window_store.h"
#include "quality/record/cycle_record.h"
#include "archive/report_tool/report_tool.h"
#include "tests/recording/reports/pdf_check.h"
#include "window_fixture.h"

namespace {

QAction* QualityItem(TMainFrm& frm, const QString& caption) {
  for (QAction* a : frm.QualityMenu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

class QualityWindowTest : public SerialWindowTest {
 protected:
  // lorn-report's command in this process, on the window's data folder.
  std::string Tool(std::vector<std::string> args) {
    const std::filesystem::path data = paths.DataDir.toStdString();
    const ParsedArgs parsed = ParseToolArgs(args, data / "Report");
    EXPECT_TRUE(parsed.args) << parsed.error;
    std::ostringstream out, err;
    const int code = RunReportTool(*parsed.args, LoadAnalysisSettings(paths.IniPath.toStdString()), out, err,
                                   LoadQualitySettings(data));
    EXPECT_EQ(code, 0) << err.str();
    return out.str();
  }
};

TEST_F(QualityWindowTest, WindowAndLotReachEveryOutputOfTheKeptCycle) {
  StartReading();
  ASSERT_EQ(frm->menuBar()->actions().back()->text(), QStringLiteral("Качество"));

  // "Окно процесса…": a copy of the built-in window with its own limits, chosen for the cycles.
  const std::string ini = paths.IniPath.toStdString();
  AcceptNextDialog([ini] {
    auto* d = qobject_cast<TProcessWindowFrm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->SaveButton->isEnabled()) << "the built-in window is read-only";
    // Deleting the window in force leaves the built-in one in force, not a window that is gone.
    ASSERT_TRUE(d->CopyTo("Временное"));
    ASSERT_TRUE(d->UseShown());
    ASSERT_TRUE(d->DeleteShown());
    EXPECT_EQ(LoadQcSettings(ini).windowName, BuiltInWindowName);
    EXPECT_EQ(d->WindowList->count(), 1);
    ASSERT_TRUE(d->CopyTo("Паста Б"));
    for (int m = 0; m < ProcessMetricCount; ++m) d->LimitsTable->item(m, 1)->setText(""), d->LimitsTable->item(m, 2)->setText("");
    d->LimitsTable->item(int(ProcessMetric::Peak), 1)->setText("235");
    d->LimitsTable->item(int(ProcessMetric::Peak), 2)->setText("250");
    d->LimitsTable->item(int(ProcessMetric::TimeToPeak), 2)->setText("480");
    d->LimitsTable->item(int(ProcessMetric::MaxHeatingRate), 2)->setText("x");
    EXPECT_FALSE(d->SaveShown()) << "a cell that is no number";
    d->LimitsTable->item(int(ProcessMetric::MaxHeatingRate), 2)->setText("");
    ASSERT_TRUE(d->SaveShown());
    ASSERT_TRUE(d->UseShown());
    d->accept();
  });
  QualityItem(*frm, QStringLiteral("Окно процесса…"))->trigger();

  // "Партия…": typed values and a barcode from a scanner (its Enter keeps the dialog open).
  AcceptNextDialog([] {
    auto* d = qobject_cast<TLotFrm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    d->ProductEdit->setText(QStringLiteral("ПУ-12"));
    d->LotEdit->setText(QStringLiteral("0457"));
    d->OperatorEdit->setText(QStringLiteral("Иванов"));
    QTest::keyClicks(d->BarcodeEdit, QStringLiteral("SN-001"));
    QTest::keyClick(d->BarcodeEdit, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->BarcodeList->count(), 1);
    EXPECT_TRUE(d->BarcodeEdit->text().isEmpty());
    d->OneCycleBox->setChecked(true);
  });
  QualityItem(*frm, QStringLiteral("Партия…"))->trigger();
  bool shown = false;
  for (QLabel* l : frm->statusBar()->findChildren<QLabel*>())
    shown |= l->text() == QStringLiteral("Изделие: ПУ-12 · Партия: 0457 · Оператор: Иванов · Штрихкодов: 1");
  EXPECT_TRUE(shown);

  // A cycle: 25 °C, 100 °C a second later, 245 °C at 7 s, over at 8 s. Peak 245 in 235..250:
  // |245 − 242.5| / 7.5 = 33.33 %; 7 s to the peak of at most 480: 1.46 %.
  Status(0x04, 25, 26, 24, 1);
  now = TestStart + OneSecond;
  Status(0x04, 100, 90, 80, 2);
  // While the cycle runs nothing of the window is red that can still be met: the PWI waits.
  frm->AnalysisItem->trigger();
  const WindowJudgementView* live = frm->AnalysisFrm->QualityView;
  EXPECT_TRUE(WaitFor([&] { return live->PwiLabel->text() == QStringLiteral("PWI ожидается — ожидается"); }))
      << live->PwiLabel->text().toStdString();
  frm->AnalysisFrm->close();
  now = TestStart + 7 * OneSecond;
  Status(0x04, 245, 230, 200, 3);
  now = TestStart + 8 * OneSecond;
  Status(0x00, 30, 30, 30, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));

  const std::optional<CycleRecord> record = ReadCycleRecord(RecordPathFor(ReportPath().toStdString()));
  ASSERT_TRUE(record && record->traceability && record->processWindow);
  EXPECT_EQ(record->traceability->oven, ComputerName());
  EXPECT_EQ(record->traceability->lot, "0457");
  EXPECT_EQ(record->traceability->barcodes, std::vector<std::string>{"SN-001"});
  EXPECT_EQ(record->processWindow->windowName, "Паста Б");
  EXPECT_EQ(record->processWindow->pwi, 33.33);
  EXPECT_EQ(record->processWindow->worst, ProcessMetric::Peak);
  EXPECT_EQ(record->processWindow->verdict, Verdict::Pass);
  // The barcode was for that cycle only; the lot stays.
  const TraceabilitySettings after = LoadTraceability(paths.IniPath.toStdString(), "x");
  EXPECT_TRUE(after.values.barcodes.empty());
  EXPECT_EQ(after.values.lot, "0457");

  // The analysis window on the kept report, loaded into the window with reading off.
  frm->N3Click();
  AcceptNextDialog();
  frm->N4Click();
  frm->AnalysisItem->trigger();
  const WindowJudgementView* view = frm->AnalysisFrm->QualityView;
  EXPECT_EQ(view->PwiLabel->text(), QStringLiteral("PWI 33,33 % — норма"));
  EXPECT_EQ(view->WorstLabel->text(), QStringLiteral("Окно процесса: Паста Б; хуже всего: Пик"));
  EXPECT_EQ(view->Table->rowCount(), 2);
  EXPECT_TRUE(view->LotLabel->text().contains(QStringLiteral("Партия: 0457; Оператор: Иванов; Штрихкоды: SN-001")));
  // The window's own CSV export of the loaded report.
  saveAnswer = [this](const QString&, const QString&) { return appDir + QStringLiteral("window.csv"); };
  frm->SaveCsvClick();
  EXPECT_TRUE(ReadFile(appDir + QStringLiteral("window.csv")).contains("# PWI,\"33.33 %\"\r\n"));

  // lorn-report.
  const std::string report = ReportPath().toStdString();
  const QJsonObject shownJson = QJsonDocument::fromJson(QByteArray::fromStdString(Tool({"show", report, "--json"}))).object();
  EXPECT_EQ(shownJson["lot"].toString(), "0457");
  EXPECT_EQ(shownJson["barcodes"].toArray().first().toString(), "SN-001");
  EXPECT_EQ(shownJson["processWindow"].toObject()["name"].toString(), QStringLiteral("Паста Б"));
  EXPECT_EQ(shownJson["processWindow"].toObject()["pwi"].toDouble(), 33.33);
  const QJsonObject listed =
      QJsonDocument::fromJson(QByteArray::fromStdString(Tool({"list", "--json", "--lot", "0457"}))).array().first().toObject();
  EXPECT_EQ(listed["pwi"].toDouble(), 33.33);
  EXPECT_EQ(listed["processVerdict"].toString(), "pass");
  EXPECT_EQ(listed["product"].toString(), QStringLiteral("ПУ-12"));
  EXPECT_EQ(listed["oven"].toString(), QString::fromStdString(ComputerName()));
  Tool({"csv", report});
  const QByteArray csv = ReadFile(paths.ReportDir + QStringLiteral("2024.03.15 14.05.09.csv"));
  for (const char* line : {"# Партия,\"0457\"\r\n", "# Окно процесса,\"Паста Б\"\r\n", "# PWI,\"33.33 %\"\r\n"})
    EXPECT_TRUE(csv.contains(line)) << line;
  Tool({"pdf", report});
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  const QString pdf = RunPdfTool("pdftotext", {"-f", "2", paths.ReportDir + QStringLiteral("2024.03.15 14.05.09.pdf"), "-"});
  EXPECT_TRUE(pdf.contains(QStringLiteral("Окно процесса Паста Б: PWI 33,33 % (хуже всего: Пик) — норма"))) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains(QStringLiteral("Партия: 0457"))) << pdf.toStdString();
}

TEST_F(QualityWindowTest, CorrectingTheLotOfAKeptReportRewritesOnlyItsRecord) {
  StartReading();
  Status(0x04, 25, 26, 24, 1);
  now = TestStart + 5 * OneSecond;
  Status(0x00, 240, 30, 30, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));
  const QByteArray reportBytes = ReadFile(ReportPath());
  frm->N3Click();  // reading off: the report loads into this window
  AcceptNextDialog();
  frm->N4Click();
  frm->AnalysisItem->trigger();
  ASSERT_TRUE(frm->AnalysisFrm->QualityView->CorrectLotButton->isVisibleTo(frm->AnalysisFrm));
  AcceptNextDialog([] {
    auto* d = qobject_cast<TLotFrm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    d->LotEdit->setText(QStringLiteral("0458"));
  });
  frm->AnalysisFrm->QualityView->CorrectLotButton->click();
  const std::optional<CycleRecord> record = ReadCycleRecord(RecordPathFor(ReportPath().toStdString()));
  ASSERT_TRUE(record && record->traceability);
  EXPECT_EQ(record->traceability->lot, "0458");
  EXPECT_EQ(record->processWindow->windowName, BuiltInWindowName) << "the rest of the record stays";
  EXPECT_EQ(ReadFile(ReportPath()), reportBytes);
  EXPECT_TRUE(frm->AnalysisFrm->QualityView->LotLabel->text().contains(QStringLiteral("Партия: 0458")));
  EXPECT_TRUE(boxes.notices.empty());

  // A record gone since it was loaded is not corrected in silence.
  std::filesystem::remove(RecordPathFor(ReportPath().toStdString()));
  AcceptNextDialog([] { qobject_cast<TLotFrm*>(QApplication::activeModalWidget())->LotEdit->setText(QStringLiteral("0459")); });
  frm->AnalysisFrm->QualityView->CorrectLotButton->click();
  ASSERT_EQ(boxes.notices.size(), 1u);
  EXPECT_EQ(boxes.notices[0].text, QStringLiteral("Партию отчета исправить не удалось: запись анализа цикла не удалось переписать."));
  EXPECT_FALSE(std::filesystem::exists(RecordPathFor(ReportPath().toStdString())));
  EXPECT_TRUE(frm->AnalysisFrm->QualityView->LotLabel->text().contains(QStringLiteral("Партия: 0458")));
}

}  // namespace
