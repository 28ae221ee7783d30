#pragma once
// What a report file is, as the window and lorn-report both judge it: a complete report, one whose
// recording was cut off before its description line, or a file that is no report at all.
#include <cstddef>
#include <string_view>
#include <vector>

enum class ReportShape {
  Complete,  // header, samples, and the description line last
  CutOff,    // the last line is a sample (or only the header was written): no description
  NotReport  // binary bytes, an empty file, or lines none of which is a sample
};

// Why a file that is no report cannot be used.
inline constexpr std::string_view NotAReport = "файл не является отчетом";

// Judges a report's text (decoded, or the file's bytes) from its lines. fromFileStart: lines[0] is the file's first
// line; false for the tail of a file, whose first lines are unknown.
ReportShape ShapeOfReport(std::string_view text, const std::vector<std::string_view>& lines, bool fromFileStart);

// What the judgement needs of a text's lines, for a reader that goes through them once.
struct ReportLines {
  std::size_t count = 0;
  std::string_view first, last;
  bool sampleBetween = false;  // a line other than the first and the last is a sample line
  bool binary = false;         // the text holds a NUL byte
};
ReportShape ShapeOfLines(const ReportLines& lines, bool fromFileStart);
