/*
 * Turns a user's date into a 19-character stamp bound and checks report entries against it. An
 * unset filter field accepts any value; a set one needs a present, equal value.
 */
#include "archive/listing/list_filter.h"

#include <cstdio>

namespace {
// Reads exactly count decimal digits starting at at. It returns false when the text is too short
// or any character is not a digit, and value may then hold a partial number.
bool Digits(const std::string& text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : Days[month - 1];
}

bool Equals(const std::optional<std::string>& wanted, const std::optional<std::string>& value) {
  return !wanted || (value && *value == *wanted);
}
}  // namespace

std::optional<std::string> StampBound(const std::string& text, bool upper) {
  int year, month, day, hour = upper ? 23 : 0, minute = upper ? 59 : 0, second = upper ? 59 : 0;
  // The separators at 4 and 7 must equal each other, so 2024-03.15 fails.
  if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != text[7] || (text[4] != '-' && text[4] != '.') ||
      !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  if (text.size() > 10) {
    const bool withSeconds = text.size() == 19;
    // After the date, only 16 (hh:mm) or 19 (hh:mm:ss) characters are accepted.
    if ((text[10] != ' ' && text[10] != 'T') || (text.size() != 16 && !withSeconds) || text[13] != ':' ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || hour > 23 || minute > 59)
      return std::nullopt;
    second = upper ? 59 : 0;
    // Seconds are parsed only in the 19-character form. Otherwise second stays 0 or 59, so 14:05
    // as an upper bound gives 14.05.59.
    if (withSeconds && (text[16] != ':' || !Digits(text, 17, 2, second) || second > 59)) return std::nullopt;
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d.%02d.%02d %02d.%02d.%02d", year, month, day, hour, minute, second);
  return stamp;
}

bool ListFilter::Matches(const ReportEntry& entry) const {
  // The name's first 19 characters are its stamp. Since both sides are zero-padded and
  // fixed-width, text order is time order.
  if (fromStamp && entry.name.substr(0, 19) < *fromStamp) return false;
  if (toStamp && entry.name.substr(0, 19) > *toStamp) return false;
  return Equals(product, entry.quality.product) && Equals(lot, entry.quality.lot) && Equals(oven, entry.quality.oven) &&
         Equals(window, entry.quality.window);
}
