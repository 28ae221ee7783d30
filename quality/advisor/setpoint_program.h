#pragma once
// The controller's set-point program, as its calculated temperature Tr shows it ran: ramps,
// holds and the cooling at the end. What the profile leaves open (the rate of a standard ramp,
// how far the melting ramp overshoots Tп, how long a hold really lasts, how Tr cools) is learned
// from recorded cycles, each stage of the program from the time the controller reported it.
#include <array>
#include <optional>
#include <vector>

#include "quality/analysis/cycle_data.h"

// What the recorded Tr says about how the controller runs a profile.
struct ProgramRules {
  double startC = 25;                       // Tr when a cycle starts
  std::array<double, 3> freeRatePerSec{1.5, 1.5, 1.5};  // ramps of stages 0..2 whose rate the profile does not give
  std::array<double, 3> rateFactor{1, 1, 1};            // ramps with a rate: rate achieved / rate set
  std::array<double, 2> holdExtraSec{0, 0};  // hold of stage 1 and 3: time held − time set
  double peakOffsetC = 0;                    // top of the melting ramp − Tп (Tс for drying)
  double ambientC = 25, coolingTauSec = 90;  // Tr cools as ambient + (T − ambient)·e^(−t/τ)
  double endOffsetC = 0;                     // Tr at the cycle's end − To (drying: − its start)
};

// The rules learned from one cycle's Tr and stage changes; nullopt when the cycle has no stage
// changes or no known profile.
std::optional<ProgramRules> LearnProgramRules(const ThermalProfile& profile, const std::vector<CycleSample>& samples,
                                              const std::vector<StageChange>& stages);
// Several cycles' rules in one: each figure their median.
ProgramRules CombineRules(const std::vector<ProgramRules>& rules);

// The program of a profile under those rules: Tr against seconds since the cycle's start.
class SetpointProgram {
 public:
  SetpointProgram(const ThermalProfile& profile, const ProgramRules& rules);
  double At(double seconds) const;
  double EndSeconds() const { return end_; }  // Tr has cooled to where the cycle ends

 private:
  struct Segment {
    double from, to;     // seconds
    double startC, endC;  // ramps and holds: linear between; cooling: exponential towards ambient
    bool cooling;
  };
  std::vector<Segment> segments_;
  double ambient_, tau_, end_ = 0;
};
