/*
 * Turns one report file into samples ready for export, then writes them as PDF, PNG or CSV.
 * ReadReportForExport checks the path and loads the report, returning a reason as user text on
 * failure and nullopt on success. ExportPath picks the output file, and WriteExport writes it in
 * the chosen format.
 */
#include "report_tool/report_conversion.h"

#include <QString>
#include <system_error>

#include "cycle/report_format.h"
#include "export/chart_image.h"
#include "export/report_pdf.h"
#include "reports/report_loader.h"
#include "platform/system_files.h"

namespace {

QString QtPath(const std::filesystem::path& path) { return QString::fromStdString(Utf8Text(path)); }

}  // namespace

std::optional<std::string> ReadReportForExport(const std::filesystem::path& file,
                                               ReportForExport& report) {
  std::error_code error;
  // Errors from exists and is_directory are not reported separately: a path that cannot be
  // examined counts as missing, or as not a folder.
  if (!std::filesystem::exists(file, error)) return "нет такого файла";
  if (std::filesystem::is_directory(file, error)) return "это папка, а не файл отчета";
  if (file.extension() != Utf8Path(ReportExtension)) return "имя отчета должно оканчиваться на .xls";
  const std::string name = Utf8Text(file.stem());
  const std::optional<LoadedReport> loaded = LoadReport(file.parent_path(), name, report.samples);
  if (!loaded) return "файл не читается (нет доступа, ошибка чтения или не хватает памяти)";
  report.cycleStamp = loaded->cycleStamp;
  report.description = loaded->description;
  report.skippedLines = loaded->skippedLines;
  // A description line that parses as a sample means the recording stopped before its description
  // was written. That line is stored as a data row at index RowCount, after the loaded ones; the
  // description is then cleared and the report flagged as cut off.
  if (const std::optional<ParsedSample> last = ParseSampleLine(report.description)) {
    const std::int32_t row = report.samples.RowCount;
    report.samples.SetDateTime(ColTime, row, last->time);
    std::int32_t* cells = report.samples.Row(row);
    cells[ColTr] = last->tr;
    cells[ColTi] = last->ti;
    cells[ColTe] = last->te;
    report.description.clear();
    report.cutOff = true;
  }
  // skippedLines tells the two empty cases apart: lines present but none parsed, or no data lines
  // at all.
  if (report.samples.RowCount == 0) {
    return report.skippedLines > 0 ? "ни одна строка не похожа на строку отчета"
                                   : "в отчете нет ни одной строки с данными";
  }
  return std::nullopt;
}

std::filesystem::path ExportPath(const std::filesystem::path& reportFile, ExportFormat format,
                                 const std::optional<std::filesystem::path>& output,
                                 bool outputIsFolder) {
  std::filesystem::path name = reportFile.filename();
  name.replace_extension(Utf8Path(ExportExtension(format)));
  // Without an output, x.xls gets a file x with the format's extension in the same folder.
  if (!output) return reportFile.parent_path() / name;
  std::error_code error;
  // outputIsFolder lets a folder that does not exist yet be used as one. Otherwise an existing
  // folder gets the report-named file inside it, and any other path is the file itself.
  if (outputIsFolder || std::filesystem::is_directory(*output, error)) return *output / name;
  return *output;
}

std::optional<std::string> WriteExport(const ReportForExport& report, ExportFormat format,
                                       const std::filesystem::path& out,
                                       const std::vector<std::string>& analysisLines,
                                       const CsvMetadata& metadata) {
  bool written = false;
  switch (format) {
    case ExportFormat::Pdf:
      written = WriteReportPdf({report.samples, report.cycleStamp, report.description}, analysisLines,
                               QtPath(out)) == PdfOutcome::Written;
      break;
    case ExportFormat::Png:
      written = SaveChartPng(report.samples, WholeCycleView(report.samples.RowCount), QtPath(out));
      break;
    case ExportFormat::Csv:
      written = WriteSamplesCsv(report.samples, metadata, out);
      break;
  }
  // Each writer reports only success or failure, so the reason can only name the output file.
  if (!written) return "не удается записать " + Utf8Text(out);
  return std::nullopt;
}
