#include "archive/spc/cycle_series.h"

#include <algorithm>
#include <cstring>

#include "quality/analysis/stored_analysis.h"
#include "quality/qc/window_judgement.h"
#include "archive/listing/report_conversion.h"
#include "platform/core/system_files.h"

const char* SeriesMetricKey(int metric) {
  return metric == PwiMetric ? "pwi" : MetricKey(static_cast<ProcessMetric>(metric));
}

std::optional<int> SeriesMetricFromKey(const std::string& key) {
  if (key == "pwi") return PwiMetric;
  if (const auto metric = MetricFromKey(key)) return static_cast<int>(*metric);
  return std::nullopt;
}

namespace {

constexpr std::string_view UnreadableFile = "файл не читается";

// Bumped whenever the measurement below changes what it gives, so that cached values of the old
// measurement are taken again.
constexpr std::uint64_t MeasurementVersion = 2;

// FNV-1a over the settings the metrics depend on: a cache keeps the values under it.
std::uint64_t SettingsFingerprint(const ProcessMetricSettings& settings) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](const auto& value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
  };
  mix(MeasurementVersion);
  mix(settings.channel);
  mix(settings.secondChannel.value_or(-1));
  mix(settings.liquidus);
  mix(settings.soakLow);
  mix(settings.soakHigh);
  mix(settings.rateWindowSeconds);
  return hash;
}

// One report's metrics: measured on the report's samples timed by the record's exact sample times
// (the report's own whole seconds without them), as show judges it, except where the record holds
// the value measured when the cycle ended. Nullopt when the report cannot be read.
std::optional<ProcessMetrics> MeasureReport(const std::string& bytes, const std::string& name,
                                            const std::optional<CycleRecord>& record, const ProcessMetricSettings& settings) {
  ReportForExport report;
  if (ReportForExportFromBytes(bytes, name, report)) return std::nullopt;
  const std::vector<std::int64_t> recordedMs = record ? record->sampleMs : std::vector<std::int64_t>{};
  ProcessMetrics values = MeasureProcessMetrics(StoredSamples(report.samples, recordedMs).samples, settings);
  if (record && record->processWindow) {
    for (const MetricJudgement& judged : record->processWindow->metrics)
      if (judged.value) values[static_cast<int>(judged.metric)] = judged.value;
  }
  return values;
}

}  // namespace

CycleSeries GatherCycleSeries(const SeriesSource& source, const SeriesProgress& progress,
                              const std::atomic<bool>* cancel, std::int64_t nowNs) {
  CycleSeries series;
  const ProcessMetricSettings settings = source.metrics;
  const ReportMeasurement measurement{
      SettingsFingerprint(settings),
      [&settings](const std::string& bytes, const std::string& name, const std::optional<CycleRecord>& record) {
        return MeasureReport(bytes, name, record, settings);
      }};
  ListingOptions options{&measurement, progress, cancel};
  const bool whole = ListReports(
      source.folder,
      [&](const ReportEntry& entry) {
        if (!source.filter.Matches(entry)) return;
        if (entry.description && entry.shape == ReportShape::CutOff) {
          series.unfinished.push_back(std::string(entry.name));
          return;
        }
        if (!entry.metrics) {
          const bool none = entry.description && entry.shape == ReportShape::NotReport;
          series.unreadable.push_back({std::string(entry.file), std::string(none ? NotAReport : UnreadableFile)});
          return;
        }
        SeriesCycle& cycle = series.cycles.emplace_back();
        cycle.name = std::string(entry.name);
        cycle.file = Utf8Path(std::string(entry.file));
        cycle.oven = entry.quality.oven;
        cycle.product = entry.quality.product;
        cycle.lot = entry.quality.lot;
        cycle.window = entry.quality.window;
        std::copy(entry.metrics->begin(), entry.metrics->end(), cycle.values.begin());
        if (source.window) {
          const WindowJudgement judgement = JudgeWindow(*source.window, *entry.metrics);
          cycle.values[PwiMetric] = judgement.pwi;
          cycle.pwiBeyond = !judgement.pwi && judgement.verdict == Verdict::Fail;
        } else {
          cycle.values[PwiMetric] = entry.quality.pwi;
          cycle.pwiBeyond = !entry.quality.pwi && entry.quality.processVerdict == Verdict::Fail;
        }
      },
      nowNs, options);
  if (!whole) return {{}, {}, {}, true};
  // The stamp names the start and sorts as text; the listing hands the newest first.
  std::stable_sort(series.cycles.begin(), series.cycles.end(),
                   [](const SeriesCycle& a, const SeriesCycle& b) { return a.name < b.name; });
  std::reverse(series.unreadable.begin(), series.unreadable.end());
  std::reverse(series.unfinished.begin(), series.unfinished.end());
  return series;
}

MetricSeries SeriesOf(const std::vector<SeriesCycle>& cycles, int metric) {
  MetricSeries series;
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    if (const auto value = cycles[i].values[metric]) {
      series.values.push_back(*value);
      series.cycles.push_back(i);
    } else if (metric == PwiMetric && cycles[i].pwiBeyond) {
      series.beyond.push_back(i);
    }
  }
  return series;
}
