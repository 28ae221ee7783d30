#include "recording/reports/report_shape.h"

#include <algorithm>
#include <string>

#include "recording/cycle/report_format.h"
#include "platform/core/cp1251.h"

namespace {

bool IsSample(std::string_view line) { return ParseSampleLine(line).has_value(); }

// The header as written (Windows-1251) or decoded.
bool IsHeader(std::string_view line) {
  static const std::string_view written = ReportHeader.substr(0, ReportHeader.find('\r'));
  static const std::string decoded = Cp1251ToUtf8(written);
  return line == written || line == decoded;
}

}  // namespace

ReportShape ShapeOfReport(std::string_view text, const std::vector<std::string_view>& lines, bool fromFileStart) {
  ReportLines summary;
  summary.count = lines.size();
  if (!lines.empty()) {
    summary.first = lines.front();
    summary.last = lines.back();
    summary.sampleBetween = lines.size() > 2 && std::any_of(lines.begin() + 1, lines.end() - 1, IsSample);
  }
  summary.binary = text.find('\0') != std::string_view::npos;
  return ShapeOfLines(summary, fromFileStart);
}

ReportShape ShapeOfLines(const ReportLines& lines, bool fromFileStart) {
  if (lines.binary) return ReportShape::NotReport;  // reports are text
  if (lines.count == 0) return fromFileStart ? ReportShape::NotReport : ReportShape::Complete;
  if (IsSample(lines.last)) return ReportShape::CutOff;
  if (!fromFileStart) return ReportShape::Complete;
  // The header alone: the recording stopped before its first sample.
  if (lines.count == 1) return IsHeader(lines.first) ? ReportShape::CutOff : ReportShape::NotReport;
  // The header and an empty or written description is a report of no samples; more lines without
  // a single sample among them are something else.
  if (!lines.sampleBetween && (lines.count > 2 || !IsHeader(lines.first))) return ReportShape::NotReport;
  return ReportShape::Complete;
}
