/*
 * Builds the series of cycles the statistics charts plot: the folder's reports that pass the
 * filter, sorted by name, then measured one by one, keeping those that read and listing the files
 * of those that do not. Each cycle's values hold the process metrics and, in the PwiMetric slot,
 * the PWI. SeriesOf then picks one metric out of the measured cycles.
 */
#include "spc/cycle_series.h"

#include <algorithm>

#include "analysis/table_samples.h"
#include "export/report_analysis.h"
#include "qc/window_judgement.h"
#include "report_tool/report_conversion.h"
#include "report_tool/report_listing.h"
#include "platform/system_files.h"

const char* SeriesMetricKey(int metric) {
  // The PWI has no ProcessMetric of its own, so its index and key are handled here before the
  // process metrics' own mapping.
  return metric == PwiMetric ? "pwi" : MetricKey(static_cast<ProcessMetric>(metric));
}

std::optional<int> SeriesMetricFromKey(const std::string& key) {
  if (key == "pwi") return PwiMetric;
  if (const auto metric = MetricFromKey(key)) return static_cast<int>(*metric);
  return std::nullopt;
}

namespace {

// Measures one report: its metrics from the report's samples, as show judges it, except where the
// record holds the value measured when the cycle ended; the PWI against the window given, else the
// record's. False when the report cannot be read.
bool MeasureCycle(const SeriesSource& source, SeriesCycle& cycle) {
  ReportForExport report;
  if (ReadReportForExport(cycle.file, report)) return false;
  const ReportAnalysis analysis = AnalyseReport(report.samples, cycle.file, source.analysis);
  const ProcessMetrics measured = MeasureProcessMetrics(SamplesFromTable(report.samples).samples, source.metrics);
  // Measured values go in first; values stored in the record override them below, one metric at a
  // time, only where the record holds one.
  for (int m = 0; m < ProcessMetricCount; ++m) cycle.values[m] = measured[m];
  const std::optional<WindowJudgement>& recorded = analysis.record ? analysis.record->processWindow : std::nullopt;
  if (recorded) {
    for (const MetricJudgement& judged : recorded->metrics)
      if (judged.value) cycle.values[static_cast<int>(judged.metric)] = judged.value;
  }
  // A given window rejudges the PWI from the values above, record ones included; without it the
  // recorded PWI is taken as it stands, and with neither the PWI slot is left untouched.
  if (source.window) {
    ProcessMetrics values;
    for (int m = 0; m < ProcessMetricCount; ++m) values[m] = cycle.values[m];
    cycle.values[PwiMetric] = JudgeWindow(*source.window, values).pwi;
  } else if (recorded) {
    cycle.values[PwiMetric] = recorded->pwi;
  }
  return true;
}

}  // namespace

CycleSeries GatherCycleSeries(const SeriesSource& source, const SeriesProgress& progress,
                              const std::atomic<bool>* cancel) {
  CycleSeries series;
  ListReports(source.folder, [&](const ReportEntry& entry) {
    if (!source.filter.Matches(entry)) return;
    SeriesCycle cycle;
    cycle.name = std::string(entry.name);
    cycle.file = Utf8Path(std::string(entry.file));
    cycle.oven = entry.quality.oven;
    cycle.product = entry.quality.product;
    cycle.lot = entry.quality.lot;
    series.cycles.push_back(std::move(cycle));
  });
  // The stamp names the start and sorts as text; the listing hands the newest first.
  std::stable_sort(series.cycles.begin(), series.cycles.end(),
                   [](const SeriesCycle& a, const SeriesCycle& b) { return a.name < b.name; });
  std::vector<SeriesCycle> measured;
  measured.reserve(series.cycles.size());
  for (std::size_t i = 0; i < series.cycles.size(); ++i) {
    // On cancel, the remaining cycles are neither measured nor listed as unreadable, and they are
    // dropped from the result below.
    if (cancel && cancel->load()) {
      series.cancelled = true;
      break;
    }
    if (MeasureCycle(source, series.cycles[i])) measured.push_back(std::move(series.cycles[i]));
    else series.unreadable.push_back(Utf8Text(series.cycles[i].file));
    // Progress counts the cycles tried, read or not: with 5 cycles it reports 1/5 up to 5/5.
    if (progress) progress(i + 1, series.cycles.size());
  }
  series.cycles = std::move(measured);
  return series;
}

MetricSeries SeriesOf(const std::vector<SeriesCycle>& cycles, int metric) {
  MetricSeries series;
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    if (const auto value = cycles[i].values[metric]) {
      series.values.push_back(*value);
      // Positions into cycles, so each value can be traced back to its cycle when cycles without
      // it are skipped.
      series.cycles.push_back(i);
    }
  }
  return series;
}
