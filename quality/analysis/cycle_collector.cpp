/*
 * Records one cycle's samples, stage changes and profiles into a CycleData. StartCycle must come
 * first, because AddSample and OnProfile record nothing while no cycle is running.
 */
#include "quality/analysis/cycle_collector.h"

#include <algorithm>

void CycleCollector::OnProfile(const ThermalProfile& profile) {
  lastProfile_ = profile;
  if (!data_.running) return;
  const std::int64_t at = data_.samples.empty() ? 0 : data_.samples.back().ms;
  data_.profilesDuring.push_back({at, profile});
}

void CycleCollector::StartCycle() {
  data_ = CycleData{};
  data_.profileAtStart = lastProfile_;
  data_.running = true;
}

void CycleCollector::AddSample(std::int64_t arrivalMs, int tr, int ti, int te, int stage) {
  if (!data_.running) return;
  if (data_.samples.empty()) firstArrivalMs_ = arrivalMs;
  // A monotonic clock never goes back; the guard keeps the times in order whatever a caller passes.
  const std::int64_t ms = std::max(arrivalMs - firstArrivalMs_, data_.samples.empty() ? 0 : data_.samples.back().ms);
  // Only a new stage is noted. The first sample always adds one at 0 ms, so stageChanges starts
  // with the stage in force at the start.
  if (data_.stageChanges.empty() || data_.stageChanges.back().stage != stage) data_.stageChanges.push_back({ms, stage});
  data_.samples.push_back({ms, {tr, ti, te}});
}
