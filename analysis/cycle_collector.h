#pragma once
// Gathers what the analysis needs while cycles are recorded: the window feeds it every profile
// packet, the start of a cycle and each recorded sample with the stage in force. Plain data, one
// thread (the window's).
#include <optional>

#include "analysis/cycle_data.h"

class CycleCollector {
 public:
  // A profile packet, whenever it arrives; during a cycle it is noted at the latest sample's time.
  void OnProfile(const ThermalProfile& profile);
  // A new cycle: the profile received last becomes the one in force at its start.
  void StartCycle();
  // One recorded sample, seconds since the cycle's start, with the stage the controller reported.
  void AddSample(double seconds, int tr, int ti, int te, int stage);
  // The cycle ended: later profile packets belong to the next one.
  void EndCycle() { collecting_ = false; }

  bool Collecting() const { return collecting_; }
  const CycleData& Data() const { return data_; }
  const std::optional<ThermalProfile>& LastProfile() const { return lastProfile_; }

 private:
  CycleData data_;
  std::optional<ThermalProfile> lastProfile_;
  bool collecting_ = false;
};
