// Export of the current data: the printed page as PDF, the chart as PNG, the samples as CSV.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardPaths>

#include "analysis/analysis_settings.h"
#include "export/chart_image.h"
#include "export/report_analysis.h"
#include "export/report_quality.h"
#include "record/cycle_record.h"
#include "export/report_pdf.h"
#include "export/sample_csv.h"
#include "platform/qt/message_boxes.h"
#include "reports/report_names.h"
#include "ui/main_frm.h"
#include "ui/paint_box.h"

QString TMainFrm::AskExportPath(ExportFormat format, const QString& filter) {
  if (Samples.RowCount == 0) {
    services_.boxes->Inform(this, MessageBoxes::Icon::Information, QString(), QStringLiteral("Печатать нечего."));
    return {};
  }
  // The folder of the last export, at first the user's documents.
  if (exportDir_.isEmpty()) exportDir_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (exportDir_.isEmpty()) exportDir_ = QDir::homePath();
  const QString proposed =
      QDir(exportDir_).filePath(QString::fromStdString(ExportFileName(Recorder.CycleStamp(), format)));
  const QString path = services_.askSavePath
                           ? services_.askSavePath(proposed, filter)
                           : QFileDialog::getSaveFileName(this, QString(), proposed, filter);
  if (!path.isEmpty()) exportDir_ = QFileInfo(path).absolutePath();
  return path;
}

std::optional<CycleRecord> TMainFrm::CurrentRecord() const {
  // The current data's report (recorded or loaded) is named after its cycle's start; the record
  // of a finished cycle lies beside it.
  const std::filesystem::path reportFile =
      ReportFilePath(Paths.ReportDir.toStdString(), StampFileName(Recorder.CycleStamp()));
  return ReadCycleRecord(RecordPathFor(reportFile));
}

void TMainFrm::ExportWritten(const std::optional<std::string>& failure, const QString& path) {
  if (!failure) return;
  services_.boxes->Inform(this, MessageBoxes::Icon::Error, QString(),
                          QStringLiteral("Не удается записать файл:\n%1\n%2").arg(path, QString::fromStdString(*failure)));
}

void TMainFrm::SavePdfClick() {
  const QString path = AskExportPath(ExportFormat::Pdf, QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // The analysis as the analysis window shows it, with the settings of this moment.
  analysisSettings_ = LoadAnalysisSettings(Paths.IniPath.toStdString());
  std::vector<std::string> lines = AnalysisLines(CurrentAnalysis());
  for (std::string& line : QualityLines(QualityOfRecord(CurrentRecord()))) lines.push_back(std::move(line));
  ExportWritten(WriteReportPdf({Samples, Recorder.CycleStamp(), Edit1->text().toStdString()}, lines,
                               path.toStdString()),
                path);
}

void TMainFrm::SavePngClick() {
  const QString path = AskExportPath(ExportFormat::Png, QStringLiteral("PNG (*.png)"));
  if (path.isEmpty()) return;
  // The chart as it is shown: its size, temperature range, zoom and scroll position.
  const ChartView view{PaintBox3->width(), PaintBox3->height(), Chart.TempMin, Chart.TempMax,
                       Chart.TimeZoom, ScrollBar1->value()};
  ExportWritten(SaveChartPng(Samples, view, path.toStdString()), path);
}

void TMainFrm::SaveCsvClick() {
  const QString path = AskExportPath(ExportFormat::Csv, QStringLiteral("CSV (*.csv)"));
  if (path.isEmpty()) return;
  const std::optional<CycleRecord> record = CurrentRecord();
  CsvMetadata metadata = ExportMetadata(Recorder.CycleStamp(), Edit1->text().toStdString(), record);
  for (auto& fact : QualityMetadata(QualityOfRecord(record))) metadata.push_back(std::move(fact));
  ExportWritten(WriteSamplesCsv(Samples, metadata, path.toStdString()), path);
}
