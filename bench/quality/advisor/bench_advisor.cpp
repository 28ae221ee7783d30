// The profile advisor on 50 kept cycles of about 600 samples each (one a second) from the
// simulator's convection oven: fitting the model and searching for the suggestion must stay within
// 200 ms; predicting one set of settings typed into the what-if column within one 60 Hz frame
// (16.7 ms).
#include <benchmark/benchmark.h>

#include <random>

#include "quality/advisor/profile_search.h"
#include "tests/quality/advisor/simulated_cycles.h"

namespace {

constexpr int Cycles = 50;

std::vector<AdvisorCycle> Basis() {
  static const std::vector<AdvisorCycle> basis = [] {
    const PlantPhysics plant{"convection/thick", *OvenPreset("convection"), *BoardPreset("thick")};
    std::mt19937 rng(5);
    std::vector<AdvisorCycle> cycles;
    for (int i = 0; i < Cycles; ++i) {
      const auto around = [&rng](int value, int spread) { return value + static_cast<int>(rng() % (2 * spread + 1)) - spread; };
      cycles.push_back(SimulatedCycle(StandardSettings(around(150, 10), around(170, 20), around(255, 10), around(70, 20), 45),
                                      plant, static_cast<std::uint32_t>(i + 1), "cycle " + std::to_string(i)));
    }
    return cycles;
  }();
  return basis;
}

AdvisorSetup JudgedOnTe() {
  AdvisorSetup s{Sac305Window(), {}};
  s.metrics.channel = ChannelTe;
  return s;
}

void BM_SuggestFromFiftyCycles(benchmark::State& state) {
  const std::vector<AdvisorCycle> basis = Basis();
  std::size_t samples = 0;
  for (const AdvisorCycle& c : basis) samples += c.samples.size();
  for (auto _ : state) {
    std::string error;
    const auto advisor = ProfileAdvisor::Fit(basis, JudgedOnTe(), error);
    benchmark::DoNotOptimize(SuggestSettings(*advisor));
  }
  state.counters["samplesPerCycle"] = static_cast<double>(samples) / Cycles;
}
BENCHMARK(BM_SuggestFromFiftyCycles)->Unit(benchmark::kMillisecond);

void BM_WhatIf(benchmark::State& state) {
  std::string error;
  const auto advisor = ProfileAdvisor::Fit(Basis(), JudgedOnTe(), error);
  ThermalProfile tried = advisor->Current();
  for (auto _ : state) {
    tried.meltingTemp = tried.meltingTemp == 250 ? 251 : 250;  // a digit typed
    benchmark::DoNotOptimize(advisor->Predict(tried));
  }
}
BENCHMARK(BM_WhatIf)->Unit(benchmark::kMillisecond);

}  // namespace
