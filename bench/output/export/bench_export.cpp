// lorn-report as a whole process: CSV of a 100,000-line report against pandas doing the same
// (read_csv + to_csv, Debian's python3-pandas), measured in the same run and given as a ratio;
// list --json over a folder of 10,000 stored reports, without and with the record of each cycle:
// the first listing, and the ones after it (which the listing cache serves); the PDF of a
// 1,000,000-line report, its time and its size (its curves are drawn at the page's resolution).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "quality/analysis/conformance.h"
#include "bench/bench_files.h"
#include "bench/bench_goal.h"
#include "bench/bench_process.h"
#include "recording/cycle/report_format.h"
#include "recording/cycle/time_text.h"
#include "quality/record/cycle_record.h"

namespace {

constexpr int ProcessWaitMs = 600000;

// Runs the program to its end; the wall time in milliseconds, or -1 when it failed.
double TimedRun(const QString& program, const QStringList& arguments) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForFinished(ProcessWaitMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    return -1;
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QString Python() { return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"); }

const char PandasScript[] =
    "import sys, pandas\n"
    "pandas.read_csv(sys.argv[1], sep='\\t', encoding='cp1251').to_csv(sys.argv[2], index=False)\n";

// Each iteration runs both, one after the other, so the ratio compares them under the same load.
void BM_CsvAgainstPandas(benchmark::State& state) {
  BenchDir dir;
  const auto report = dir.path / "2024.03.15 14.05.09.xls";
  WriteFile(report, ReportOfLines(static_cast<int>(state.range(0))));
  const QString in = QString::fromStdString(report.string());
  double lornMs = 0, pandasMs = 0;
  for (auto _ : state) {
    const double lorn = TimedRun(LORN_REPORT, {"csv", in, "-o", QString::fromStdString((dir.path / "l.csv").string())});
    const double pandas = TimedRun(Python(), {"-c", PandasScript, in, QString::fromStdString((dir.path / "p.csv").string())});
    if (lorn < 0 || pandas < 0) {
      state.SkipWithError(lorn < 0 ? "lorn-report failed" : "pandas failed (python3-pandas installed?)");
      return;
    }
    lornMs += lorn;
    pandasMs += pandas;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["lorn_ms"] = lornMs / n;
  state.counters["pandas_ms"] = pandasMs / n;
  state.counters["pandas_over_lorn"] = pandasMs / lornMs;  // the goal: at least 4
}
BENCHMARK(BM_CsvAgainstPandas)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each channel's peak and a rolling rate (the mean over 12 samples, differenced): what
// `lorn-report show` tells of a report, done by pandas.
const char PandasShowScript[] =
    "import sys, pandas\n"
    "d = pandas.read_csv(sys.argv[1], sep='\\t', encoding='cp1251')\n"
    "for c in d.columns[1:]:\n"
    "    v = pandas.to_numeric(d[c], errors='coerce')\n"
    "    print(c, v.max(), v.rolling(12).mean().diff().max())\n";

struct Goals {
  double cpuOverPandas = -1, peakMiB = -1;
};
Goals showGoals, csvGoals;  // printed beside their goals at the end

// lorn-report show --json (0) or csv (1) of a 1,000,000-line report (17 MB), each against pandas
// doing the same, both whole processes: their CPU time and peak memory as the kernel counts them.
void BM_MillionLines(benchmark::State& state) {
  const bool csv = state.range(0) != 0;
  BenchDir dir;
  const std::string report = (dir.path / "2024.03.15 14.05.09.xls").string();
  WriteFile(report, ReportOfLines(1000000));
  const std::string out = (dir.path / "out.csv").string();
  const std::vector<std::string> lorn = csv ? std::vector<std::string>{LORN_REPORT, "csv", report, "-o", out}
                                            : std::vector<std::string>{LORN_REPORT, "show", report, "--json"};
  const std::vector<std::string> pandas = csv ? std::vector<std::string>{"python3", "-c", PandasScript, report, out}
                                              : std::vector<std::string>{"python3", "-c", PandasShowScript, report};
  ProcessCost lornCost, pandasCost;
  for (auto _ : state) {
    lornCost = RunMeasured(lorn);
    pandasCost = RunMeasured(pandas);
    if (lornCost.cpuSeconds < 0 || pandasCost.cpuSeconds < 0) {
      state.SkipWithError(lornCost.cpuSeconds < 0 ? "lorn-report failed" : "pandas failed (python3-pandas installed?)");
      return;
    }
  }
  state.counters["lorn_cpu_s"] = lornCost.cpuSeconds;
  state.counters["lorn_peak_MiB"] = lornCost.peakMiB;
  state.counters["pandas_cpu_s"] = pandasCost.cpuSeconds;
  state.counters["pandas_peak_MiB"] = pandasCost.peakMiB;
  (csv ? csvGoals : showGoals) = {lornCost.cpuSeconds / pandasCost.cpuSeconds, lornCost.peakMiB};
}
BENCHMARK(BM_MillionLines)->Arg(0)->Arg(1)->ArgName("csv")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfOfLongReport(benchmark::State& state) {
  BenchDir dir;
  const std::filesystem::path report = dir.path / "2024.03.15 14.05.09.xls";
  WriteFile(report, ReportOfLines(static_cast<int>(state.range(0))));
  const std::filesystem::path pdf = dir.path / "out.pdf";
  for (auto _ : state) {
    const double ms = TimedRun(LORN_REPORT, {"pdf", QString::fromStdString(report.string()), "-o",
                                             QString::fromStdString(pdf.string())});
    if (ms < 0) {
      state.SkipWithError("lorn-report pdf failed");
      return;
    }
    state.SetIterationTime(ms / 1000);
  }
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
}
BENCHMARK(BM_PdfOfLongReport)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The record of a one-minute cycle, as the window leaves it beside each report.
std::string RecordJson() {
  CycleData cycle;
  for (int s = 0; s < 60; ++s) cycle.samples.push_back({s * 1000LL, {20 + 3 * s, 25 + 2 * s, 30 + s}});
  const double start = 45366.5;
  return CycleRecordToJson(
      MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", "x.xls", start, start + 60 / 86400.0));
}

// Runs lorn-report list --json on the folder; the wall time in milliseconds, or -1 when it failed.
double TimedList(const QString& folder) {
  QProcess process;
  QElapsedTimer timer;
  timer.start();
  process.start(LORN_REPORT, {"list", folder, "--json"});
  if (!process.waitForFinished(ProcessWaitMs) || process.exitCode() != 0) return -1;
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  benchmark::DoNotOptimize(process.readAllStandardOutput());
  return ms;
}

// A folder of stored reports: the first listing reads every report and record and leaves the
// listing cache beside them (cold_ms); the timed ones are the listings after it.
void BM_ListJson(benchmark::State& state) {
  BenchDir dir;
  const std::string report = ReportOfLines(60);
  const std::string record = state.range(1) ? RecordJson() : std::string();
  for (int i = 0; i < state.range(0); ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "20%02d.%02d.%02d 12.%02d.00.xls", 10 + i / 3720, 1 + i / 310 % 12,
                  1 + i / 10 % 31, i % 10);
    WriteFile(dir.path / name, report);
    if (!record.empty()) WriteFile(RecordPathFor(dir.path / name), record);
  }
  // Files changed in the last seconds are not cached (they may change again unseen), so the
  // folder is let settle as a folder of stored reports is.
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  const QString folder = QString::fromStdString(dir.path.string());
  const double coldMs = TimedList(folder);
  double totalMs = 0;
  for (auto _ : state) {
    const double ms = TimedList(folder);
    if (coldMs < 0 || ms < 0) {
      state.SkipWithError("lorn-report list failed");
      return;
    }
    totalMs += ms;
  }
  state.counters["cold_ms"] = coldMs;
  state.counters["process_ms"] = totalMs / static_cast<double>(state.iterations());  // the goal: under 100
}
BENCHMARK(BM_ListJson)->Args({10000, 0})->Args({10000, 1})->ArgNames({"reports", "records"})->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (showGoals.peakMiB >= 0) {
    PrintGoal("show --json of 10^6 lines, CPU over pandas", showGoals.cpuOverPandas, 0.15, "x");
    PrintGoal("show --json of 10^6 lines, peak memory", showGoals.peakMiB, 50, "MiB");
  }
  if (csvGoals.peakMiB >= 0) {
    PrintGoal("csv of 10^6 lines, CPU over pandas", csvGoals.cpuOverPandas, 0.10, "x");
    PrintGoal("csv of 10^6 lines, peak memory", csvGoals.peakMiB, 50, "MiB");
  }
  return 0;
}
