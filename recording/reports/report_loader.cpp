#include "recording/reports/report_loader.h"

#include <new>
#include <optional>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/report_format.h"
#include "platform/core/file_bytes.h"
#include "recording/reports/report_names.h"
#include "recording/reports/report_text.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";

// Parses the whole report into its own table, so that a failure anywhere leaves the caller's
// table untouched. Throws std::bad_alloc when memory runs out. The lines are gone through once,
// straight from the file's bytes: a sample line is plain ASCII, which reads the same in every
// encoding, so only the description (and the header, for the judgement) need decoding.
LoadedReport ParseReport(const std::string& bytes, const std::string& name, LStorage& table) {
  std::string decoded;  // a file with a byte-order mark, decoded whole (a rare file)
  std::string_view text = bytes;
  const bool marked = bytes.starts_with(Utf8Bom) || bytes.starts_with(Utf16LeBom);
  if (marked) text = decoded = DecodeReportText(bytes);

  LoadedReport report;
  report.cycleStamp = StampWithColons(name);
  table.SetColumns(SampleColumnTypes, std::size(SampleColumnTypes));
  ReportLines lines;
  lines.binary = text.find('\0') != std::string_view::npos;
  // Each line is known to lie between the header and the description once the next one is read.
  LineReader reader(text);
  for (std::string_view line; reader.Next(line); lines.last = line) {
    if (lines.count++ == 0) {
      lines.first = line;
      continue;
    }
    if (lines.count == 2) continue;  // the line before is the header
    if (const std::optional<ParsedSample> sample = ParseSampleLine(lines.last)) {
      lines.sampleBetween = true;
      const std::int32_t row = table.RowCount;
      table.SetDateTime(ColTime, row, sample->time);
      std::int32_t* cells = table.Row(row);  // taken after SetDateTime, which may move rows
      cells[ColTr] = sample->tr;
      cells[ColTi] = sample->ti;
      cells[ColTe] = sample->te;
    } else {
      ++report.skippedLines;
    }
  }
  report.shape = ShapeOfLines(lines, true);
  if (lines.count >= 2) report.description = marked ? std::string(lines.last) : DecodeReportLine(lines.last);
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
