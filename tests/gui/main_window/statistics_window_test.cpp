// Thirty cycles of an oven whose peak drifts upwards, streamed by the simulator through a
// pseudo-terminal into the window and kept; then lorn-report spc flags the drift by its rules, and
// the window "Статистика циклов" shows the same figures and rule breaks, and opens a cycle's
// report in the main window on a click.
#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <set>
#include <sstream>

#include "quality/qc/qc_settings.h"
#include "archive/report_tool/report_tool.h"
#include "archive/report_tool/spc_command.h"
#include "gui/spc_window/tcyclestatisticsfrm.h"
#include "gui/statistics_item/statistics_item.h"
#include "tools/sim_stream.h"
#include "gui/viewer/tviewerfrm.h"
#include "window_fixture.h"

namespace {

constexpr int Cycles = 30;
constexpr int StepMs = 3000;  // the oven's time per status frame: a cycle in about 130 frames

class StatisticsWindowTest : public SerialWindowTest {
 protected:
  // One step of the simulator written to the line and handled by the window, then the clocks
  // moved on by the step, so that every cycle has its own start and its samples their times.
  void Step(const std::vector<SimChunk>& chunks) {
    const int glyph = frm->Recorder.GlyphIndex();
    const int rows = frm->Recorder.Recording() ? frm->Samples.RowCount : 0;
    line->Write(SerialBytes(chunks));
    ASSERT_TRUE(WaitFor([&] { return frm->Recorder.GlyphIndex() != glyph; }));
    if (frm->Recorder.Recording()) {
      ASSERT_TRUE(WaitFor([&] { return frm->Samples.RowCount == rows + 1; }));
    }
    steadyMs += StepMs;
    now = now + StepMs / 1000.0 / SecondsPerDay;
  }

  QJsonObject SpcJson() {
    const std::filesystem::path data = paths.DataDir.toStdString();
    const ParsedArgs parsed = ParseToolArgs({"spc", (data / "Report").string(), "--json"}, data / "Report");
    EXPECT_TRUE(parsed.args) << parsed.error;
    std::ostringstream out, err;
    EXPECT_EQ(RunSpcTool(*parsed.args, out, err, LoadQualitySettings(data)), 0) << err.str();
    return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
  }
};

TEST_F(StatisticsWindowTest, ADriftingPeakIsFlaggedByTheRulesInTheToolAndTheWindowAlike) {
  StartReading();
  SimConfig config;
  config.cycles = Cycles;
  config.idleSeconds = 6;
  config.stepMs = StepMs;
  config.peakDriftC = 0.4;  // 11.6 °C over the thirty cycles
  SimStream sim(config);
  for (auto chunks = sim.NextStep(); !chunks.empty(); chunks = sim.NextStep()) {
    Step(chunks);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == Cycles && !frm->Recorder.NextQuestion(); }));

  const QJsonObject spc = SpcJson();
  ASSERT_EQ(spc["cycles"].toInt(), Cycles);
  const QJsonObject peak = spc["metrics"].toObject()["peak"].toObject();
  ASSERT_EQ(peak["n"].toInt(), Cycles);
  EXPECT_GT(peak["max"].toDouble() - peak["min"].toDouble(), 9) << "the drift reached the reports";
  std::set<std::pair<std::string, int>> flagged;
  for (const QJsonValue v : peak["violations"].toArray())
    flagged.insert({v.toObject()["report"].toString().toStdString(), v.toObject()["rule"].toInt()});

  // The cycles' names, oldest first, as the window gathered them.
  const CycleStatisticsItem* statistics = frm->findChild<CycleStatisticsItem*>();
  statistics->StatisticsItem->trigger();
  TCycleStatisticsFrm* window = statistics->StatisticsFrm;
  ASSERT_TRUE(window && window->isVisible());
  QSignalSpy computed(window, &TCycleStatisticsFrm::computed);
  ASSERT_TRUE(computed.wait(60000));
  ASSERT_EQ(window->Cycles().size(), std::size_t{Cycles});
  const auto name = [&](int i) { return window->Cycles()[i].name; };
  // A slow rise: the first eight cycles lie below the mean, so the eighth completes rule 4's run,
  // and the last ones stand beyond the upper control limit (rule 1).
  EXPECT_TRUE(flagged.count({name(7), 4})) << name(7);
  EXPECT_TRUE(flagged.count({name(Cycles - 1), 1})) << name(Cycles - 1);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(flagged.count({name(i), 4})) << "too early for a run of eight: " << i;

  // The window's model carries exactly the tool's figures and rule breaks.
  window->MetricBox->setCurrentIndex(static_cast<int>(ProcessMetric::Peak));
  const SpcChartModel& model = window->Model();
  for (const ShownFigure& figure : model.figures) {
    ASSERT_TRUE(peak[QString::fromStdString(figure.key)].isDouble()) << figure.key;
    EXPECT_DOUBLE_EQ(figure.value, peak[QString::fromStdString(figure.key)].toDouble()) << figure.key;
  }
  std::size_t shown = 0;
  for (const char* key : {"mean", "min", "max", "sigmaWithin", "sigmaOverall", "cp", "cpk", "pp", "ppk", "yield"})
    shown += !peak[key].isNull();
  EXPECT_EQ(model.figures.size(), shown + 1) << "every figure the tool defines, and n";
  std::set<std::pair<std::string, int>> marked;
  for (const ChartPoint& point : model.individuals)
    for (const int rule : point.rules) marked.insert({window->Cycles()[point.cycle].name, rule});
  EXPECT_EQ(marked, flagged);

  // A click on the last cycle opens its report as "Открыть" does: with reading on, in a viewer,
  // and reading goes on.
  window->ClickPoint(Cycles - 1);
  EXPECT_TRUE(frm->N3->isChecked());
  ASSERT_EQ(frm->Viewers().size(), 1);
  std::string stamp = name(Cycles - 1);
  stamp[13] = stamp[16] = ':';
  EXPECT_EQ(frm->Viewers()[0]->CycleStamp, stamp);
  EXPECT_GT(frm->Viewers()[0]->Samples.RowCount, 100);
}

}  // namespace
