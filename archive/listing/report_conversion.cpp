/*
 * Loads a report for export and writes it out. ReadReportForExport checks the path and hands the
 * file's bytes to ReportForExportFromBytes, which parses them into samples. ExportPath and
 * OverwritesInput decide where output goes, and WriteExport picks the writer by format. Failures
 * come back as a Russian message, with nullopt meaning success.
 */
#include "archive/listing/report_conversion.h"

#include <system_error>

#include "recording/cycle/report_format.h"
#include "output/export/chart_image.h"
#include "output/export/report_pdf.h"
#include "quality/record/cycle_record.h"
#include "platform/core/file_bytes.h"
#include "recording/reports/report_loader.h"
#include "recording/reports/report_names.h"
#include "platform/core/system_files.h"

namespace {
// One message covers any read or load failure, since neither ReadFileBytes's status nor a failed
// parse is told apart.
constexpr std::string_view UnreadableReport = "файл не читается (нет доступа, ошибка чтения или не хватает памяти)";
}  // namespace

std::optional<std::string> ReadReportForExport(const std::filesystem::path& file,
                                               ReportForExport& report) {
  std::error_code error;
  // error is ignored. A path that cannot be checked reads as absent here, or as not a folder on
  // the next line.
  if (!std::filesystem::exists(file, error)) return "нет такого файла";
  if (std::filesystem::is_directory(file, error)) return "это папка, а не файл отчета";
  if (file.extension() != Utf8Path(ReportExtension)) return "имя отчета должно оканчиваться на .xls";
  const std::string name = Utf8Text(file.stem());
  std::string bytes;
  // The path is rebuilt from the parent folder and stem through ReportFilePath, rather than read
  // as given.
  if (ReadFileBytes(ReportFilePath(file.parent_path(), name), bytes) != ReadStatus::Ok)
    return std::string(UnreadableReport);
  return ReportForExportFromBytes(bytes, name, report);
}

std::optional<std::string> ReportForExportFromBytes(const std::string& bytes, const std::string& name,
                                                    ReportForExport& report) {
  const std::optional<LoadedReport> loaded = LoadReportBytes(bytes, name, report.samples);
  if (!loaded) return std::string(UnreadableReport);
  if (loaded->shape == ReportShape::NotReport) return std::string(NotAReport);
  report.cycleStamp = loaded->cycleStamp;
  report.description = loaded->description;
  report.skippedLines = loaded->skippedLines;
  report.cutOff = loaded->shape == ReportShape::CutOff;
  // A cut-off report's last line is a sample that the loader left as its description. When it
  // parses back, it is written into row RowCount, just past the loaded rows.
  if (const std::optional<ParsedSample> last = report.cutOff ? ParseSampleLine(report.description) : std::nullopt) {
    const std::int32_t row = report.samples.RowCount;
    report.samples.SetDateTime(ColTime, row, last->time);
    std::int32_t* cells = report.samples.Row(row);
    cells[ColTr] = last->tr;
    cells[ColTi] = last->ti;
    cells[ColTe] = last->te;
  }
  // The description is cleared even when that line did not parse as a sample, so a cut-off report
  // never carries one.
  if (report.cutOff) report.description.clear();
  if (report.samples.RowCount == 0) return "в отчете нет ни одной строки с данными";
  return std::nullopt;
}

std::filesystem::path ExportPath(const std::filesystem::path& reportFile, ExportFormat format,
                                 const std::optional<std::filesystem::path>& output,
                                 bool outputIsFolder) {
  std::filesystem::path name = reportFile.filename();
  name.replace_extension(Utf8Path(ExportExtension(format)));
  if (!output) return reportFile.parent_path() / name;
  std::error_code error;
  // An error from is_directory counts as not a folder, and output is then used as the file itself.
  if (outputIsFolder || std::filesystem::is_directory(*output, error)) return *output / name;
  return *output;
}

bool OverwritesInput(const std::filesystem::path& reportFile, const std::filesystem::path& out) {
  // The record is checked too, so an export cannot write over the report's record.
  return SameFile(out, reportFile) || SameFile(out, RecordPathFor(reportFile));
}

std::optional<std::string> WriteExport(const ReportForExport& report, ExportFormat format,
                                       const std::filesystem::path& out,
                                       const std::vector<std::string>& analysisLines,
                                       const CsvMetadata& metadata, CsvStyle csvStyle,
                                       const std::vector<VerdictLine>& verdicts) {
  const std::string path = Utf8Text(out);
  std::optional<std::string> failure;
  switch (format) {
    case ExportFormat::Pdf:
      failure = WriteReportPdf({report.samples, report.cycleStamp, report.description}, analysisLines, path, verdicts);
      break;
    case ExportFormat::Png:
      failure = SaveChartPng(report.samples, WholeCycleView(report.samples.RowCount), report.cycleStamp, path);
      break;
    case ExportFormat::Csv:
      failure = WriteSamplesCsv(report.samples, metadata, path, csvStyle);
      break;
  }
  // Each writer's own reason is prefixed with the target path.
  if (failure) return "не удается записать " + path + ": " + *failure;
  return std::nullopt;
}
