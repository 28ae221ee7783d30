#include "report_tool/report_tool.h"

#include <fstream>
#include <system_error>

#include "export/chart_image.h"
#include "export/report_analysis.h"
#include "reports/report_names.h"
#include "report_tool/cfx_backfill.h"
#include "report_tool/report_conversion.h"
#include "report_tool/list_writer.h"
#include "report_tool/report_listing.h"
#include "report_tool/report_summary.h"
#include "platform/system_files.h"

namespace {

constexpr char Program[] = "lorn-report: ";

void Complain(std::ostream& err, const std::filesystem::path& file, const std::string& reason) {
  err << Program << Utf8Text(file) << ": " << reason << '\n';
}

// Notes on a report that was used although damaged.
void NoteDamage(std::ostream& err, const std::filesystem::path& file, const ReportForExport& report) {
  // These are warnings only: the report has already loaded and is still converted or shown.
  if (report.cutOff) Complain(err, file, "запись оборвана: нет строки описания, последняя строка взята как данные");
  if (report.skippedLines > 0) {
    Complain(err, file, "пропущены строки, которые не разбираются: " + std::to_string(report.skippedLines));
  }
}

// Called only for the three conversion commands, so every command other than Pdf and Png maps to
// CSV.
ExportFormat FormatOf(ToolCommand command) {
  switch (command) {
    case ToolCommand::Pdf: return ExportFormat::Pdf;
    case ToolCommand::Png: return ExportFormat::Png;
    default: return ExportFormat::Csv;
  }
}

// Steps run in order: read, note damage, choose the output path, warn when the PNG cannot hold
// every row, analyse, write. Any failure is reported and gives false.
bool Convert(const std::filesystem::path& file, const ToolArgs& args, const AnalysisSettings& settings,
             std::ostream& err) {
  ReportForExport report;
  if (const auto reason = ReadReportForExport(file, report)) {
    Complain(err, file, *reason);
    return false;
  }
  NoteDamage(err, file, report);
  const ExportFormat format = FormatOf(args.command);
  const std::filesystem::path out = ExportPath(file, format, args.output, args.all);
  const int rows = report.samples.RowCount;
  // RowsShown limits the samples to those that fit the widest chart image. With more rows, only
  // the first ones are drawn and the user is told the counts.
  if (format == ExportFormat::Png && RowsShown(WholeCycleView(rows), rows) < rows) {
    Complain(err, file, "график показывает первые " + std::to_string(RowsShown(WholeCycleView(rows), rows)) +
                            " отсчетов из " + std::to_string(rows) + ": шире картинка не бывает");
  }
  const ReportAnalysis analysis = AnalyseReport(report.samples, file, settings);
  const std::vector<std::string> analysisLines =
      format == ExportFormat::Pdf ? AnalysisLines(analysis.analysis) : std::vector<std::string>{};
  if (const auto reason =
          WriteExport(report, format, out, analysisLines,
                      ExportMetadata(report.cycleStamp, report.description, analysis.record))) {
    Complain(err, file, *reason);
    return false;
  }
  return true;
}

int ConvertAll(const ToolArgs& args, const AnalysisSettings& settings, std::ostream& err) {
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  if (args.output) {
    // The error from create_directories is not checked itself; the is_directory test after it
    // decides.
    std::filesystem::create_directories(*args.output, error);
    if (!std::filesystem::is_directory(*args.output, error)) {
      Complain(err, *args.output, "не удается создать папку");
      return ExitFileFailed;
    }
  }
  bool allDone = true;
  const std::vector<FolderEntry> entries = FolderReader(args.target).Entries();
  for (const FolderEntry* report : ReportsAmong(entries, {})) {
    // args.all is passed to ExportPath as outputIsFolder. Convert comes before the && so it still
    // runs for every report after one has failed; a failure only turns the result into
    // ExitFileFailed.
    allDone = Convert(args.target / Utf8Path(report->name), args, settings, err) && allDone;
  }
  return allDone ? ExitDone : ExitFileFailed;
}

int List(const ToolArgs& args, std::ostream& out, std::ostream& err) {
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  ListWriter writer(out, args.json);
  std::vector<std::string> unreadable;
  ListReports(args.target, [&](const ReportEntry& entry) {
    writer.Add(entry);
    // Unreadable files are collected and named only after Finish, so the messages follow the
    // complete list. Any of them turns the exit code into ExitFileFailed.
    if (!entry.description) unreadable.emplace_back(entry.file);
  });
  writer.Finish();
  for (const std::string& file : unreadable) Complain(err, Utf8Path(file), "файл не читается");
  return unreadable.empty() ? ExitDone : ExitFileFailed;
}

int Show(const ToolArgs& args, const AnalysisSettings& settings, std::ostream& out, std::ostream& err) {
  ReportForExport report;
  if (const auto reason = ReadReportForExport(args.target, report)) {
    Complain(err, args.target, *reason);
    return ExitFileFailed;
  }
  NoteDamage(err, args.target, report);
  const ReportAnalysis analysis = AnalyseReport(report.samples, args.target, settings);
  out << (args.json ? ShowJson(args.target, report, analysis) : ShowText(report, analysis));
  return ExitDone;
}

int Cfx(const ToolArgs& args, std::ostream& out, std::ostream& err) {
  std::ofstream file;
  if (args.output) {
    // The file is opened before the backfill runs, so an unwritable path fails before any work.
    // Truncation drops earlier content, and binary mode keeps line endings as written.
    file.open(*args.output, std::ios::binary | std::ios::trunc);
    if (!file) {
      Complain(err, *args.output, "не удается записать файл");
      return ExitFileFailed;
    }
  }
  const std::optional<int> cycles =
      WriteCfxBackfill(args.target, args.since, CfxEndpoint{args.cfxHandle}, args.output ? file : out);
  // A nullopt from WriteCfxBackfill is reported as a missing target folder.
  if (!cycles) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  // The flush surfaces write errors still held in the stream buffer, so they reach the exit code.
  if (args.output && !file.flush()) {
    Complain(err, *args.output, "не удается записать файл");
    return ExitFileFailed;
  }
  return ExitDone;
}

}  // namespace

int RunReportTool(const ToolArgs& args, const AnalysisSettings& settings, std::ostream& out,
                  std::ostream& err) {
  switch (args.command) {
    case ToolCommand::Help:
      out << ToolUsage;
      return ExitDone;
    case ToolCommand::List:
      return List(args, out, err);
    case ToolCommand::Show:
      return Show(args, settings, out, err);
    case ToolCommand::Cfx:
      return Cfx(args, out, err);
    case ToolCommand::Pdf:
    case ToolCommand::Png:
    case ToolCommand::Csv:
      if (args.all) return ConvertAll(args, settings, err);
      return Convert(args.target, args, settings, err) ? ExitDone : ExitFileFailed;
  }
  // Reached only for a command value outside the listed cases.
  return ExitUsage;
}
