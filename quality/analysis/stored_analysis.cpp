#include "quality/analysis/stored_analysis.h"

#include "quality/analysis/table_samples.h"

TableSamples StoredSamples(const LStorage& table, const std::vector<std::int64_t>& recordedMs) {
  TableSamples fromTable = SamplesFromTable(table);
  // The record's times belong to these rows only when it has one for each of them.
  if (recordedMs.size() != fromTable.samples.size() || recordedMs.empty()) return fromTable;
  for (std::size_t i = 0; i < recordedMs.size(); ++i) fromTable.samples[i].ms = recordedMs[i];
  fromTable.clockSteps.clear();
  return fromTable;
}

StoredCycleAnalysis AnalyseStoredCycle(const LStorage& table, const std::optional<RecordedCycle>& recorded,
                                       const AnalysisSettings& settings) {
  StoredCycleAnalysis result;
  TableSamples stored = StoredSamples(table, recorded ? recorded->sampleMs : std::vector<std::int64_t>{});
  const bool exactTimes = recorded && !recorded->sampleMs.empty() && recorded->sampleMs.size() == stored.samples.size();
  CycleData cycle = recorded ? recorded->cycle : CycleData{};
  cycle.running = false;
  cycle.samples = std::move(stored.samples);
  result.clockSteps = std::move(stored.clockSteps);
  CycleAnalysis today = AnalyseCycle(cycle, settings);
  if (!recorded) {
    result.analysis = std::move(today);
    return result;
  }
  // A deviation from a reference run was measured against a curve the report does not hold: today's
  // answer takes it as recorded.
  for (const Check& check : recorded->analysis.checks)
    if (check.kind == CheckKind::ReferenceDeviation) AddCheck(today, check);
  result.basis = exactTimes ? AnalysisBasis::ExactTimes : AnalysisBasis::RecordReportTimes;
  result.analysis = recorded->analysis;
  if (today != recorded->analysis) result.today = std::move(today);
  return result;
}
