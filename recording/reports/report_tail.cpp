#include "recording/reports/report_tail.h"

#include <algorithm>

#include "platform/core/system_files.h"
#include "recording/reports/report_text.h"

std::string LastLineOfTail(std::string_view tail) {
  const auto lines = SplitLines(tail);
  return lines.empty() ? std::string() : DecodeReportLine(lines.back());
}

std::optional<std::string> ReadReportDescription(const std::filesystem::path& file) {
  const std::optional<std::string> tail = ReadFileTail(file, ReportTailBytes);
  if (!tail) return std::nullopt;
  return LastLineOfTail(*tail);
}

ReportTail TailOfReport(std::string_view tail) {
  std::vector<std::string_view> lines = SplitLines(tail);
  // A tail as long as asked for may begin inside a line: that line is never used.
  const bool wholeFile = tail.size() < ReportTailBytes;
  if (!wholeFile && !lines.empty()) lines.erase(lines.begin());
  ReportTail result;
  result.shape = ShapeOfReport(tail, lines, wholeFile);
  if (result.shape == ReportShape::Complete && !lines.empty()) result.description = DecodeReportLine(lines.back());
  return result;
}

ReportTail TailOfWholeReport(std::string_view bytes) {
  ReportTail result = TailOfReport(bytes.substr(bytes.size() - std::min(bytes.size(), ReportTailBytes)));
  // The whole file is judged as the loader judges it, so that a listing, show and the statistics
  // agree on what is a report; the description stays the tail's last line, as the list shows it.
  const std::string text = DecodeReportText(bytes);
  result.shape = ShapeOfReport(text, SplitLines(text), true);
  if (result.shape != ReportShape::Complete) result.description.clear();
  return result;
}

std::optional<ReportTail> ReadReportTail(const FolderReader& folder, const std::string& fileName) {
  const std::optional<std::string> tail = folder.Tail(fileName, ReportTailBytes);
  if (!tail) return std::nullopt;
  return TailOfReport(*tail);
}
