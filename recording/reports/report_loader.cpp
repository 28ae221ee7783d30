#include "recording/reports/report_loader.h"

#include <new>
#include <vector>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/report_format.h"
#include "platform/core/file_bytes.h"
#include "recording/reports/report_names.h"
#include "recording/reports/report_text.h"

namespace {

// Parses the whole report into its own table, so that a failure anywhere leaves the caller's
// table untouched. Throws std::bad_alloc when memory runs out.
LoadedReport ParseReport(const std::string& bytes, const std::string& name, LStorage& table) {
  const std::string text = DecodeReportText(bytes);
  const auto lines = SplitLines(text);

  LoadedReport report;
  report.cycleStamp = StampWithColons(name);
  report.shape = ShapeOfReport(text, lines, true);
  std::vector<ParsedSample> parsed;
  if (lines.size() >= 2) {
    report.description = std::string(lines.back());
    parsed.reserve(lines.size() - 2);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
      if (auto sample = ParseSampleLine(lines[i])) {
        parsed.push_back(*sample);
      } else {
        ++report.skippedLines;
      }
    }
  }

  table.SetColumns(SampleColumnTypes, std::size(SampleColumnTypes));
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(parsed.size()); ++row) {
    const ParsedSample& sample = parsed[row];
    table.SetDateTime(ColTime, row, sample.time);
    std::int32_t* cells = table.Row(row);  // taken after SetDateTime, which may move rows
    cells[ColTr] = sample.tr;
    cells[ColTi] = sample.ti;
    cells[ColTe] = sample.te;
  }
  return report;
}

}  // namespace

std::optional<LoadedReport> LoadReport(const std::filesystem::path& reportDir,
                                       const std::string& name, LStorage& samples) {
  std::string bytes;
  if (ReadFileBytes(ReportFilePath(reportDir, name), bytes) != ReadStatus::Ok) return std::nullopt;
  return LoadReportBytes(bytes, name, samples);
}

std::optional<LoadedReport> LoadReportBytes(const std::string& bytes, const std::string& name, LStorage& samples) {
  try {
    LStorage loaded;
    LoadedReport report = ParseReport(bytes, name, loaded);
    // Only now, with the whole file understood as a report, is the table replaced.
    if (report.shape != ReportShape::NotReport) samples.Swap(loaded);
    return report;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
