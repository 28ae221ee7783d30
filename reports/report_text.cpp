/*
 * Decodes raw report bytes to UTF-8: a UTF-8 or UTF-16LE byte order mark settles the whole text,
 * otherwise each line is judged alone, so a text mixing UTF-8 and CP1251 lines still decodes.
 */
#include "reports/report_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp1251.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
}  // namespace

std::string DecodeReportText(std::string_view bytes) {
  if (bytes.starts_with(Utf8Bom)) return std::string(bytes.substr(Utf8Bom.size()));
  if (bytes.starts_with(Utf16LeBom)) return Utf16LeToUtf8(bytes.substr(Utf16LeBom.size()));
  std::string text;
  text.reserve(bytes.size());
  std::size_t start = 0;
  // Break bytes are copied as they are: for "ab\r\n" the loop emits "ab", '\r', an empty line and
  // '\n'.
  while (start < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    text += DecodeReportLine(bytes.substr(start, end - start));
    if (end < bytes.size()) text += bytes[end];
    start = end + 1;
  }
  return text;
}

std::string DecodeReportLine(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break, so no empty line appears between them, and a final break yields
    // no empty last line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}
