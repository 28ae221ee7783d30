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
#include "quality/qc/window_judgement.h"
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
  EXPECT_NE(series.unreadable[0].file.find("2024.03.13 00.00.00.xls"), std::string::npos);
  EXPECT_EQ(series.unreadable[0].reason, NotAReport);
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
  EXPECT_EQ(spc.keys(), (QStringList{"cycles", "from", "metrics", "to", "unfinished", "unreadable"}));
  EXPECT_EQ(spc["cycles"].toInt(), 10);
  EXPECT_EQ(spc["from"].toString(), "2024-04-01T08:00:00");
  EXPECT_EQ(spc["to"].toString(), "2024-04-10T08:00:00");
  const QJsonObject metrics = spc["metrics"].toObject();
  EXPECT_EQ(metrics.keys(), (QStringList{"delta_channels", "max_cooling_rate", "max_heating_rate", "peak", "pwi",
                                         "ramp_to_peak", "soak", "tal", "time_near_peak", "time_to_peak"}));
  const QJsonObject peak = metrics["peak"].toObject();
  EXPECT_EQ(peak.keys(), (QStringList{"beyondWindow", "cp", "cpk", "lcl", "lsl", "max", "mean", "min", "mrBar", "mrUcl",
                                      "n", "pp", "ppk", "sigmaOverall", "sigmaWithin", "ucl", "usl", "violations",
                                      "yield"}));
  EXPECT_EQ(peak["yield"].toDouble(), 100);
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

  const std::string csv = CycleTableCsv(series.cycles, CsvStyle::Plain);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "report,start,oven,product,lot,peak,tal,soak,time_to_peak,ramp_to_peak,time_near_peak,"
            "max_heating_rate,max_cooling_rate,delta_channels,pwi");
  EXPECT_NE(csv.find("\r\n2024.04.10 08.00.00,2024-04-10T08:00:00,Печь 1,ПУ-12,0500,250,"), std::string::npos) << csv;
  // For scripts the values keep their points; a field holding a comma is quoted.
  SeriesCycle odd = series.cycles[0];
  odd.lot = "05,1";
  odd.oven = "Печь \"A\"";
  const std::string oddCsv = CycleTableCsv({odd}, CsvStyle::Plain);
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

namespace {

// A cycle timed irregularly (0.3 to 2.5 s between frames): the report's rows keep whole seconds,
// the record the exact times. Its record judges it against a window of its own, not the one in
// force.
void WriteIrregularCycle(const TempReportDir& dir, const std::string& name, double peak) {
  std::vector<double> times;
  for (double t = 0; t < 300; t += 0.3 + 2.2 * ((times.size() * 7) % 11) / 10.0) times.push_back(t);
  const std::vector<CycleSample> samples =
      SampleCurve({{0, 25}, {60, 150}, {130, 190}, {175, peak}, {190, peak}, {300, 60}}, times);
  std::vector<SampleRow> rows;
  for (const CycleSample& s : samples) rows.push_back({static_cast<int>(s.ms / 1000), s.temps[0], s.temps[1], s.temps[2]});
  dir.Write(name + ".xls", ReportBytes(rows, "Плата"));
  const CycleData cycle = CycleOf(samples, StandardProfile());
  CycleRecord record = MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", name + ".xls", 45373.0, 45373.1);
  record.traceability = Traceability{"Печь 1", "ПУ-12", "0500", "Иванов", {}};
  const ProcessWindow own{"своё", *ParseLimits("peak=200..300,tal=10..200").limits};
  record.processWindow = JudgeWindow(own, MeasureProcessMetrics(samples, {}));
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(dir.Path() / (name + ".xls")), record));
}

}  // namespace

// Every figure of a recorded cycle is its record's: measured on the exact times, the PWI the one the
// record holds unless a window is asked for; spc, list and show give the same numbers.
TEST(SpcTool, ARecordedCycleHasTheFiguresShowAndListGiveIt) {
  TempReportDir dir;
  WriteIrregularCycle(dir, "2024.05.01 08.00.00", 243.37);
  const QString report = QString::fromStdString((dir.Path() / "2024.05.01 08.00.00.xls").string());
  const QString all = "peak=1..,tal=1..,soak=1..,time_to_peak=1..,ramp_to_peak=0.01..,time_near_peak=1..,"
                      "max_heating_rate=0.01..,max_cooling_rate=0.01..";
  const ToolRun show = RunTool({"show", report, "--json", "--limits", all});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  const QJsonObject shown = QJsonDocument::fromJson(show.out.toUtf8()).object()["processWindow"].toObject()["metrics"].toObject();
  const QJsonObject spc = SpcJsonOf(dir, {})["metrics"].toObject();
  for (const QString& key : shown.keys()) {
    SCOPED_TRACE(key.toStdString());
    ASSERT_FALSE(shown[key].toObject()["value"].isNull());
    EXPECT_EQ(spc[key].toObject()["mean"].toDouble(), shown[key].toObject()["value"].toDouble());
  }
  // The PWI the record holds (against its own window), in list, show and spc alike.
  const ToolRun list = RunTool({"list", QString::fromStdString(dir.Path().string()), "--json"});
  const double listed = QJsonDocument::fromJson(list.out.toUtf8()).array()[0].toObject()["pwi"].toDouble();
  const ToolRun recorded = RunTool({"show", report, "--json"});
  EXPECT_EQ(QJsonDocument::fromJson(recorded.out.toUtf8()).object()["processWindow"].toObject()["pwi"].toDouble(), listed);
  EXPECT_EQ(spc["pwi"].toObject()["mean"].toDouble(), listed);
  // A window asked for judges the PWI anew: the built-in one gives another.
  const QJsonObject judged = SpcJsonOf(dir, {"--window", QString::fromUtf8(BuiltInWindowName)})["metrics"].toObject();
  EXPECT_NE(judged["pwi"].toObject()["mean"].toDouble(), listed);
}

