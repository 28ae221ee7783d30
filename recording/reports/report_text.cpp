#include "recording/reports/report_text.h"

#include <cstdint>

#include "platform/core/cp1251.h"
#include "platform/core/utf8.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";

// Where the line starting at `from` ends: its CR or LF, else the end. A plain loop: a search for
// either of two characters through find_first_of costs a library call per byte.
std::size_t LineEnd(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

// A line in UTF-8 as it is, any other in Windows-1251, appended to out.
void AppendDecodedLine(std::string& out, std::string_view line) {
  if (IsValidUtf8(line)) out += line;
  else out += Cp1251ToUtf8(line);
}
}  // namespace

std::string DecodeReportText(std::string_view bytes) {
  if (bytes.starts_with(Utf8Bom)) return std::string(bytes.substr(Utf8Bom.size()));
  if (bytes.starts_with(Utf16LeBom)) return Utf16LeToUtf8(bytes.substr(Utf16LeBom.size()));
  // Line breaks are ASCII, so text that is UTF-8 as a whole is UTF-8 line by line too.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size());
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = LineEnd(bytes, start);
    AppendDecodedLine(text, bytes.substr(start, end - start));
    if (end < bytes.size()) text += bytes[end];
    start = end + 1;
  }
  return text;
}

std::string DecodeReportLine(std::string_view bytes) {
  std::string line;
  AppendDecodedLine(line, bytes);
  return line;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = LineEnd(text, start);
    if (end == text.size()) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}
