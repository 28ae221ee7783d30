/*
 * Prints and exports the cycle a window shows. Each export first goes through AskExportPath, which
 * refuses an empty table and proposes a file name in the remembered folder. It then asks either
 * the injected askSavePath or the system save dialog. The writer returns an optional failure text,
 * and ExportWritten shows an error box only when that text is present. exportDir_ is the only
 * state kept between calls, so the next export proposes the folder of the last chosen path.
 */
#include "gui/report_commands/report_commands.h"

#include <QDir>
#include <QFileDialog>

#include "output/export/chart_image.h"
#include "output/export/report_analysis.h"
#include "output/export/report_pdf.h"
#include "output/export/report_quality.h"
#include "output/export/sample_csv.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/save_folder.h"
#include "gui/reports_dialog/report_printer.h"

namespace {
// Shared by Print and AskExportPath, so both refuse an empty table with the same message.
const QString NothingToPrint = QStringLiteral("Печатать нечего.");
}  // namespace

ReportCommands::ReportCommands(MessageBoxes& boxes, AskSavePath askSavePath)
    : boxes_(boxes), askSavePath_(std::move(askSavePath)) {}

void ReportCommands::Print(QWidget* parent, const ShownCycle& cycle) {
  // Print does not go through AskExportPath, so it checks for an empty table itself before calling
  // PrintReport.
  if (cycle.samples.RowCount == 0) {
    boxes_.Inform(parent, MessageBoxes::Icon::Information, QString(), NothingToPrint);
    return;
  }
  // Of the other outcomes from PrintReport, only NoPrinter is reported; its box is shown with no
  // parent.
  if (PrintReport({cycle.samples, cycle.cycleStamp, cycle.description}) == PrintOutcome::NoPrinter)
    boxes_.Inform(nullptr, MessageBoxes::Icon::Error, QStringLiteral("Ошибка"), QStringLiteral("Нет установленных принтеров."));
}

QString ReportCommands::AskExportPath(QWidget* parent, const ShownCycle& cycle, ExportFormat format,
                                      const QString& filter, QString* selectedFilter) {
  if (cycle.samples.RowCount == 0) {
    boxes_.Inform(parent, MessageBoxes::Icon::Information, QString(), NothingToPrint);
    return {};
  }
  exportDir_ = ProposedSaveFolder(exportDir_);
  const QString proposed = QDir(exportDir_).filePath(QString::fromStdString(ExportFileName(cycle.cycleStamp, format)));
  // A test's askSavePath never writes to selectedFilter, so the caller's proposed filter stays
  // selected.
  const QString path =
      askSavePath_ ? askSavePath_(proposed, filter)
                   : QFileDialog::getSaveFileName(parent, QString(), proposed, filter, selectedFilter);
  // A cancelled dialog (empty path) keeps the old folder. Choosing "D:/exports/x.pdf" makes
  // "D:/exports" the folder proposed next time.
  if (!path.isEmpty()) exportDir_ = QFileInfo(path).absolutePath();
  return path;
}

void ReportCommands::ExportWritten(QWidget* parent, const std::optional<std::string>& failure, const QString& path) {
  if (!failure) return;
  boxes_.Inform(parent, MessageBoxes::Icon::Error, QString(),
                QStringLiteral("Не удается записать файл:\n%1\n%2").arg(QDir::toNativeSeparators(path), QString::fromStdString(*failure)));
}

void ReportCommands::SavePdf(QWidget* parent, const ShownCycle& cycle,
                             const std::function<StoredCycleAnalysis()>& analysis) {
  const QString path = AskExportPath(parent, cycle, ExportFormat::Pdf, QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // The analysis callback runs only once a path has been chosen, so cancelling the dialog never
  // builds it.
  const StoredCycleAnalysis shown = analysis();
  const ReportQuality quality = QualityOfRecord(cycle.record);
  std::vector<std::string> lines = AnalysisLines(shown);
  // The quality lines are appended after the analysis lines, so the PDF shows the analysis first.
  for (std::string& line : QualityLines(quality)) lines.push_back(std::move(line));
  ExportWritten(parent,
                WriteReportPdf({cycle.samples, cycle.cycleStamp, cycle.description}, lines, path.toStdString(),
                               VerdictLines(shown.analysis, quality)),
                path);
}

void ReportCommands::SavePng(QWidget* parent, const ShownCycle& cycle, const ChartView& view) {
  const QString path = AskExportPath(parent, cycle, ExportFormat::Png, QStringLiteral("PNG (*.png)"));
  if (path.isEmpty()) return;
  ExportWritten(parent, SaveChartPng(cycle.samples, view, cycle.cycleStamp, path.toStdString()), path);
}

void ReportCommands::SaveCsv(QWidget* parent, const ShownCycle& cycle) {
  // Both styles offered, the one the system's spreadsheet expects first and proposed.
  const CsvStyle proposed = SystemCsvStyle();
  // When the proposed style is ExcelRu, Plain is offered second. When it is Plain, ExcelRu is
  // offered second.
  const CsvStyle other = proposed == CsvStyle::Plain ? CsvStyle::ExcelRu : CsvStyle::Plain;
  QString chosen = QString::fromStdString(CsvStyleFilter(proposed));
  // chosen goes in as the proposed filter and comes out as the filter the user kept, and its text
  // then selects the CSV style.
  const QString path = AskExportPath(parent, cycle, ExportFormat::Csv,
                                     chosen + QStringLiteral(";;") + QString::fromStdString(CsvStyleFilter(other)), &chosen);
  if (path.isEmpty()) return;
  const CsvStyle style = CsvStyleOfFilter(chosen.toStdString());
  CsvMetadata metadata = ExportMetadata(cycle.cycleStamp, cycle.description, cycle.record);
  // The quality facts are appended after the cycle's export metadata.
  for (auto& fact : QualityMetadata(QualityOfRecord(cycle.record))) metadata.push_back(std::move(fact));
  ExportWritten(parent, WriteSamplesCsv(cycle.samples, metadata, path.toStdString(), style), path);
}
