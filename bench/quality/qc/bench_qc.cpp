// Judging a 24-hour cycle (86,400 samples, one a second) against a process window: the metrics
// on the judged channel and the window's indices. It must stay within one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "quality/qc/window_judgement.h"

namespace {

constexpr int DaySamples = 86400;

// A reflow-like swing every 20 minutes up to about 245 °C, with a little noise, on all three channels.
int TempAt(int second, int channel) {
  const double phase = (second % 1200) / 1200.0;
  return static_cast<int>(25 + 110 * (1 - std::cos(phase * 6.283185307)) + (second * 7 + channel * 3) % 5 - channel * 10);
}

void BM_JudgeDayCycle(benchmark::State& state) {
  std::vector<CycleSample> samples;
  samples.reserve(DaySamples);
  for (int s = 0; s < DaySamples; ++s) samples.push_back({s * 1000LL + 3 * (s % 7), {TempAt(s, 0), TempAt(s, 1), TempAt(s, 2)}});
  ProcessWindow window = Sac305Window();
  window.limits[static_cast<int>(ProcessMetric::RampToPeak)].max = 3;
  window.limits[static_cast<int>(ProcessMetric::TimeNearPeak)] = {10, 30};
  window.limits[static_cast<int>(ProcessMetric::DeltaChannels)].max = 15;
  ProcessMetricSettings settings;
  settings.secondChannel = ChannelTe;
  for (auto _ : state) benchmark::DoNotOptimize(JudgeWindow(window, MeasureProcessMetrics(samples, settings)));
  state.SetItemsProcessed(state.iterations() * DaySamples);
}
BENCHMARK(BM_JudgeDayCycle)->Unit(benchmark::kMillisecond);

}  // namespace
