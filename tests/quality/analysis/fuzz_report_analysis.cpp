// libFuzzer target for a stored report on its way to the analysis: the input is the report file's
// bytes. It is loaded as the window and lorn-report load it, judged as a report, turned into
// samples on true elapsed time and analysed against each kind of profile, and the analysis is put
// into text. Any undefined behaviour (an overflow in the rates, a crossing, a duration) aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "quality/analysis/analysis_text.h"
#include "quality/analysis/conformance.h"
#include "quality/analysis/stored_analysis.h"
#include "recording/cycle/lstorage.h"
#include "recording/reports/report_loader.h"
#include "tests/quality/analysis/synthetic_curves.h"

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "report analysis invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LStorage table;
  const std::optional<LoadedReport> report = LoadReportBytes(bytes, "2024.03.15 14.05.09", table);
  Require(report.has_value(), "a report in memory could not be loaded");
  if (report->shape == ReportShape::NotReport) {
    Require(table.RowCount == 0, "a file that is no report filled the table");
    return 0;
  }
  const std::vector<CycleSample> samples = StoredSamples(table, {}).samples;
  Require(samples.size() == static_cast<std::size_t>(table.RowCount), "a sample lost on the way");
  for (std::size_t i = 1; i < samples.size(); ++i)
    Require(samples[i].ms >= samples[i - 1].ms, "time runs backwards after unwrapping");
  for (const std::optional<ThermalProfile>& profile : {std::optional(StandardProfile()),
                                                        std::optional(AcceleratedProfile(60, 90, 120)),
                                                        std::optional(DryingProfile(120, 600)),
                                                        std::optional<ThermalProfile>()}) {
    // Through the one analysis of a stored cycle, as with a first-format record holding this profile.
    RecordedCycle recorded;
    recorded.cycle.profileAtStart = profile;
    const StoredCycleAnalysis stored = AnalyseStoredCycle(table, recorded, AnalysisSettings{});
    const CycleAnalysis& analysis = stored.today ? *stored.today : stored.analysis;
    Require(!OverallVerdictText(analysis).empty(), "no verdict text");
    for (const AnalysisRow& row : AnalysisRows(analysis)) Require(!row.metric.empty(), "a row without its metric");
  }
  return 0;
}