// A cycle that never reaches the liquidus against tal=60.. has no PWI: it is named as beyond the
// window and counted out of it in the yield, never silently dropped; the mean and limits are those
// of the cycles that have a number.
TEST(SpcTool, ACycleBeyondItsWindowIsAFailedCycleOfThePwi) {
  TempReportDir dir;
  const std::vector<std::string> names = WriteTenCycles(dir);
  WriteCycle(dir, {"2024.04.11 08.00.00", "Печь 1", "ПУ-12", "0500", 200});
  const QJsonObject pwi = SpcJsonOf(dir, {"--limits", "tal=30..,peak=230.."})["metrics"].toObject()["pwi"].toObject();
  EXPECT_EQ(pwi["n"].toInt(), 10);
  EXPECT_EQ(pwi["beyondWindow"].toArray(), QJsonArray{"2024.04.11 08.00.00"});
  EXPECT_NEAR(pwi["yield"].toDouble(), 100.0 * 10 / 11, 1e-9);
  const ToolRun text = RunTool({"spc", QString::fromStdString(dir.Path().string()), "--limits", "tal=30..,peak=230.."});
  EXPECT_TRUE(text.out.contains("2024.04.11 08.00.00: за окном (> 100 %)")) << text.out.toStdString();

#ifndef _WIN32  // Windows keeps names as UTF-16: no file name holds a stray byte there
  // The last cycle a copy whose name is no UTF-8: written as list writes it, and `to` still ISO.
  WriteCycle(dir, {"2024.04.12 08.00.00 (2) \xff", "Печь 1", "ПУ-12", "0500", 200});
  const ToolRun json = RunTool({"spc", QString::fromStdString(dir.Path().string()), "--json", "--limits", "tal=30.."});
  EXPECT_TRUE(json.out.contains("\"2024.04.12 08.00.00 (2) \\udcff\"")) << json.out.toStdString();
  EXPECT_TRUE(json.out.contains("\"to\": \"2024-04-12T08:00:00\"")) << json.out.toStdString();
#endif
}

// Files that are no reports (empty, binary, a text over the tail's 100 bytes without a sample): list,
// show and spc name the same ones, in the same words. A report still being written (its last line a
// sample) is no cycle: the statistics are those of the folder without it, and say it was left out.
TEST(SpcTool, ListShowAndSpcAgreeOnWhatIsNoReportAndLeaveOutAnUnfinishedOne) {
  TempReportDir dir;
  WriteTenCycles(dir);
  const QJsonObject before = SpcJsonOf(dir, {});
  const std::vector<std::string> garbage{"2024.05.01 00.00.00", "2024.05.02 00.00.00", "2024.05.03 00.00.00"};
  dir.Write(garbage[0] + ".xls", "");
  dir.Write(garbage[1] + ".xls", std::string("\x01\x02\0\x03", 4));
  dir.Write(garbage[2] + ".xls", std::string(150, 'x') + "\r\nno samples here\r\nnor here\r\n");
  std::vector<SampleRow> rows;
  for (int s = 0; s < 40; ++s) rows.push_back({s, 25 + 3 * s / 2, 25 + 3 * s / 2, 25 + 3 * s / 2});
  dir.Write("2024.05.04 08.00.00.xls", CutOffReportBytes(rows));

  const ToolRun list = RunTool({"list", QString::fromStdString(dir.Path().string()), "--json"});
  std::vector<std::string> notReports;
  for (const QJsonValue& entry : QJsonDocument::fromJson(list.out.toUtf8()).array()) {
    const QString state = entry.toObject()["state"].toString();
    if (state == "notReport") notReports.insert(notReports.begin(), entry.toObject()["name"].toString().toStdString());
    if (entry.toObject()["name"].toString() == "2024.05.04 08.00.00") { EXPECT_EQ(state, "cutOff"); }
  }
  EXPECT_EQ(notReports, garbage);
  for (const std::string& name : garbage) {
    const ToolRun show = RunTool({"show", QString::fromStdString((dir.Path() / (name + ".xls")).string())});
    EXPECT_EQ(show.exitCode, 1) << name;
    EXPECT_TRUE(show.err.contains(QString::fromUtf8(NotAReport.data(), NotAReport.size()))) << show.err.toStdString();
  }

  const ToolRun spc = RunTool({"spc", QString::fromStdString(dir.Path().string()), "--json"});
  EXPECT_EQ(spc.exitCode, 1);
  for (const std::string& name : garbage)
    EXPECT_TRUE(spc.err.contains(QString::fromStdString(name + ".xls: ") + QString::fromUtf8(NotAReport.data(), NotAReport.size())))
        << spc.err.toStdString();
  QJsonObject after = QJsonDocument::fromJson(spc.out.toUtf8()).object();
  EXPECT_EQ(after["unfinished"].toArray(), QJsonArray{"2024.05.04 08.00.00"});
  EXPECT_EQ(after["unreadable"].toArray().size(), 3);
  after.remove("unfinished");
  after.remove("unreadable");
  QJsonObject without = before;
  without.remove("unfinished");
  without.remove("unreadable");
  EXPECT_EQ(after, without);
}
