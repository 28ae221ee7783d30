#pragma once
// What is known of one work cycle: its samples with their true elapsed seconds, the stage changes
// and the thermal profile in force. Times are seconds since the start of the cycle.
#include <array>
#include <optional>
#include <vector>

#include "analysis/thermal_profile.h"

enum Channel : int { ChannelTr = 0, ChannelTi = 1, ChannelTe = 2 };
inline constexpr int ChannelCount = 3;
inline constexpr int ProfileStageCount = 6;  // the controller's stages 0..5

struct CycleSample {
  double seconds = 0;
  std::array<int, ChannelCount> temps{};  // Tr, Ti, Te, whole °C
};

struct StageChange {
  double seconds = 0;
  int stage = 0;  // as the controller sends it; only 0..5 have a duration
  friend bool operator==(const StageChange&, const StageChange&) = default;
};

struct TimedProfile {
  double seconds = 0;  // elapsed time at which it arrived (the latest sample's)
  ThermalProfile profile;
  friend bool operator==(const TimedProfile&, const TimedProfile&) = default;
};

struct CycleData {
  std::vector<CycleSample> samples;         // in order of arrival
  std::vector<StageChange> stageChanges;    // the stage at the first sample, then every change
  std::optional<ThermalProfile> profileAtStart;  // the last one received before the cycle started
  std::vector<TimedProfile> profilesDuring;      // every one received while it ran

  // The profile the cycle is judged against: the one in force at the start, else the first one
  // received during the cycle; nullopt when none of a known kind was seen.
  std::optional<ThermalProfile> ProfileInForce() const;
};

// Report files keep minutes and seconds only, so their times fall back to 0 every hour. Adds an
// hour each time a time is smaller than the one before; times already true come back unchanged.
std::vector<double> UnwrapHours(const std::vector<double>& wrappedSeconds);
