// Analysis of a 24-hour cycle (86,400 samples, one a second): it must stay far below one frame
// at 60 Hz (16.7 ms), since the analysis window recomputes it as samples arrive.
#include <benchmark/benchmark.h>

#include <cmath>

#include "quality/analysis/conformance.h"
#include "quality/analysis/stored_analysis.h"
#include "recording/cycle/time_text.h"
#include "tests/quality/analysis/synthetic_curves.h"

namespace {

constexpr int DaySamples = 86400;

// A reflow-like swing every 20 minutes, with a little noise, on all three channels.
int TempAt(int second, int channel) {
  const double phase = (second % 1200) / 1200.0;
  return static_cast<int>(25 + 110 * (1 - std::cos(phase * 6.283185307)) + (second * 7 + channel * 3) % 5 - channel * 10);
}

CycleData DayCycle() {
  CycleData cycle;
  cycle.samples.reserve(DaySamples);
  for (int s = 0; s < DaySamples; ++s) cycle.samples.push_back({s * 1000LL + 3 * (s % 7), {TempAt(s, 0), TempAt(s, 1), TempAt(s, 2)}});
  for (int s = 0; s < DaySamples; s += 200) cycle.stageChanges.push_back({s * 1000LL, s / 200 % 6});
  cycle.profileAtStart = StandardProfile();
  return cycle;
}

void BM_AnalyseDayCycle(benchmark::State& state) {
  const CycleData cycle = DayCycle();
  for (auto _ : state) benchmark::DoNotOptimize(AnalyseCycle(cycle, {}));
  state.SetItemsProcessed(state.iterations() * DaySamples);
}
BENCHMARK(BM_AnalyseDayCycle)->Unit(benchmark::kMillisecond);

// What the window, the export and lorn-report do for a loaded report without its record: the
// table's rows to samples (hours unwrapped), then the analysis.
void BM_AnalyseDayTable(benchmark::State& state) {
  const CycleData cycle = DayCycle();
  LStorage table;
  table.SetColumns(SampleColumnTypes, 4);
  for (std::int32_t r = 0; r < DaySamples; ++r) {
    table.SetDateTime(ColTime, r, std::fmod(cycle.samples[r].Seconds(), 3600) / SecondsPerDay);
    std::int32_t* row = table.Row(r);
    for (int c = 0; c < 3; ++c) row[1 + c] = cycle.samples[r].temps[c];
  }
  for (auto _ : state) benchmark::DoNotOptimize(AnalyseStoredCycle(table, std::nullopt, {}));
  state.SetItemsProcessed(state.iterations() * DaySamples);
}
BENCHMARK(BM_AnalyseDayTable)->Unit(benchmark::kMillisecond);

}  // namespace
