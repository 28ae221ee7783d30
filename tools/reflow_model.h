#pragma once
// A reflow oven run by the controller, one step of time at a time: the calculated temperature Tr
// follows the profile (ramps, holds, then natural cooling), the internal sensor Ti lags behind
// it and the external sensor Te lags further and stays cooler; with a plant, Ti is its chamber and Te
// the probe on its board. Deterministic for a given seed.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "tools/oven_plant.h"
#include "tools/sim_frames.h"

// Stage numbers the controller reports.
enum class ReflowStage : std::uint8_t { Heating = 0, FluxHold = 1, HeatToMelt = 2, MeltHold = 3, Cooling = 4, Idle = 5 };
const char* ReflowStageName(ReflowStage stage);

// How the oven runs a profile where the profile leaves it open, or where the oven is not right.
struct OvenBehaviour {
  double rampPerSec = 1.5;  // °C/s of the ramps whose rate the profile does not give
  double peakOffsetC = 0;   // the top of the melting ramp against Tп: an overshoot above, a weak oven below
};

class ReflowModel {
 public:
  static constexpr double AmbientC = 25.0;

  // Without a plant, Ti and Te are fixed lags of Tr.
  explicit ReflowModel(std::uint32_t seed, const std::optional<PlantPhysics>& plant = std::nullopt);

  // Closes the lid and starts a cycle of the profile at stage 0.
  void StartCycle(const ProfileParams& profile, const OvenBehaviour& oven = {});
  // The controller halts the running cycle: HaltBit stays set while the oven cools down.
  void Halt();
  // Advances `seconds` and returns the status the controller reports then. Once the cycle has
  // cooled down to its end temperature the oven is idle again, with the lid open.
  StatusFields Step(double seconds = 1);

  bool InCycle() const { return segment_ < segments_.size(); }
  ReflowStage Stage() const { return InCycle() ? segments_[segment_].stage : ReflowStage::Idle; }

 private:
  struct Segment {
    ReflowStage stage;
    double target;       // °C: ramp end, or cooling end
    double ratePerSec;   // °C/s of a ramp; 0 for a hold or for cooling
    int holdSec;         // seconds of a hold
  };
  void Advance(double seconds);
  double Noise();

  std::mt19937 rng_;
  std::vector<Segment> segments_;
  std::size_t segment_ = 0;
  double segmentSeconds_ = 0;
  bool halted_ = false;
  double tr_ = AmbientC, ti_ = AmbientC, te_ = AmbientC;
  std::optional<OvenPlant> plant_;
};
