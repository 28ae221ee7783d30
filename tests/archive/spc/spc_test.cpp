// Statistics across the cycles of a folder: which cycles are taken, in what order, with what
// values, and lorn-report spc's fixed JSON shape on them.
#include <gtest/gtest.h>

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "quality/record/cycle_record.h"
#include "archive/spc/cycle_series.h"
#include "archive/spc/spc_chart_model.h"
#include "archive/spc/spc_report.h"
#include "tests/quality/analysis/synthetic_curves.h"
#include "tests/archive/report_tool/tool_run.h"
#include "tests/recording/reports/report_fixture.h"
#include "tests/archive/spc/spc_cycles.h"

namespace {

// Two ovens' cycles over three days, written out of order; one report has no record.
const std::vector<Cycle> TwoOvens{
    {"2024.03.12 09.00.00", "Печь 1", "ПУ-12", "0457", 242}, {"2024.03.10 08.00.00", "Печь 1", "ПУ-12", "0456", 240},
    {"2024.03.10 08.30.00", "Печь 2", "ПУ-12", "0456", 245}, {"2024.03.11 10.00.00", "Печь 1", "ПУ-13", "0460", 241},
    {"2024.03.11 12.00.00", "Печь 2", "ПУ-13", "0460", 246}, {"2024.03.12 15.00.00", "", "", "", 239},
};

std::vector<std::string> NamesOf(const CycleSeries& series) {
  std::vector<std::string> names;
  for (const SeriesCycle& c : series.cycles) names.push_back(c.name);
  return names;
}

TEST(CycleSeries, FiltersAndDateRangesTakeTheCyclesInTheOrderTheyStarted) {
  TempReportDir dir;
  for (const Cycle& c : TwoOvens) WriteCycle(dir, c);
  const auto gather = [&](ListFilter filter) {
    SeriesSource source;
    source.folder = dir.Path();
    source.filter = std::move(filter);
    return GatherCycleSeries(source);
  };
  struct Case {  // the filter's fields: product, lot, oven, from, to
    const char* what;
    ListFilter filter;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases{
      {"all, oldest first",
       {},
       {"2024.03.10 08.00.00", "2024.03.10 08.30.00", "2024.03.11 10.00.00", "2024.03.11 12.00.00",
        "2024.03.12 09.00.00", "2024.03.12 15.00.00"}},
      {"one oven", {std::nullopt, std::nullopt, "Печь 2"}, {"2024.03.10 08.30.00", "2024.03.11 12.00.00"}},
      {"one product of one oven", {"ПУ-12", std::nullopt, "Печь 1"}, {"2024.03.10 08.00.00", "2024.03.12 09.00.00"}},
      {"one lot across ovens", {std::nullopt, "0460", std::nullopt}, {"2024.03.11 10.00.00", "2024.03.11 12.00.00"}},
      {"one whole day", {{}, {}, {}, StampBound("2024-03-11", false), StampBound("2024-03-11", true)},
       {"2024.03.11 10.00.00", "2024.03.11 12.00.00"}},
      {"to a minute, both ends in", {{}, {}, {}, StampBound("2024-03-10 08:30", false), StampBound("2024-03-11 10:00", true)},
       {"2024.03.10 08.30.00", "2024.03.11 10.00.00"}},
      {"nothing matches", {std::nullopt, std::nullopt, "Печь 3"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOf(gather(c.filter)), c.names) << c.what;

  const CycleSeries all = gather({});
  ASSERT_EQ(all.cycles.size(), 6u);
  EXPECT_EQ(all.cycles[0].values[static_cast<int>(ProcessMetric::Peak)], 240);
  EXPECT_EQ(all.cycles[1].values[static_cast<int>(ProcessMetric::Peak)], 245);
  EXPECT_EQ(all.cycles[1].oven, "Печь 2");
  EXPECT_EQ(all.cycles[5].values[static_cast<int>(ProcessMetric::Peak)], 239) << "measured without a record";
  EXPECT_FALSE(all.cycles[5].lot);
  EXPECT_FALSE(all.cycles[0].values[PwiMetric]) << "no window and no judgement in the record";
}

TEST(CycleSeries, AReportThatCannotBeReadIsNamedAndLeftOut) {
  TempReportDir dir;
  WriteCycle(dir, TwoOvens[0]);
  dir.Write("2024.03.13 00.00.00.xls", "");
  const CycleSeries series = GatherCycleSeries({dir.Path(), {}, std::nullopt, {}});
  EXPECT_EQ(NamesOf(series), std::vector<std::string>{"2024.03.12 09.00.00"});
  ASSERT_EQ(series.unreadable.size(), 1u);
  EXPECT_NE(series.unreadable[0].find("2024.03.13 00.00.00.xls"), std::string::npos);
}

TEST(CycleSeries, CancelStopsBetweenReports) {
  TempReportDir dir;
  for (const Cycle& c : TwoOvens) WriteCycle(dir, c);
  std::atomic<bool> cancel = false;
  std::size_t calls = 0;
  const CycleSeries series = GatherCycleSeries(
      {dir.Path(), {}, std::nullopt, {}},
      [&](std::size_t done, std::size_t total) {
        ++calls;
        EXPECT_EQ(total, 6u);
        if (done == 2) cancel = true;
      },
      &cancel);
  EXPECT_TRUE(series.cancelled);
  EXPECT_EQ(calls, 2u);
  EXPECT_TRUE(series.cycles.empty()) << "no half result";
}

// The listing cache keeps each report's metrics: a second pass reads no report and gives the same
// values; other metric settings, or a changed report, are measured again.
TEST(CycleSeries, ASecondPassTakesTheMetricsFromTheCache) {
  TempReportDir dir;
  for (const Cycle& c : TwoOvens) WriteCycle(dir, c);
  const std::int64_t later = CurrentTimeNs() + 10'000'000'000;  // the files have settled by then
  std::size_t reads = 0;
  const auto gather = [&](const ProcessMetricSettings& settings) {
    reads = 0;
    return GatherCycleSeries({dir.Path(), {}, std::nullopt, settings}, [&](std::size_t, std::size_t) { ++reads; },
                             nullptr, later);
  };
  const CycleSeries first = gather({});
  EXPECT_EQ(reads, 6u);
  const CycleSeries second = gather({});
  EXPECT_EQ(reads, 0u);
  ASSERT_EQ(second.cycles.size(), first.cycles.size());
  for (std::size_t i = 0; i < first.cycles.size(); ++i) {
    EXPECT_EQ(second.cycles[i].values, first.cycles[i].values) << i;
    EXPECT_EQ(second.cycles[i].lot, first.cycles[i].lot) << i;
  }

  ProcessMetricSettings lowLiquidus;
  lowLiquidus.liquidus = 200;
  const CycleSeries remeasured = gather(lowLiquidus);
  EXPECT_EQ(reads, 6u);
  const int tal = static_cast<int>(ProcessMetric::Tal);
  EXPECT_GT(*remeasured.cycles[5].values[tal], *first.cycles[5].values[tal]);

  WriteCycle(dir, {"2024.03.12 15.00.00", "", "", "", 250});
  const CycleSeries changed = gather(lowLiquidus);
  EXPECT_EQ(reads, 1u);
  EXPECT_EQ(changed.cycles[5].values[static_cast<int>(ProcessMetric::Peak)], 250);
}

QJsonObject SpcJsonOf(const TempReportDir& dir, QStringList extra) {
  const ToolRun run = RunTool(QStringList{"spc", QString::fromStdString(dir.Path().string()), "--json"} + extra);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

TEST(SpcTool, TheFixedJsonShapeWithTheRulesBrokenAndNullWhereUndefined) {
  TempReportDir dir;
  const std::vector<std::string> names = WriteTenCycles(dir);
  const QJsonObject spc = SpcJsonOf(dir, {"--limits", "peak=230..250"});
  EXPECT_EQ(spc.keys(), (QStringList{"cycles", "from", "metrics", "to"}));
  EXPECT_EQ(spc["cycles"].toInt(), 10);
  EXPECT_EQ(spc["from"].toString(), "2024-04-01T08:00:00");
  EXPECT_EQ(spc["to"].toString(), "2024-04-10T08:00:00");
  const QJsonObject metrics = spc["metrics"].toObject();
  EXPECT_EQ(metrics.keys(), (QStringList{"delta_channels", "max_cooling_rate", "max_heating_rate", "peak", "pwi",
                                         "ramp_to_peak", "soak", "tal", "time_near_peak", "time_to_peak"}));
  const QJsonObject peak = metrics["peak"].toObject();
  EXPECT_EQ(peak.keys(), (QStringList{"cp", "cpk", "lcl", "lsl", "max", "mean", "min", "mrBar", "mrUcl", "n", "pp",
                                      "ppk", "sigmaOverall", "sigmaWithin", "ucl", "usl", "violations"}));
  EXPECT_EQ(peak["n"].toInt(), 10);
  EXPECT_DOUBLE_EQ(peak["mean"].toDouble(), 241.4);
  EXPECT_EQ(peak["min"].toDouble(), 240);
  EXPECT_EQ(peak["max"].toDouble(), 250);
  EXPECT_DOUBLE_EQ(peak["mrBar"].toDouble(), 2);
  EXPECT_DOUBLE_EQ(peak["ucl"].toDouble(), 246.72);
  EXPECT_EQ(peak["lsl"].toDouble(), 230);
  EXPECT_EQ(peak["usl"].toDouble(), 250);
  EXPECT_NEAR(peak["cpk"].toDouble(), 1.6168, 1e-4);
  const QJsonArray broken = peak["violations"].toArray();
  ASSERT_EQ(broken.size(), 3);
  const std::vector<std::pair<std::string, int>> expected{{names[7], 4}, {names[8], 4}, {names[9], 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(broken[i].toObject()["report"].toString().toStdString(), expected[i].first);
    EXPECT_EQ(broken[i].toObject()["rule"].toInt(), expected[i].second);
  }
  // tal has no limit here: no capability; the PWI's limit is 100 %.
  EXPECT_TRUE(metrics["tal"].toObject()["lsl"].isNull());
  EXPECT_TRUE(metrics["tal"].toObject()["cpk"].isNull());
  EXPECT_EQ(metrics["pwi"].toObject()["usl"].toDouble(), 100);
  EXPECT_EQ(metrics["pwi"].toObject()["n"].toInt(), 10);

  // One cycle: only n, mean, min and max.
  const QJsonObject one = SpcJsonOf(dir, {"--from", "2024-04-10"})["metrics"].toObject()["peak"].toObject();
  EXPECT_EQ(one["n"].toInt(), 1);
  EXPECT_EQ(one["mean"].toDouble(), 250);
  for (const char* key : {"sigmaWithin", "sigmaOverall", "ucl", "lcl", "mrBar", "mrUcl", "cp", "cpk", "pp", "ppk"})
    EXPECT_TRUE(one[key].isNull()) << key;
  // No cycle: nothing to bound the dates with.
  const QJsonObject none = SpcJsonOf(dir, {"--oven", "Печь 9"});
  EXPECT_EQ(none["cycles"].toInt(), 0);
  EXPECT_TRUE(none["from"].isNull());
  EXPECT_TRUE(none["metrics"].toObject()["peak"].toObject()["mean"].isNull());

  const ToolRun text = RunTool({"spc", QString::fromStdString(dir.Path().string()), "--limits", "peak=230..250"});
  EXPECT_TRUE(text.out.contains(QString::fromStdString(names[9] + ": правило 1"))) << text.out.toStdString();
}

// The window's charts are made from the same statistics: the points in order, the rules named on
// the points that break them, the lines drawn, and what the cursor and the CSV show.
TEST(SpcChart, TheChartsCarryTheFiguresAndTheRulesOfTheStatistics) {
  TempReportDir dir;
  WriteTenCycles(dir);
  const ProcessWindow window{"peak", *ParseLimits("peak=230..250").limits};
  const CycleSeries series = GatherCycleSeries({dir.Path(), {}, window, {}});
  const SpcStatistics statistics = ComputeSpcStatistics(series.cycles, window);
  const SpcChartModel chart = MakeSpcChartModel(statistics, static_cast<int>(ProcessMetric::Peak));
  ASSERT_EQ(chart.individuals.size(), 10u);
  ASSERT_EQ(chart.movingRanges.size(), 9u);
  EXPECT_EQ(chart.movingRanges[8].value, 10);
  EXPECT_EQ(chart.movingRanges[8].cycle, 9u);
  for (std::size_t i = 0; i < 10; ++i) {
    const std::vector<int> expected = i == 7 || i == 8 ? std::vector<int>{4} : i == 9 ? std::vector<int>{1} : std::vector<int>{};
    EXPECT_EQ(chart.individuals[i].rules, expected) << i;
  }
  std::vector<std::string> labels;
  for (const ChartLine& line : chart.individualLines) labels.push_back(line.label + (line.controlLimit ? "" : " (окно)"));
  EXPECT_EQ(labels, (std::vector<std::string>{"Среднее", "ВКГ", "НКГ", "НГД (окно)", "ВГД (окно)"}));
  EXPECT_DOUBLE_EQ(chart.individualLines[1].value, 246.72);
  ASSERT_EQ(chart.rangeLines.size(), 2u);
  EXPECT_DOUBLE_EQ(chart.rangeLines[1].value, 3.267 * 2);
  // For people: the report's time as the program writes it, a decimal comma, titles in words.
  EXPECT_EQ(PointCaption(series.cycles[9], chart.individuals[9].value), "2024.04.10 08:00:00, партия 0500: 250,00");
  EXPECT_EQ(IndividualsPanel(chart).title, "Пик, °C");
  EXPECT_EQ(RangesPanel(chart).title, "Скользящий размах: Пик, °C");
  EXPECT_EQ(SeriesMetricTitle("tal"), "Время выше ликвидуса, с");
  EXPECT_EQ(SeriesMetricTitle("pwi"), "PWI, %");
  EXPECT_EQ(FiguresLine(chart).substr(0, 4), "n 10");
  EXPECT_NE(FiguresLine(chart).find("среднее 24"), std::string::npos);
  EXPECT_NE(FiguresLine(chart).find("σ внутр. 1,77"), std::string::npos) << FiguresLine(chart);

  const std::string csv = CycleTableCsv(series.cycles);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "report,start,oven,product,lot,peak,tal,soak,time_to_peak,ramp_to_peak,time_near_peak,"
            "max_heating_rate,max_cooling_rate,delta_channels,pwi");
  EXPECT_NE(csv.find("\r\n2024.04.10 08.00.00,2024-04-10T08:00:00,Печь 1,ПУ-12,0500,250,"), std::string::npos) << csv;
  // For scripts the values keep their points; a field holding a comma is quoted.
  SeriesCycle odd = series.cycles[0];
  odd.lot = "05,1";
  odd.oven = "Печь \"A\"";
  const std::string oddCsv = CycleTableCsv({odd});
  EXPECT_NE(oddCsv.find(",\"Печь \"\"A\"\"\",ПУ-12,\"05,1\","), std::string::npos) << oddCsv;
}

// A control limit computed below zero, for metrics that cannot be negative, is drawn at zero and
// its name says what was computed.
TEST(SpcChart, LimitsBelowZeroAreDrawnAtZero) {
  SpcStatistics statistics;
  MetricStatistics& m = statistics.metrics[static_cast<int>(ProcessMetric::TimeNearPeak)];
  m.series.values = {2, 30, 4, 28};
  m.series.cycles.resize(4);
  m.chart = ComputeControlChart(m.series.values, {});
  ASSERT_LT(*m.chart.lcl, 0);
  const SpcChartModel chart = MakeSpcChartModel(statistics, static_cast<int>(ProcessMetric::TimeNearPeak));
  const auto lcl = std::find_if(chart.individualLines.begin(), chart.individualLines.end(),
                                [](const ChartLine& l) { return l.label == "НКГ"; });
  ASSERT_NE(lcl, chart.individualLines.end());
  EXPECT_EQ(lcl->value, 0);
  EXPECT_EQ(lcl->computed, m.chart.lcl);
  EXPECT_EQ(ChartLineName(*lcl).substr(0, std::string("НКГ 0,00 (расчет −").size()), "НКГ 0,00 (расчет −");
}

TEST(SpcTool, BadUsage) {
  for (const QStringList& args : {QStringList{"spc"}, QStringList{"spc", "/nonexistent", "--limits", "peak=oops"},
                                   QStringList{"spc", ".", "--limits", "peak=1..2", "--window", "x"}})
    EXPECT_EQ(RunTool(args).exitCode, 2) << args.join(' ').toStdString();
  EXPECT_EQ(RunTool({"spc", "/nonexistent-folder"}).exitCode, 1);
}

}  // namespace
