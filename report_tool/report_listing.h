#pragma once
// The reports of a folder as lorn-report lists them: newest first, each with the description
// the report list shows (the last line of its tail) and, where the record of its cycle lies
// beside it, the true duration and the verdict.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/conformance.h"

struct ReportEntry {
  std::string name;                        // "yyyy.mm.dd hh.mm.ss"
  std::filesystem::path file;
  std::optional<std::string> description;  // nullopt: the file could not be read
  std::optional<double> durationSeconds;   // from the record
  std::optional<Verdict> verdict;          // from the record
};

std::vector<ReportEntry> ListReports(const std::filesystem::path& reportDir);

// One line per report: date, time, duration ("ч:мм:сс"), verdict and description, separated by
// TABs; duration and verdict are empty without a record.
std::string ListText(const std::vector<ReportEntry>& entries);
// A JSON array of objects: name, file, start ("yyyy.mm.dd hh:mm:ss"), description (null when
// unreadable), durationSeconds and verdict ("pass", "fail", "unknown"; both null without a record).
std::string ListJson(const std::vector<ReportEntry>& entries);
