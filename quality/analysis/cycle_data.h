#pragma once
// What is known of one work cycle: its samples with their exact elapsed times, the stage changes
// and the thermal profile in force. Times are whole milliseconds since the cycle's first sample:
// the analysis compares and subtracts them exactly, so no round-off decides a window or a gap.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "quality/analysis/thermal_profile.h"

enum Channel : int { ChannelTr = 0, ChannelTi = 1, ChannelTe = 2 };
inline constexpr int ChannelCount = 3;
inline constexpr int ProfileStageCount = 6;  // the controller's stages 0..5

inline constexpr double MsToSeconds(std::int64_t ms) { return static_cast<double>(ms) / 1000.0; }
std::int64_t SecondsToMs(double seconds);  // to the nearest millisecond

struct CycleSample {
  std::int64_t ms = 0;                    // since the cycle's first sample
  std::array<int, ChannelCount> temps{};  // Tr, Ti, Te, whole °C
  double Seconds() const { return MsToSeconds(ms); }
  friend bool operator==(const CycleSample&, const CycleSample&) = default;
};

struct StageChange {
  std::int64_t ms = 0;
  int stage = 0;  // as the controller sends it; only 0..5 have a duration
  friend bool operator==(const StageChange&, const StageChange&) = default;
};

struct TimedProfile {
  std::int64_t ms = 0;  // elapsed time at which it arrived (the latest sample's)
  ThermalProfile profile;
  friend bool operator==(const TimedProfile&, const TimedProfile&) = default;
};

struct CycleData {
  std::vector<CycleSample> samples;         // in order of arrival
  std::vector<StageChange> stageChanges;    // the stage at the first sample, then every change
  std::optional<ThermalProfile> profileAtStart;  // the last one received before the cycle started
  std::vector<TimedProfile> profilesDuring;      // every one received while it ran
  bool running = false;  // still being recorded: checks that can still be met are pending

  // The profile the cycle is judged against: the one in force at the start, else the first one
  // received during the cycle; nullopt when none of a known kind was seen.
  std::optional<ThermalProfile> ProfileInForce() const;
};
