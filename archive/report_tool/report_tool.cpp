/*
 * Runs lorn-report's commands. RunReportTool hands list, show, the pdf/png/csv conversions and cfx
 * to the functions above, and spc and advise fall through to ExitUsage here. Show and each
 * conversion take the same path: read the report with ReadReportForExport, note any damage on err,
 * measure the samples with AnalyseReport, judge them with JudgeReport, then print or write. Each
 * failure becomes one Complain line naming the file. ChosenWindow is also used by the spc command
 * and runs before any judging.
 */
#include "archive/report_tool/report_tool.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "output/export/chart_image.h"
#include "output/export/report_analysis.h"
#include "output/export/report_quality.h"
#include "quality/qc/window_store.h"
#include "recording/reports/report_names.h"
#include "archive/report_tool/cfx_backfill.h"
#include "archive/listing/report_conversion.h"
#include "archive/report_tool/list_writer.h"
#include "archive/listing/report_listing.h"
#include "archive/report_tool/report_summary.h"
#include "platform/core/atomic_file.h"
#include "platform/core/system_files.h"

namespace {

// Prefix of every line this file writes to err, including the one from ChosenWindow.
constexpr char Program[] = "lorn-report: ";

// Complain only writes the message; the caller picks the exit code. NoteDamage and the PNG width
// note use it as a warning alone.
void Complain(std::ostream& err, const std::filesystem::path& file, const std::string& reason) {
  err << Program << Utf8Text(file) << ": " << reason << '\n';
}

// Notes on a report that was used although damaged.
void NoteDamage(std::ostream& err, const std::filesystem::path& file, const ReportForExport& report) {
  // A damaged report is still shown or converted; these notes go to err and never change the exit
  // code.
  if (report.cutOff) Complain(err, file, "запись оборвана: нет строки описания, последняя строка взята как данные");
  if (report.skippedLines > 0) {
    Complain(err, file, "пропущены строки, которые не разбираются: " + std::to_string(report.skippedLines));
  }
}

// Only Pdf and Png have their own format here; any other command gets Csv.
ExportFormat FormatOf(ToolCommand command) {
  switch (command) {
    case ToolCommand::Pdf: return ExportFormat::Pdf;
    case ToolCommand::Png: return ExportFormat::Png;
    default: return ExportFormat::Csv;
  }
}

// The exit code of one conversion.
int Convert(const std::filesystem::path& file, const ToolArgs& args, const AnalysisSettings& settings,
            const QualitySettings& qualitySettings, std::ostream& err) {
  // The output path is found and checked before the report is read, so an -o onto the report or
  // its cycle's record fails with ExitUsage and neither file is touched.
  const ExportFormat format = FormatOf(args.command);
  const std::filesystem::path out = ExportPath(file, format, args.output, args.all);
  if (OverwritesInput(file, out)) {
    Complain(err, file, "файл " + Utf8Text(out) + " - это сам отчет или запись его цикла: он не будет заменен");
    return ExitUsage;
  }
  ReportForExport report;
  if (const auto reason = ReadReportForExport(file, report)) {
    Complain(err, file, *reason);
    return ExitFileFailed;
  }
  NoteDamage(err, file, report);
  const int rows = report.samples.RowCount;
  // A PNG draws at most RowsShown rows of the whole-cycle view. For example, if that is 4000 for a
  // 5000-row report, err notes 4000 of 5000 and the image is still written with ExitDone.
  if (format == ExportFormat::Png && RowsShown(WholeCycleView(rows), rows) < rows) {
    Complain(err, file, "график показывает первые " + std::to_string(RowsShown(WholeCycleView(rows), rows)) +
                            " отсчетов из " + std::to_string(rows) + ": шире картинка не бывает");
  }
  // Conversions pass no window to JudgeReport, unlike show, so they judge by the quality settings
  // alone.
  const ReportAnalysis analysis = AnalyseReport(report.samples, file, settings);
  const ReportQuality quality = JudgeReport(report.samples, analysis, qualitySettings);
  std::vector<std::string> analysisLines;
  std::vector<VerdictLine> verdicts;
  // The analysis text and verdict lines are built only for PDF; PNG and CSV pass them empty to
  // WriteExport.
  if (format == ExportFormat::Pdf) {
    analysisLines = AnalysisLines(analysis);
    for (std::string& line : QualityLines(quality)) analysisLines.push_back(std::move(line));
    verdicts = VerdictLines(analysis.analysis, quality);
  }
  // Metadata goes to every format: the cycle stamp, description and record first, then the quality
  // facts appended after them.
  CsvMetadata metadata = ExportMetadata(report.cycleStamp, report.description, analysis.record);
  for (auto& fact : QualityMetadata(quality)) metadata.push_back(std::move(fact));
  // With no --csv-style, plain is used here.
  if (const auto reason = WriteExport(report, format, out, analysisLines, metadata, args.csvStyle.value_or(CsvStyle::Plain),
                                      verdicts)) {
    Complain(err, file, *reason);
    return ExitFileFailed;
  }
  return ExitDone;
}

int ConvertAll(const ToolArgs& args, const AnalysisSettings& settings, const QualitySettings& quality,
               std::ostream& err) {
  // The error_code overloads keep filesystem errors from throwing; any such error reads as "not a
  // folder".
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  if (args.output) {
    // The result of create_directories is not checked here; the is_directory test after it covers
    // both an existing folder and a failed creation.
    std::filesystem::create_directories(*args.output, error);
    if (!std::filesystem::is_directory(*args.output, error)) {
      Complain(err, *args.output, "не удается создать папку");
      return ExitFileFailed;
    }
  }
  // The exit codes rise with severity, so max keeps the worst. One unreadable report makes 1 and
  // an -o clash makes 2, and the other reports are still converted.
  int exitCode = ExitDone;  // the worst of all
  const std::vector<FolderEntry> entries = FolderReader(args.target).Entries();
  // Each report among the folder's entries is converted with the same args, so -o here names the
  // output folder.
  for (const FolderEntry* report : ReportsAmong(entries, {})) {
    exitCode = std::max(exitCode, Convert(args.target / Utf8Path(report->name), args, settings, quality, err));
  }
  return exitCode;
}

int List(const ToolArgs& args, std::ostream& out, std::ostream& err) {
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  // Complaints are collected and written after Finish, so the listing is closed before any of
  // them.
  ListWriter writer(out, args.json);
  std::vector<std::pair<std::string, std::string_view>> unreadable;  // file, reason
  // A matching entry is listed even when it is unreadable. With no description it is "not
  // readable", and with shape NotReport it gets NotAReport. Either one makes the exit code 1.
  ListReports(args.target, [&](const ReportEntry& entry) {
    if (!args.filter.Matches(entry)) return;
    writer.Add(entry);
    if (!entry.description) unreadable.emplace_back(entry.file, "файл не читается");
    else if (entry.shape == ReportShape::NotReport) unreadable.emplace_back(entry.file, NotAReport);
  });
  writer.Finish();
  for (const auto& [file, reason] : unreadable) Complain(err, Utf8Path(file), std::string(reason));
  return unreadable.empty() ? ExitDone : ExitFileFailed;
}

int Show(const ToolArgs& args, const AnalysisSettings& settings, const QualitySettings& qualitySettings,
         std::ostream& out, std::ostream& err) {
  std::optional<ProcessWindow> window;
  // The window is chosen before the report is read, so a --window that cannot be loaded fails even
  // for a good report.
  if (!ChosenWindow(args, qualitySettings, window, err)) return ExitFileFailed;
  ReportForExport report;
  if (const auto reason = ReadReportForExport(args.target, report)) {
    Complain(err, args.target, *reason);
    return ExitFileFailed;
  }
  NoteDamage(err, args.target, report);
  const ReportAnalysis analysis = AnalyseReport(report.samples, args.target, settings);
  const ReportQuality quality = JudgeReport(report.samples, analysis, qualitySettings, window);
  // Show returns ExitDone even for a damaged report; the damage notes are already on err.
  out << (args.json ? ShowJson(args.target, report, analysis, quality) : ShowText(report, analysis, quality));
  return ExitDone;
}

int Cfx(const ToolArgs& args, std::ostream& out, std::ostream& err) {
  // -o onto a report or a record of the folder itself would destroy the cycle it holds.
  if (args.output && HasReportStamp(Utf8Text(args.output->filename())) &&
      SameFile(args.output->parent_path().empty() ? "." : args.output->parent_path(), args.target)) {
    Complain(err, *args.output, "это отчет или запись цикла из этой папки: файл не будет заменен");
    return ExitUsage;
  }
  std::ostringstream messages;
  // The messages are gathered in memory first. A nullopt from the backfill means the folder is
  // missing, and then nothing is written anywhere.
  const std::optional<int> cycles = WriteCfxBackfill(args.target, args.since, CfxEndpoint{args.cfxHandle}, messages);
  if (!cycles) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  if (!args.output) {
    out << messages.str();
    return ExitDone;
  }
  // With -o the whole text replaces the file in one step; a returned string is the failure reason.
  if (const std::optional<std::string> failure = ReplaceFileAtomically(Utf8Text(*args.output), messages.str())) {
    Complain(err, *args.output, "не удается записать файл: " + *failure);
    return ExitFileFailed;
  }
  return ExitDone;
}

}  // namespace

