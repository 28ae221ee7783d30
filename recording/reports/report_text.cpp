#include "recording/reports/report_text.h"

#include <cstdint>
#include <cstring>

#include "platform/core/cp1251.h"
#include "platform/core/utf8.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";

constexpr std::uint64_t EachByte = 0x0101010101010101ull;

std::uint64_t Word(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// Whether any of the word's eight bytes is `c`.
bool HasByte(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (EachByte * static_cast<unsigned char>(c));
  return ((x - EachByte) & ~x & (EachByte * 0x80)) != 0;
}

// Where the line starting at `from` ends: its CR or LF, else the end. Eight bytes a step until a
// word holds either; a byte at a time over the last few.
std::size_t LineEnd(std::string_view text, std::size_t from) {
  while (from + 8 <= text.size() && !HasByte(Word(text, from), '\r') && !HasByte(Word(text, from), '\n')) from += 8;
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The first byte outside ASCII at or after `from`, else the end; eight bytes a step.
std::size_t NonAsciiFrom(std::string_view text, std::size_t from) {
  while (from + 8 <= text.size() && (Word(text, from) & (EachByte * 0x80)) == 0) from += 8;
  while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80) ++from;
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
  // ASCII reads the same either way, so runs of plain lines are copied whole and only a line with
  // other bytes (the header, a description) is decoded on its own.
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  std::size_t copied = 0;
  for (std::size_t odd; (odd = NonAsciiFrom(bytes, copied)) < bytes.size();) {
    std::size_t start = odd;
    while (start > copied && !IsLineBreak(bytes[start - 1])) --start;
    const std::size_t end = LineEnd(bytes, odd);
    text += bytes.substr(copied, start - copied);
    AppendDecodedLine(text, bytes.substr(start, end - start));
    copied = end;
  }
  text += bytes.substr(copied);
  return text;
}

std::string DecodeReportLine(std::string_view bytes) {
  std::string line;
  AppendDecodedLine(line, bytes);
  return line;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  LineReader reader(text);
  for (std::string_view line; reader.Next(line);) lines.push_back(line);
  return lines;
}

bool LineReader::Next(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  const std::size_t end = LineEnd(text_, at_);
  line = text_.substr(at_, end - at_);
  at_ = end + 1;
  if (end < text_.size() && text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
  return true;
}
