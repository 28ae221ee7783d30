#pragma once
// Metrics of one cycle, computed from the samples' exact elapsed milliseconds (never from row
// numbers). Between two samples the temperature is taken to change linearly, so crossings of a
// threshold fall between rows and a curve made of straight segments is measured exactly. Results
// are rounded as the record keeps them (°C and °C/s to 0.01, seconds to 0.001), so a figure read
// back from a record is the figure the analysis gives.
#include <array>
#include <cstdint>
#include <optional>

#include "quality/analysis/cycle_data.h"

struct MetricsSettings {
  double rateWindowSeconds = 12;  // heating and cooling rates: least-squares slope over this span
  double activationBand = 10;     // soak: time within Ta ± this, °C
  double dryingBand = 5;          // drying: time at or above Tс − this, °C
  double gapSeconds = 3;          // samples further apart than this enclose an interval without frames
};

// An interval in which no status frame arrived: from one sample to the next, longer than the pause.
struct FrameGap {
  double fromSeconds = 0, toSeconds = 0;
  friend bool operator==(const FrameGap&, const FrameGap&) = default;
};

struct ChannelMetrics {
  int peak = 0;                 // °C
  double peakSeconds = 0;       // first time the peak is reached = time to peak
  std::optional<double> secondsAboveMelting;  // at or above Tп; needs a profile with Tп
  std::optional<double> soakSeconds;          // within Ta ± band; needs a profile with Ta
  std::optional<double> secondsAtDrying;      // at or above Tс − band; drying profile only
  std::optional<double> maxHeatingRate;       // °C/s, ≥ 0; needs samples spanning the window
  std::optional<double> maxCoolingRate;       // °C/s, as a positive number

  friend bool operator==(const ChannelMetrics&, const ChannelMetrics&) = default;
};

struct CycleMetrics {
  double durationSeconds = 0;  // first to last sample
  std::array<ChannelMetrics, ChannelCount> channels{};
  // Time spent in each stage 0..5; nullopt when no stage changes are known (a report alone).
  std::optional<std::array<double, ProfileStageCount>> stageSeconds;
  std::vector<FrameGap> gaps;

  friend bool operator==(const CycleMetrics&, const CycleMetrics&) = default;
};

// nullopt when the cycle has no samples.
std::optional<CycleMetrics> ComputeMetrics(const CycleData& cycle, const MetricsSettings& settings);

// The lower-level measures, for one channel of the samples.
double SecondsAtOrAbove(const std::vector<CycleSample>& samples, int channel, double threshold);
double SecondsWithin(const std::vector<CycleSample>& samples, int channel, double low, double high);
struct RateExtremes {
  double maxHeating = 0, maxCooling = 0;  // °C/s, both ≥ 0
};
// Steps between consecutive samples longer than gapMs (a step of exactly gapMs is no gap).
std::vector<FrameGap> FindGaps(const std::vector<CycleSample>& samples, std::int64_t gapMs);
// For every sample i, the least-squares slope of the samples from the latest one at least the window
// before it up to i; nullopt when the samples do not span the window.
std::optional<RateExtremes> MaxRates(const std::vector<CycleSample>& samples, int channel, std::int64_t windowMs);

// The record's precision: °C and °C/s to 0.01, seconds to 0.001.
double RoundHundredths(double value);
double RoundSeconds(double seconds);
