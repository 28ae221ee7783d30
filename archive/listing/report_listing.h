#pragma once
// The reports of a folder as lorn-report lists them: newest first, each with the description
// the report list shows (the last line of its tail) and, where the record of its cycle lies
// beside it, the true duration and the verdict.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quality/analysis/conformance.h"
#include "quality/record/cycle_record.h"
#include "archive/listing/listing_cache.h"
#include "recording/reports/report_shape.h"

// One listed report; the texts are valid during the call it is handed to.
struct ReportEntry {
  std::string_view name;                   // "yyyy.mm.dd hh.mm.ss"
  std::string_view file;                   // UTF-8
  std::optional<std::string> description;  // nullopt: the file could not be read; empty unless complete
  ReportShape shape = ReportShape::Complete;
  std::optional<double> durationSeconds;   // from the record
  std::optional<Verdict> verdict;          // from the record
  ListedQuality quality;                   // from the record
  std::optional<ProcessMetrics> metrics;   // measured when the listing was asked to; nullopt: not measured
};

// What a listing measures of each report besides what it lists, for the statistics across cycles:
// measure runs on several threads at once on the bytes of the report named reportName ("yyyy.mm.dd
// hh.mm.ss"), read once for the listing and the measurement (nullopt: the report cannot be
// measured); settings is the fingerprint of what the measurement depends on, under which the cache
// keeps its results.
struct ReportMeasurement {
  std::uint64_t settings = 0;
  std::function<std::optional<ProcessMetrics>(const std::string& reportBytes, const std::string& reportName,
                                              const std::optional<CycleRecord>& record)>
      measure;
};

struct ListingOptions {
  const ReportMeasurement* measurement = nullptr;
  // Called from the reading threads after each report read, with the reports done so far (those
  // the cache answered included) and their total; the values only grow.
  std::function<void(std::size_t done, std::size_t total)> progress;
  // Set: reading stops between reports, nothing is handed over, what was read whole is cached.
  const std::atomic<bool>* cancel = nullptr;
};

// Hands the reports of the folder to take, newest first. Reports read before are taken from the
// folder's listing cache while their files keep their versions, and the cache is brought up to
// date (see listing_cache.h). nowNs is the time of the listing, in ns since 1970: files changed in
// the last seconds before it are not cached. False when cancelled.
std::int64_t CurrentTimeNs();
bool ListReports(const std::filesystem::path& reportDir, const std::function<void(const ReportEntry&)>& take,
                 std::int64_t nowNs = CurrentTimeNs(), const ListingOptions& options = {});
