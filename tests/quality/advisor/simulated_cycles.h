#pragma once
// Cycles of the simulator's ovens and boards, recorded as the monitor keeps them (whole degrees,
// a sample a second, the stage changes), for the advisor's suites and benchmark.
#include <string>

#include "quality/advisor/profile_advisor.h"
#include "controller/device/packets.h"
#include "tools/reflow_model.h"

// The simulator's profile of these settings (standard, accelerated or drying).
inline ProfileParams SimProfile(const ThermalProfile& s) {
  ProfileParams p;
  switch (s.kind) {
    case ProfileKind::Accelerated:
      p.kind = ProfileKindSim::Accelerated;
      p.startTemp = s.initialTemp, p.startRate = s.initialRate, p.fluxTemp = s.activationTemp;
      p.fluxRate = s.activationRate, p.meltTemp = s.meltingTemp, p.meltRate = s.meltingRate, p.coolTemp = s.coolingTemp;
      break;
    case ProfileKind::Drying:
      p.kind = ProfileKindSim::Drying;
      p.fluxTemp = s.dryingTemp, p.fluxHoldSec = s.dryingTime, p.coolTemp = 50;
      break;
    default:
      p.fluxTemp = s.activationTemp, p.fluxHoldSec = s.activationTime, p.meltTemp = s.meltingTemp;
      p.meltHoldSec = s.meltingTime, p.coolTemp = s.coolingTemp;
  }
  return p;
}

inline ThermalProfile StandardSettings(int ta, int taTime, int tp, int tpTime, int to) {
  ThermalProfile s;
  s.kind = ProfileKind::Standard;
  s.activationTemp = ta, s.activationTime = taTime, s.meltingTemp = tp, s.meltingTime = tpTime, s.coolingTemp = to;
  return s;
}

// One cycle of the settings on the plant, after `idleSeconds` of the oven standing idle.
inline AdvisorCycle SimulatedCycle(const ThermalProfile& settings, const PlantPhysics& plant, std::uint32_t seed,
                                   const std::string& name = "cycle", int idleSeconds = 30) {
  ReflowModel model(seed, plant);
  for (int i = 0; i < idleSeconds; ++i) model.Step(1);
  model.StartCycle(SimProfile(settings), OvenBehaviour{1.5, 3});
  AdvisorCycle c{name, settings, {}, {}};
  for (std::int64_t ms = 0;; ms += 1000) {
    const StatusFields s = model.Step(1);
    if (!CycleRunning(s.StatusFlags)) break;
    c.samples.push_back({ms, {s.Tr, s.Ti, s.Te}});
    if (c.stageChanges.empty() || c.stageChanges.back().stage != s.Stage) c.stageChanges.push_back({ms, s.Stage});
  }
  return c;
}
