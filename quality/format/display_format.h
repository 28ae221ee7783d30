#pragma once
// Numbers, durations and report times as the Russian interface writes them, the same in every
// window, printed page and export meant for people (the CSV and JSON for scripts keep points).
#include <optional>
#include <string>

// A fixed number of decimals with a decimal comma and a true minus sign: "202,60", "−0,27".
// Halves round away from zero; a value that rounds to zero has no sign.
std::string DecimalText(double value, int decimals);
// At most one decimal, a trailing ",0" left off: "57,3", "4".
std::string NumberText(double value);
// Hours, minutes and seconds, "ч:мм:сс": "0:04:05".
std::string DurationText(double seconds);

// A report's time in the program's one form, "yyyy.mm.dd hh:mm:ss", from its name
// ("yyyy.mm.dd hh.mm.ss", also with a " (2)" suffix, which is kept); any other name as it is.
std::string ReportTimeText(const std::string& reportName);
