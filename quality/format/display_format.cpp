/*
 * Turns numbers, durations and report names into the text people read. Decimals get a comma, and a
 * minus sign only when the rounded magnitude is not zero. Durations come out as
 * hours:minutes:seconds, and a report name's time gets its dots made into colons. NumberText
 * builds on DecimalText; the other functions stand alone.
 */
#include "quality/format/display_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr const char* Minus = "\xE2\x88\x92";  // U+2212
}  // namespace

std::string DecimalText(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // The magnitude is rounded rather than the signed value, so halves go away from zero on both
  // sides. It also means −0.004 at two decimals becomes 0,00 and the sign test below leaves it
  // unsigned.
  const double rounded = std::round(std::fabs(value) * scale) / scale;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = ',';
  return value < 0 && rounded > 0 ? Minus + s : s;
}

std::string NumberText(double value) {
  std::string s = DecimalText(value, 1);
  // Only a final ",0" is cut: 57,0 becomes 57, while 57,3 stays as it is.
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ",0") == 0) s.resize(s.size() - 2);
  return s;
}

std::string DurationText(double seconds) {
  // Negative input counts as zero, and 245.4 s rounds to 245, printed 0:04:05. Hours do not wrap,
  // so 90000 s gives 25:00:00.
  const long long total = std::llround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

std::string ReportTimeText(const std::string& name) {
  // "2024.03.15 14.05.09": dots at 4, 7, 13, 16, a blank at 10, digits elsewhere.
  if (name.size() < 19) return name;
  for (std::size_t i = 0; i < 19; ++i) {
    const bool dot = i == 4 || i == 7 || i == 13 || i == 16;
    if (i == 10 ? name[i] != ' ' : dot ? name[i] != '.' : (name[i] < '0' || name[i] > '9')) return name;
  }
  std::string text = name;
  // Only the time's two dots become colons; anything past the 19th character, such as a copy
  // suffix, is kept.
  text[13] = text[16] = ':';
  return text;
}
