#pragma once
// Gathers what the analysis needs while cycles are recorded: the window feeds it every profile
// packet, the start of a cycle and each recorded sample with the stage in force. Plain data, one
// thread (the window's).
#include <cstdint>
#include <optional>

#include "quality/analysis/cycle_data.h"

class CycleCollector {
 public:
  // Reading was switched on: profiles of an earlier reading session (another port, another
  // controller, hours ago) judge no cycle of this one.
  void NewReadingSession() { lastProfile_.reset(); }
  // A profile packet, whenever it arrives; during a cycle it is noted at the latest sample's time.
  void OnProfile(const ThermalProfile& profile);
  // A new cycle: the profile received last in this reading session becomes the one in force.
  void StartCycle();
  // One recorded sample with the stage the controller reported. arrivalMs: when its frame arrived,
  // on a monotonic clock (milliseconds, any origin); the cycle's times count from its first sample.
  void AddSample(std::int64_t arrivalMs, int tr, int ti, int te, int stage);
  // The cycle ended: later profile packets belong to the next one.
  void EndCycle() { data_.running = false; }
  // The cycle answered "Нет": its report is deleted, and its data leave the analysis with it.
  void Discard() { data_ = CycleData{}; }

  bool Collecting() const { return data_.running; }
  const CycleData& Data() const { return data_; }
  const std::optional<ThermalProfile>& LastProfile() const { return lastProfile_; }

 private:
  CycleData data_;
  std::optional<ThermalProfile> lastProfile_;
  std::int64_t firstArrivalMs_ = 0;
};
