// The statistics across cycles over a folder of 10,000 reflow cycles, each a report of six minutes
// (one sample a second) with its record: the first pass, with no listing cache beside the reports
// (every report and record read and measured), and the passes after it, which take each report's
// metrics from the cache. The goals: under 1 s and under 100 ms. The folder is written once and
// stays in the system's page cache: "first pass" means no listing cache, not a cold disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "quality/analysis/conformance.h"
#include "bench/bench_files.h"
#include "bench/bench_goal.h"
#include "quality/qc/window_judgement.h"
#include "quality/record/cycle_record.h"
#include "archive/listing/listing_cache.h"
#include "archive/listing/report_listing.h"
#include "archive/spc/cycle_series.h"
#include "archive/spc/spc_report.h"

namespace {

constexpr int Cycles = 10000;
constexpr int CycleSeconds = 360;

// A reflow curve: ramp to the soak band, soak, up to the peak, down; the peak drifts a little.
double Temperature(int second, double peak) {
  if (second < 90) return 25 + second * (150 - 25) / 90.0;
  if (second < 180) return 150 + (second - 90) * 40 / 90.0;
  if (second < 240) return 190 + (second - 180) * (peak - 190) / 60.0;
  return peak - (second - 240) * (peak - 60) / 120.0;
}

struct CycleFiles {
  std::string report, record;
};

CycleFiles MakeCycle(double peak) {
  CycleData cycle;
  std::string report(ReportHeader);
  for (int s = 0; s < CycleSeconds; ++s) {
    const int t = static_cast<int>(Temperature(s, peak));
    cycle.samples.push_back({s * 1000LL, {t, t - 3, t - 6}});
    report += SampleLine(s * OneSecond, t, t - 3, t - 6);
  }
  report += DescriptionLine("Плата ПУ-12");
  CycleRecord record = MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", "x.xls", 45366.5, 45366.5 + CycleSeconds / 86400.0);
  record.traceability = Traceability{"Печь 1", "ПУ-12", "0457", "Иванов", {}};
  const ProcessWindow window = Sac305Window();
  record.processWindow = JudgeWindow(window, MeasureProcessMetrics(cycle.samples, {}));
  return {report, CycleRecordToJson(record)};
}

// The folder, written once for all the benchmarks and let settle: files changed in the last
// seconds are not cached, as a folder of stored reports has long settled.
const BenchDir& Folder() {
  static const BenchDir* dir = [] {
    auto* made = new BenchDir;
    const CycleFiles files[] = {MakeCycle(240), MakeCycle(243), MakeCycle(246)};
    for (int i = 0; i < Cycles; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "20%02d.%02d.%02d %02d.%02d.00.xls", 20 + i / 8928, 1 + i / 744 % 12,
                    1 + i / 24 % 31, i % 24, i % 60);
      const CycleFiles& cycle = files[i % 3];
      WriteFile(made->path / name, cycle.report);
      WriteFile(RecordPathFor(made->path / name), cycle.record);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    return made;
  }();
  return *dir;
}

SpcStatistics Statistics(const std::filesystem::path& folder, std::size_t& cycles) {
  SeriesSource source;
  source.folder = folder;
  source.window = Sac305Window();
  const CycleSeries series = GatherCycleSeries(source);
  cycles = series.cycles.size();
  return ComputeSpcStatistics(series.cycles, source.window);
}

// The processor time of the whole process (every reading thread), per iteration, in ms: what the
// pass costs whatever else the machine is running.
class ProcessCpu {
 public:
  void Start() { started_ = std::clock(); }
  void Stop() { total_ += std::clock() - started_; }
  double PerIteration(const benchmark::State& state) const {
    return 1000.0 * static_cast<double>(total_) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
  }

 private:
  std::clock_t started_ = 0, total_ = 0;
};

struct PassFigures {
  double wallMs = -1, cpuMs = -1;
};
PassFigures firstPassMs, cachedPassMs;  // printed beside their goals at the end

// first_pass 1: the cache removed before each pass, so every report and record is read and
// measured; 0: each pass takes the metrics from the cache the one before left.
void BM_Spc(benchmark::State& state) {
  const bool firstPass = state.range(0) != 0;
  const std::filesystem::path folder = Folder().path;
  std::size_t cycles = 0;
  if (!firstPass) Statistics(folder, cycles);
  ProcessCpu cpu;
  const auto wallAtStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (firstPass) {
      state.PauseTiming();
      std::filesystem::remove(folder / ListingCacheFileName);
      state.ResumeTiming();
    }
    cpu.Start();
    benchmark::DoNotOptimize(Statistics(folder, cycles));
    cpu.Stop();
  }
  state.counters["cycles"] = static_cast<double>(cycles);
  state.counters["process_cpu_ms"] = cpu.PerIteration(state);
  // Wall time including the cache's removal, which is a small part of it: a little above the pass.
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallAtStart).count() /
                        static_cast<double>(state.iterations());
  (firstPass ? firstPassMs : cachedPassMs) = {wallMs, cpu.PerIteration(state)};
}
BENCHMARK(BM_Spc)->Arg(1)->Arg(0)->ArgName("first_pass")->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// For comparison: the listing alone over the same folder and cache, what `lorn-report list` costs
// before it writes anything; the statistics' own share is the difference.
void BM_ListingCached(benchmark::State& state) {
  const std::filesystem::path folder = Folder().path;
  std::size_t cycles = 0;
  Statistics(folder, cycles);
  ProcessCpu cpu;
  for (auto _ : state) {
    std::size_t listed = 0;
    cpu.Start();
    ListReports(folder, [&listed](const ReportEntry&) { ++listed; });
    cpu.Stop();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["process_cpu_ms"] = cpu.PerIteration(state);
}
BENCHMARK(BM_ListingCached)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (firstPassMs.wallMs >= 0) {
    PrintGoal("statistics of 10,000 cycles, first pass, wall", firstPassMs.wallMs / 1000, 0.6, "s");
    std::printf("       (its process CPU: %.3f s)\n", firstPassMs.cpuMs / 1000);
  }
  if (cachedPassMs.wallMs >= 0) {
    PrintGoal("statistics of 10,000 cycles, with the listing cache, wall", cachedPassMs.wallMs, 60, "ms");
    std::printf("       (its process CPU: %.1f ms)\n", cachedPassMs.cpuMs);
  }
  return 0;
}
