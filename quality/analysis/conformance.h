#pragma once
// Conformance of one cycle to the thermal profile the controller ran: a set of checks on one
// channel's metrics, each with its limit, and an overall verdict.
#include <optional>
#include <vector>

#include "quality/analysis/cycle_metrics.h"

// Pending: the cycle is still running and the check can still go either way.
enum class Verdict { Pass, Fail, Unknown, Pending };

enum class CheckKind {
  PeakReached,       // peak ≥ Tп (Tс for drying) − temperature tolerance
  PeakNotOver,       // drying: peak ≤ Tс + allowed overheat
  TimeAboveMelting,  // standard: time at or above Tп ≥ tп − time tolerance
  Soak,              // standard: time within Ta ± band ≥ ta − time tolerance
  DryingTime,        // drying: time at or above Tс − band ≥ tс − time tolerance
  HeatingRate,       // max heating rate ≤ limit (the accelerated profile's own rates when it gives them)
  CoolingRate,       // max cooling rate ≤ limit
  ReferenceDeviation,  // largest |ΔT| from the reference run ≤ limit (measured outside the analysis)
};

struct Check {
  CheckKind kind{};
  std::optional<double> value;  // measured; nullopt when the samples could not tell
  double limit = 0;
  bool atLeast = true;          // the value must be ≥ limit; false: ≤ limit
  Verdict verdict = Verdict::Unknown;
  friend bool operator==(const Check&, const Check&) = default;
};

struct ConformanceSettings {
  int channel = ChannelTr;            // the channel judged
  double temperatureTolerance = 0;    // °C below the profile's temperature still accepted
  double timeTolerance = 0;           // s below the profile's hold time still accepted
  double dryingOverheat = 10;         // °C above Tс still accepted
  double maxHeatingRate = 3;          // °C/s
  double maxCoolingRate = 6;          // °C/s
  double profileRateTolerance = 0.5;  // °C/s above the accelerated profile's own rate
};

struct AnalysisSettings {
  MetricsSettings metrics;
  ConformanceSettings conformance;
};

struct CycleAnalysis {
  std::optional<CycleMetrics> metrics;   // nullopt: no samples
  std::optional<ThermalProfile> profile; // the profile judged against; nullopt: none seen
  int channel = ChannelTr;
  std::vector<Check> checks;             // empty without a profile or without samples
  Verdict verdict = Verdict::Unknown;    // Unknown: no profile, no samples, or a check without a value
  friend bool operator==(const CycleAnalysis&, const CycleAnalysis&) = default;
};

// The checks of a profile on given metrics, with their verdicts. Values and limits are compared as
// the record keeps them (rates and temperatures to 0.01, seconds to 0.001). While the cycle is
// running, a check that can still be met is Pending: a minimum (peak, hold time) passes once it is
// reached, a maximum (rate, overheat) fails once it is exceeded, and neither is decided earlier.
std::vector<Check> CheckConformance(const ThermalProfile& profile, const CycleMetrics& metrics,
                                    const ConformanceSettings& settings, bool running = false);
// One check of a value against its limit, rounded as the record keeps them (seconds for the hold
// times, hundredths otherwise), pending while running as CheckConformance says.
Check JudgeCheck(CheckKind kind, std::optional<double> value, double limit, bool atLeast, bool running = false);

// Adds a check measured outside the analysis (the deviation from a reference run) and counts it in
// the verdict. Without a profile the verdict stays as it was unless the check fails: a passing
// deviation alone does not say that the cycle met a profile nobody saw.
void AddCheck(CycleAnalysis& analysis, const Check& check);

// Fail when any check fails; otherwise Pending when one is pending, Unknown when there is none or
// one could not be measured, Pass when all pass.
Verdict OverallVerdict(const std::vector<Check>& checks);

// The one analysis of a cycle: the live cycle, its record and a reopened report all come here.
CycleAnalysis AnalyseCycle(const CycleData& cycle, const AnalysisSettings& settings);
