/*
 * Turns the sample table into CSV text and writes it as a file. SamplesCsv puts the byte-order
 * mark first, then one line per metadata pair, the quoted header and one line per row, with the
 * time from SecondsText and the temperatures from AppendInt. WriteSamplesCsv builds the whole text
 * in memory and hands it to ReplaceFileAtomically.
 */
#include "output/export/sample_csv.h"

#include <charconv>
#include <cmath>

#include "quality/analysis/table_samples.h"
#include "platform/core/atomic_file.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

void AppendInt(std::string& out, long long value) {
  // 24 chars hold any long long in decimal: at most 19 digits and a sign.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

}  // namespace

std::string SecondsText(long long milliseconds) {
  std::string text;
  if (milliseconds < 0) {
    text += '-';
    milliseconds = -milliseconds;
  }
  AppendInt(text, milliseconds / 1000);
  // The remainder is written as three digits with trailing zeros dropped, so 62481 ms gives
  // "62.481", 62500 gives "62.5" and 62050 gives "62.05"; a remainder of 0 writes no point at all.
  if (long long fraction = milliseconds % 1000) {
    char digits[4] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10), 0};
    std::string_view kept(digits, 3);
    while (kept.back() == '0') kept.remove_suffix(1);
    text += '.';
    text += kept;
  }
  return text;
}

std::string SamplesCsv(const LStorage& samples, const CsvMetadata& metadata, CsvStyle style) {
  const char separator = CsvSeparator(style);
  // A report's "nn:ss" times start again at 0 every hour; these count on.
  const std::vector<std::int64_t> times = ContinueReportTimes(TableTimesMs(samples)).ms;
  std::string out(Utf8Bom);
  // A rough size per metadata line and per row, only so that the string need not grow again and
  // again while it is appended to.
  out.reserve(64 * metadata.size() + 32 * times.size() + 64);
  for (const auto& [key, value] : metadata) {
    // Plain keeps its key bare, so that the line starts with '#' for scripts that skip such lines.
    out += style == CsvStyle::Plain ? "# " + key : CsvField("# " + key, style);
    out += separator;
    out += CsvQuoted(CsvValue(value, style));
    out += "\r\n";
  }
  for (const char* column : CsvColumns) {
    // Comparing the pointers puts a separator before every column but the first.
    if (column != CsvColumns[0]) out += separator;
    out += CsvQuoted(column);
  }
  out += "\r\n";
  for (std::int32_t r = 0; r < samples.RowCount; ++r) {
    out += CsvNumber(SecondsText(times[r]), style);
    const std::int32_t* row = samples.Row(r);
    for (const int column : {ColTr, ColTi, ColTe}) {
      out += separator;
      AppendInt(out, row[column]);
    }
    out += "\r\n";
  }
  return out;
}

std::optional<std::string> WriteSamplesCsv(const LStorage& samples, const CsvMetadata& metadata,
                                           const std::string& path, CsvStyle style) {
  return ReplaceFileAtomically(path, SamplesCsv(samples, metadata, style));
}