bool ChosenWindow(const ToolArgs& args, const QualitySettings& quality, std::optional<ProcessWindow>& window,
                  std::ostream& err) {
  // ParseToolArgs stores --limits only when ParseLimits gave limits, so the result is dereferenced
  // without a check. It also refuses --limits together with --window, so at most one of these two
  // assignments runs.
  if (args.limits) window = ProcessWindow{*args.limits, *ParseLimits(*args.limits).limits};
  // With no --window, window holds the inline limits or stays nullopt, and neither is a failure.
  if (!args.window) return true;
  std::string error;
  // A failed load leaves window nullopt; the message names the window folder, followed by
  // LoadWindow's reason.
  window = LoadWindow(quality.windowFolder, *args.window, &error);
  if (!window) err << Program << Utf8Text(quality.windowFolder) << ": " << error << '\n';
  return window.has_value();
}

int RunReportTool(const ToolArgs& args, const AnalysisSettings& settings, std::ostream& out,
                  std::ostream& err, const QualitySettings& quality) {
  switch (args.command) {
    case ToolCommand::Help:
      out << ToolUsage;
      return ExitDone;
    case ToolCommand::List:
      return List(args, out, err);
    case ToolCommand::Show:
      return Show(args, settings, quality, out, err);
    case ToolCommand::Pdf:
    case ToolCommand::Png:
    case ToolCommand::Csv:
      // With --all, target is a folder and each of its reports is converted; without it, target is
      // the one report.
      if (args.all) return ConvertAll(args, settings, quality, err);
      return Convert(args.target, args, settings, quality, err);
    case ToolCommand::Cfx:
      return Cfx(args, out, err);
    case ToolCommand::Spc:
    case ToolCommand::Advise:
      break;  // RunSpcTool's and RunAdviseTool's: they take the quality settings of the data folder
  }
  return ExitUsage;
}
