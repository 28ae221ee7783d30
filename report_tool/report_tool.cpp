#include "report_tool/report_tool.h"

#include <system_error>

#include "reports/report_names.h"
#include "report_tool/report_conversion.h"
#include "report_tool/report_listing.h"
#include "report_tool/utf8_path.h"

namespace {

constexpr char Program[] = "lorn-report: ";

void Complain(std::ostream& err, const std::filesystem::path& file, const std::string& reason) {
  err << Program << PathUtf8(file) << ": " << reason << '\n';
}

// Notes on a report that was used although damaged.
void NoteDamage(std::ostream& err, const std::filesystem::path& file, const ReportForExport& report) {
  if (report.cutOff) Complain(err, file, "запись оборвана: нет строки описания, последняя строка взята как данные");
  if (report.skippedLines > 0) {
    Complain(err, file, "пропущены строки, которые не разбираются: " + std::to_string(report.skippedLines));
  }
}

ExportFormat FormatOf(ToolCommand command) {
  switch (command) {
    case ToolCommand::Pdf: return ExportFormat::Pdf;
    case ToolCommand::Png: return ExportFormat::Png;
    default: return ExportFormat::Csv;
  }
}

CsvMetadata MetadataOf(const std::filesystem::path& file, const ReportForExport& report) {
  return {{"Отчет за", report.cycleStamp},
          {"Описание", report.description},
          {"Файл", PathUtf8(file.filename())}};
}

bool Convert(const std::filesystem::path& file, const ToolArgs& args, std::ostream& err) {
  ReportForExport report;
  if (const auto reason = ReadReportForExport(file, report)) {
    Complain(err, file, *reason);
    return false;
  }
  NoteDamage(err, file, report);
  const ExportFormat format = FormatOf(args.command);
  const std::filesystem::path out = ExportPath(file, format, args.output, args.all);
  if (const auto reason = WriteExport(report, format, out, {}, MetadataOf(file, report))) {
    Complain(err, file, *reason);
    return false;
  }
  return true;
}

int ConvertAll(const ToolArgs& args, std::ostream& err) {
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  if (args.output) {
    std::filesystem::create_directories(*args.output, error);
    if (!std::filesystem::is_directory(*args.output, error)) {
      Complain(err, *args.output, "не удается создать папку");
      return ExitFileFailed;
    }
  }
  bool allDone = true;
  for (const std::string& name : ListReportNames(args.target, {})) {
    allDone = Convert(ReportFilePath(args.target, name), args, err) && allDone;
  }
  return allDone ? ExitDone : ExitFileFailed;
}

int List(const ToolArgs& args, std::ostream& out, std::ostream& err) {
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    Complain(err, args.target, "нет такой папки");
    return ExitFileFailed;
  }
  const std::vector<ReportEntry> entries = ListReports(args.target);
  out << (args.json ? ListJson(entries) : ListText(entries));
  int exitCode = ExitDone;
  for (const ReportEntry& entry : entries) {
    if (!entry.description) {
      Complain(err, entry.file, "файл не читается");
      exitCode = ExitFileFailed;
    }
  }
  return exitCode;
}

int Show(const ToolArgs& args, std::ostream& out, std::ostream& err) {
  ReportForExport report;
  if (const auto reason = ReadReportForExport(args.target, report)) {
    Complain(err, args.target, *reason);
    return ExitFileFailed;
  }
  NoteDamage(err, args.target, report);
  out << "Отчет за:  " << report.cycleStamp << '\n'
      << "Описание:  " << report.description << '\n'
      << "Отсчетов:  " << report.samples.RowCount << '\n';
  return ExitDone;
}

}  // namespace

int RunReportTool(const ToolArgs& args, std::ostream& out, std::ostream& err) {
  switch (args.command) {
    case ToolCommand::Help:
      out << ToolUsage;
      return ExitDone;
    case ToolCommand::List:
      return List(args, out, err);
    case ToolCommand::Show:
      return Show(args, out, err);
    case ToolCommand::Pdf:
    case ToolCommand::Png:
    case ToolCommand::Csv:
      if (args.all) return ConvertAll(args, err);
      return Convert(args.target, args, err) ? ExitDone : ExitFileFailed;
  }
  return ExitUsage;
}
