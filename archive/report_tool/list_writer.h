#pragma once
// lorn-report list's output: a listing written as it comes, as text or JSON.
#include <ostream>
#include <string>

#include "archive/listing/report_listing.h"

// Writes a listing as it comes, in pieces.
class ListWriter {
 public:
  // Text: one line per report: date, time, duration ("ч:мм:сс"), verdict and description,
  // separated by TABs; duration and verdict are empty without a record.
  // JSON: an array of objects: name, file, start ("yyyy.mm.dd hh:mm:ss"), description (null when
  // unreadable), durationSeconds and verdict ("pass", "fail", "unknown"; both null without a record),
  // oven, product, lot, operator, pwi and processVerdict (null where the record has none).
  ListWriter(std::ostream& out, bool json);
  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;
  void Add(const ReportEntry& entry);
  void Finish();

 private:
  void AddText(const ReportEntry& entry);
  void AddJson(const ReportEntry& entry);
  void AddQualityJson(const ListedQuality& quality);
  std::ostream& out_;
  const bool json_;
  bool first_ = true;
  std::string text_;
};
