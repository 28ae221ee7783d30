#pragma once
// Text of report files: decoding their bytes and cutting them into lines.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Decodes the bytes of a report file to UTF-8. A byte-order mark at the start names the
// encoding (EF BB BF: UTF-8, FF FE: UTF-16LE) and is dropped; without one each line is decoded by
// DecodeReportLine. Malformed UTF-16 becomes U+FFFD.
std::string DecodeReportText(std::string_view bytes);

// One line of a report without a byte-order mark: well-formed UTF-8 (a description another tool
// wrote) is taken as it is, anything else is Windows-1251, as the recorder writes it.
std::string DecodeReportLine(std::string_view bytes);

// The lines of a text: each ends at CR, LF or CR LF; a line break at the very end of the text
// adds no empty line after it, so "" has no lines and "a\r\n\r\n" has "a" and "".
// The views point into text.
std::vector<std::string_view> SplitLines(std::string_view text);

// The same lines one at a time, for a text too long to hold a view of each line at once.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next line into `line`; false after the last one.
  bool Next(std::string_view& line);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};
