// Stored reports at their largest: listing a folder of 10,000 reports, loading a report of
// 100,000 lines, printing a day of samples (86,400 rows) to PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench/bench_files.h"
#include "bench/bench_goal.h"
#include "recording/cycle/lstorage.h"
#include "recording/cycle/report_format.h"
#include "recording/cycle/time_text.h"
#include "gui/reports_dialog/report_printer.h"
#include "recording/reports/report_loader.h"
#include "recording/reports/report_names.h"

namespace {

void BM_ListReports(benchmark::State& state) {
  BenchDir dir;
  for (int i = 0; i < state.range(0); ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "20%02d.%02d.%02d 12.00.00.xls", 10 + i / 372, 1 + i / 31 % 12,
                  1 + i % 31);
    WriteFile(dir.path / name, ReportOfLines(1));
  }
  for (auto _ : state) benchmark::DoNotOptimize(ListReportNames(dir.path, ""));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListReports)->Arg(10000)->Unit(benchmark::kMillisecond);

// CPU seconds pandas takes to read the file (Debian's python3-pandas; its start is not counted);
// -1 when it cannot be run.
double PandasReadSeconds(const std::filesystem::path& file) {
  const std::string command = "python3 -c \"import sys, time, pandas; t = time.process_time(); "
                              "pandas.read_csv(sys.argv[1], sep='\\t', encoding='cp1251'); "
                              "print(time.process_time() - t)\" '" + file.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
  return ::pclose(pipe) == 0 ? seconds : -1;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double loadOverPandas = -1;  // the last run's ratio, printed beside its goal at the end

void BM_LoadReport(benchmark::State& state) {
  BenchDir dir;
  const std::filesystem::path file = dir.path / "2024.03.15 14.05.09.xls";
  WriteFile(file, ReportOfLines(static_cast<int>(state.range(0))));
  LStorage samples;
  samples.SetColumns(SampleColumnTypes, 4);
  const double cpuAtStart = CpuSeconds();
  for (auto _ : state) benchmark::DoNotOptimize(LoadReport(dir.path, "2024.03.15 14.05.09", samples));
  const double loadSeconds = (CpuSeconds() - cpuAtStart) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // pandas reads the same file in the same run, so the ratio compares them under the same load.
  const double pandasSeconds = PandasReadSeconds(file);
  state.counters["load_cpu_ms"] = loadSeconds * 1000;
  state.counters["pandas_cpu_ms"] = pandasSeconds * 1000;
  loadOverPandas = pandasSeconds > 0 ? loadSeconds / pandasSeconds : -1;
  state.counters["load_over_pandas"] = loadOverPandas;
}
BENCHMARK(BM_LoadReport)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State& state) {
  BenchDir dir;
  LStorage samples;
  samples.SetColumns(SampleColumnTypes, 4);
  for (std::int32_t r = 0; r < state.range(0); ++r) {
    samples.SetDateTime(ColTime, r, r * OneSecond);
    samples.Row(r)[ColTr] = 20 + r % 250;
    samples.Row(r)[ColTi] = 25 + r % 200;
    samples.Row(r)[ColTe] = 30 + r % 150;
  }
  const QString pdf = QString::fromStdString((dir.path / "page.pdf").string());
  for (auto _ : state) {
    if (PrintReportToPdf({samples, "2024.03.15 14:05:09", "Плата 1"}, pdf) != PrintOutcome::Printed) {
      state.SkipWithError("printing failed");
    }
  }
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(dir.path / "page.pdf"));
}
BENCHMARK(BM_PrintToPdf)->Arg(86400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // fonts and the PDF printer need a GUI application
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (loadOverPandas != -1) PrintGoal("loading a 100,000-line report, CPU, over pandas read_csv", loadOverPandas, 0.05, "x");
  return 0;
}
