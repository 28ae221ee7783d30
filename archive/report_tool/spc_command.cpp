#include "archive/report_tool/spc_command.h"

#include <system_error>

#include "platform/core/system_files.h"
#include "archive/spc/spc_report.h"

int RunSpcTool(const ToolArgs& args, std::ostream& out, std::ostream& err, const QualitySettings& quality) {
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    err << "lorn-report: " << Utf8Text(args.target) << ": нет такой папки\n";
    return ExitFileFailed;
  }
  SeriesSource source{args.target, args.filter, std::nullopt, quality.metrics};
  if (!ChosenWindow(args, quality, source.window, err)) return ExitFileFailed;
  // A window asked for judges the PWI of every cycle and gives the limits; without one each cycle
  // keeps the PWI its record holds, and the limits are the window in force's (none when it cannot
  // be read).
  const std::optional<ProcessWindow> limits =
      source.window ? source.window : WindowInForce(quality.qc, quality.windowFolder);
  const CycleSeries series = GatherCycleSeries(source);
  const SpcStatistics statistics = ComputeSpcStatistics(series.cycles, limits);
  out << (args.json ? SpcJson(statistics, series) : SpcText(statistics, series));
  for (const UnreadableReport& report : series.unreadable) err << "lorn-report: " << report.file << ": " << report.reason << '\n';
  return series.unreadable.empty() ? ExitDone : ExitFileFailed;
}
