/*
 * Analyses a stored cycle again from its sample table. When a record of the cycle exists, the
 * record's analysis stands and a fresh one is attached only if it differs.
 */
#include "analysis/stored_analysis.h"

#include "analysis/table_samples.h"

StoredCycleAnalysis AnalyseStoredCycle(const LStorage& table, const std::optional<RecordedCycle>& recorded,
                                       const AnalysisSettings& settings) {
  StoredCycleAnalysis result;
  TableSamples fromTable = SamplesFromTable(table);
  // The record supplies the stage changes and profiles, and the table supplies the samples.
  CycleData cycle = recorded ? recorded->cycle : CycleData{};
  cycle.running = false;
  cycle.samples = std::move(fromTable.samples);
  // The record's times belong to these rows only when it has one for each of them.
  const bool exactTimes = recorded && recorded->sampleMs.size() == cycle.samples.size() && !cycle.samples.empty();
  // With exactly one recorded time per row, the rows take the record's times; otherwise the
  // table's own times stand and its clock steps are reported.
  if (exactTimes) {
    for (std::size_t i = 0; i < cycle.samples.size(); ++i) cycle.samples[i].ms = recorded->sampleMs[i];
  } else {
    result.clockSteps = std::move(fromTable.clockSteps);
  }
  CycleAnalysis today = AnalyseCycle(cycle, settings);
  // Without a record, the fresh analysis is the result and basis keeps its default.
  if (!recorded) {
    result.analysis = std::move(today);
    return result;
  }
  result.basis = exactTimes ? AnalysisBasis::ExactTimes : AnalysisBasis::RecordReportTimes;
  result.analysis = recorded->analysis;
  // A set today therefore means that analysing now disagrees with what was stored.
  if (today != recorded->analysis) result.today = std::move(today);
  return result;
}
