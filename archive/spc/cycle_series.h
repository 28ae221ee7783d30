#pragma once
// The cycles of a report folder as statistics across cycles take them: those the filter keeps,
// in the order they started, each with every process metric and its PWI.
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quality/qc/process_metrics.h"
#include "quality/qc/process_window.h"
#include "archive/listing/list_filter.h"
#include "archive/listing/report_listing.h"

// The metrics of the statistics: the process metrics in their fixed order, then the PWI.
inline constexpr int SeriesMetricCount = ProcessMetricCount + 1;
inline constexpr int PwiMetric = ProcessMetricCount;
const char* SeriesMetricKey(int metric);  // `peak` ... `delta_channels`, `pwi`
std::optional<int> SeriesMetricFromKey(const std::string& key);

struct SeriesCycle {
  std::string name;  // the report's stamp, "yyyy.mm.dd hh.mm.ss"
  std::filesystem::path file;
  std::optional<std::string> oven, product, lot;
  std::optional<std::string> window;  // the process window the record judged the cycle against
  std::array<std::optional<double>, SeriesMetricCount> values;  // nullopt: the cycle cannot show it
  // Out of its window with no PWI to show ("> 100 %"): a figure it cannot show, or never reached a
  // minimum-only one. Its PWI is then nullopt, and it is still a failed cycle of the PWI's figures.
  bool pwiBeyond = false;
};

struct SeriesSource {
  std::filesystem::path folder;
  ListFilter filter;
  // The window the PWI is taken against; none: the PWI the record holds, if any.
  std::optional<ProcessWindow> window;
  ProcessMetricSettings metrics;
};

// A report of the folder that is no cycle of the statistics, and why.
struct UnreadableReport {
  std::string file;    // UTF-8 path
  std::string reason;  // as show says it: "файл не является отчетом", "файл не читается"
};

struct CycleSeries {
  std::vector<SeriesCycle> cycles;             // by start, oldest first
  std::vector<UnreadableReport> unreadable;    // reports that could not be read, or are none
  // The reports (stamps) whose recording has not ended: still being written, or cut off. They are
  // no finished cycle, so they are left out of the figures.
  std::vector<std::string> unfinished;
  bool cancelled = false;
};

// The reports are read through the folder's listing cache, which keeps each one's metrics: a second
// pass reads only the reports changed since. progress(done, total) is called from the reading
// threads after each report read; cancel, when set, stops the reading between reports and gives an
// empty series marked cancelled (what was read whole is cached for the next pass).
using SeriesProgress = std::function<void(std::size_t done, std::size_t total)>;
// nowNs: the time of the pass (ns since 1970), as the listing takes it.
CycleSeries GatherCycleSeries(const SeriesSource& source, const SeriesProgress& progress = {},
                              const std::atomic<bool>* cancel = nullptr, std::int64_t nowNs = CurrentTimeNs());

// The values of one metric over the cycles that show it, with the indices of those cycles, and
// (PWI only) the cycles out of their window with no number.
struct MetricSeries {
  std::vector<double> values;
  std::vector<std::size_t> cycles;  // into CycleSeries::cycles
  std::vector<std::size_t> beyond;  // into CycleSeries::cycles
};
MetricSeries SeriesOf(const std::vector<SeriesCycle>& cycles, int metric);
