/*
 * Records one cycle at a time. StartCycle clears the data and takes the last profile as the one at
 * the start; samples and profiles are then appended until EndCycle. Outside a cycle, only the last
 * profile is kept.
 */
#include "analysis/cycle_collector.h"

void CycleCollector::OnProfile(const ThermalProfile& profile) {
  lastProfile_ = profile;
  if (!collecting_) return;
  // A profile that arrives before the first sample is dated 0.
  const double at = data_.samples.empty() ? 0 : data_.samples.back().seconds;
  data_.profilesDuring.push_back({at, profile});
}

void CycleCollector::StartCycle() {
  data_ = CycleData{};
  data_.profileAtStart = lastProfile_;
  collecting_ = true;
}

void CycleCollector::AddSample(double seconds, int tr, int ti, int te, int stage) {
  if (!collecting_) return;
  // Only changes are stored, so the first sample always records its stage and repeated stages add
  // nothing.
  if (data_.stageChanges.empty() || data_.stageChanges.back().stage != stage)
    data_.stageChanges.push_back({seconds, stage});
  data_.samples.push_back({seconds, {tr, ti, te}});
}
