#pragma once
// Which reports `lorn-report list` shows: --product, --lot and --oven match the record's field
// exactly; --from and --to bound the report's start (its name), both ends included.
#include <optional>
#include <string>

#include "archive/listing/report_listing.h"

struct ListFilter {
  std::optional<std::string> product, lot, oven;
  std::optional<std::string> fromStamp, toStamp;  // "yyyy.mm.dd hh.mm.ss", compared as text
  std::optional<std::string> window;  // the process window the record judged the cycle against
  bool Matches(const ReportEntry& entry) const;
};

// A date "2024-03-15" (or 2024.03.15), optionally with a time "14:05" or "14:05:09" after a space
// or "T", as the bound of a report's stamp: a date alone starts its day (from) or ends it (to).
// nullopt when it is not such a date (a day the month does not have, such as 2024-02-30, included).
std::optional<std::string> StampBound(const std::string& text, bool upper);
