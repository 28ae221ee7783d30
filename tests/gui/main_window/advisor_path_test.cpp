// The profile advisor on the real path: the simulator's ovens and boards, which the advisor does
// not know, stream their cycles through a pseudo-terminal into the window, which keeps them with
// their records; lorn-report advise then predicts changed settings from those kept cycles and
// suggests settings for a failing one, and the simulator runs the suggestion.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <sstream>

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "gui/advisor_item/advisor_item.h"
#include "gui/advisor_window/advisor_curves.h"
#include "gui/advisor_window/tprofileadvisorfrm.h"
#include "quality/advisor/profile_parameters.h"
#include "quality/record/cycle_record.h"
#include "quality/qc/qc_settings.h"
#include "archive/advice/advice_basis.h"
#include "archive/report_tool/advise_command.h"
#include "tools/sim_stream.h"
#include "window_fixture.h"

namespace {

constexpr int StepMs = 1000;

ProfileParams Standard(int ta, int taTime, int tp, int tpTime, int to) {
  ProfileParams p = StandardProfile();
  p.fluxTemp = static_cast<std::uint16_t>(ta), p.fluxHoldSec = static_cast<std::uint16_t>(taTime);
  p.meltTemp = static_cast<std::uint16_t>(tp), p.meltHoldSec = static_cast<std::uint16_t>(tpTime);
  p.coolTemp = static_cast<std::uint16_t>(to);
  return p;
}

PlantPhysics Plant(const char* oven, const char* board) {
  return {std::string(oven) + "/" + board, *OvenPreset(oven), *BoardPreset(board)};
}

class AdvisorPathTest : public SerialWindowTest {
 protected:
  void SetUp() override {
    SerialWindowTest::SetUp();
    // The process window judges the probe on the board.
    StartReading("[Анализ_цикла]\r\nКанал=Te\r\n");
  }

  // Streams the cycles of the profiles on the plant through the line and waits until each is kept.
  void Run(const std::vector<ProfileParams>& profiles, const PlantPhysics& plant) {
    SimConfig config;
    config.rotation.clear();
    // A few degrees of overshoot at the top of the melting ramp, as real ovens have.
    for (const ProfileParams& p : profiles) config.rotation.push_back({p, OvenBehaviour{1.5, 3}});
    config.cycles = static_cast<int>(profiles.size());
    config.idleSeconds = 5;
    config.stepMs = StepMs;
    config.plant = plant;
    config.seed = ++seed_;
    SimStream sim(config);
    for (auto chunks = sim.NextStep(); !chunks.empty(); chunks = sim.NextStep()) {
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
    kept_ += static_cast<int>(profiles.size());
    ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == kept_ && !frm->Recorder.NextQuestion(); }));
  }

  std::filesystem::path Reports() const { return std::filesystem::path(paths.ReportDir.toStdString()); }
  QualitySettings Quality() const { return LoadQualitySettings(std::filesystem::path(paths.DataDir.toStdString())); }

  // lorn-report advise on the kept reports, from the report named `from` on.
  QJsonObject Advise(const std::string& from, const std::string& set = {}) {
    std::vector<std::string> args{"advise", Reports().string(), "--json", "--from", from};
    if (!set.empty()) args.insert(args.end(), {"--set", set});
    const ParsedArgs parsed = ParseToolArgs(args, Reports());
    EXPECT_TRUE(parsed.args) << parsed.error;
    std::ostringstream out, err;
    EXPECT_EQ(RunAdviseTool(*parsed.args, out, err, Quality()), 0) << err.str();
    return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
  }

  // The kept cycles, oldest first, each with its report's stamp as lorn-report's --from takes it.
  std::vector<AdvisorCycle> Kept() const { return GatherAdviceBasis(Reports(), {}, 1000).cycles; }
  static std::string From(const std::string& stamp) {  // "2024.03.15 14.05.09" -> "2024-03-15 14:05:09"
    std::string s = stamp;
    s[4] = s[7] = '-', s[13] = s[16] = ':';
    return s;
  }

  int kept_ = 0;
  std::uint32_t seed_ = 10;
};

// The measured figure against the prediction lorn-report made for the same settings.
double Miss(const QJsonObject& predicted, const ProcessMetrics& measured, ProcessMetric m) {
  const QJsonValue v = predicted["metrics"].toObject()[MetricKey(m)].toObject()["value"];
  const auto& t = measured[static_cast<int>(m)];
  return v.isDouble() && t ? std::abs(v.toDouble() - *t) : 1e9;
}

TEST_F(AdvisorPathTest, PredictsChangedSettingsFromOneKeptCycleAndBetterFromFour) {
  const PlantPhysics plant = Plant("benchtop", "thick");
  const ProfileParams base = Standard(150, 60, 265, 45, 60);
  // Each parameter ±10 °C or ±20 s, run for real after the base cycle.
  std::vector<ProfileParams> runs{base};
  std::vector<std::string> changes;
  for (const auto& [name, delta] : std::vector<std::pair<std::string, int>>{
           {"Ta", 10}, {"Ta", -10}, {"ta", 20}, {"ta", -20}, {"Tп", 10}, {"Tп", -10}, {"tп", 20}, {"tп", -20}, {"To", 10}, {"To", -10}}) {
    ProfileParams p = base;
    std::uint16_t* field = name == "Ta" ? &p.fluxTemp : name == "ta" ? &p.fluxHoldSec : name == "Tп" ? &p.meltTemp
                         : name == "tп" ? &p.meltHoldSec : &p.coolTemp;
    *field = static_cast<std::uint16_t>(*field + delta);
    runs.push_back(p);
    changes.push_back(name + "=" + std::to_string(*field));
  }
  // Three more cycles the operator tried around the base, for the four-cycle basis.
  runs.push_back(Standard(140, 40, 275, 25, 70));
  runs.push_back(Standard(160, 80, 255, 65, 50));
  runs.push_back(Standard(140, 80, 270, 65, 70));
  runs.push_back(base);
  Run(runs, plant);
  if (HasFatalFailure()) return;
  const std::vector<AdvisorCycle> kept = Kept();
  ASSERT_EQ(kept.size(), runs.size());
  const AdvisorSetup setup{Sac305Window(), Quality().metrics};
  ASSERT_EQ(setup.metrics.channel, ChannelTe);

  // One cycle: the base alone (the folder from the base up to the first changed cycle would hold
  // more, so the basis is the base's own stamp as both ends).
  double worst1[3] = {0, 0, 0}, worst4[3] = {0, 0, 0};
  const ProcessMetric judged[3] = {ProcessMetric::Peak, ProcessMetric::Tal, ProcessMetric::Soak};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const ProcessMetrics measured = MeasureProcessMetrics(kept[i + 1].samples, setup.metrics);
    std::vector<std::string> one{"advise", Reports().string(), "--json", "--from", From(kept[0].name), "--to",
                                 From(kept[0].name), "--set", changes[i]};
    const ParsedArgs parsed = ParseToolArgs(one, Reports());
    ASSERT_TRUE(parsed.args) << parsed.error;
    std::ostringstream out, err;
    ASSERT_EQ(RunAdviseTool(*parsed.args, out, err, Quality()), 0) << err.str();
    const QJsonObject fromOne = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    ASSERT_EQ(fromOne["basis"].toObject()["reports"].toArray().size(), 1);
    const QJsonObject fromFour = Advise(From(kept[11].name), changes[i]);
    ASSERT_EQ(fromFour["basis"].toObject()["reports"].toArray().size(), 4);
    for (int m = 0; m < 3; ++m) {
      const double m1 = Miss(fromOne["whatIf"].toObject(), measured, judged[m]);
      const double m4 = Miss(fromFour["whatIf"].toObject(), measured, judged[m]);
      worst1[m] = std::max(worst1[m], m1), worst4[m] = std::max(worst4[m], m4);
      std::printf("%-8s %-5s one cycle %.2f, four cycles %.2f\n", changes[i].c_str(), MetricKey(judged[m]), m1, m4);
    }
  }
  std::printf("worst from one cycle: peak %.2f °C, tal %.2f s, soak %.2f s\n", worst1[0], worst1[1], worst1[2]);
  std::printf("worst from four cycles: peak %.2f °C, tal %.2f s, soak %.2f s\n", worst4[0], worst4[1], worst4[2]);
  EXPECT_LE(worst1[0], 3);
  EXPECT_LE(worst1[1], 8);
  EXPECT_LE(worst1[2], 8);
  EXPECT_LE(worst4[0], 1.5);
  EXPECT_LE(worst4[1], 4);
  EXPECT_LE(worst4[2], 4);
}

TEST_F(AdvisorPathTest, AFailingCycleGetsSettingsThatMeetTheWindowOnThreeOvens) {
  struct Case {
    PlantPhysics plant;
    ProfileParams failing;
  };
  const Case cases[] = {{Plant("convection", "thin"), Standard(150, 60, 265, 30, 60)},
                        {Plant("benchtop", "thick"), Standard(150, 60, 255, 60, 60)},
                        {Plant("convection", "bga"), Standard(150, 60, 265, 50, 60)}};
  for (const Case& c : cases) {
    Run({c.failing}, c.plant);
    if (HasFatalFailure()) return;
    const std::string failingName = Kept().back().name;
    const QJsonObject advice = Advise(From(failingName));
    const QJsonObject current = advice["current"].toObject();
    const QJsonObject suggested = advice["suggested"].toObject();
    ASSERT_EQ(advice["basis"].toObject()["reports"].toArray().size(), 1) << c.plant.name;
    EXPECT_EQ(current["verdict"].toString(), QStringLiteral("fail")) << c.plant.name;
    EXPECT_TRUE(suggested["meetsWindow"].toBool()) << c.plant.name;

    // The operator sets the suggestion on the controller and runs the next board.
    const QJsonObject set = suggested["parameters"].toObject();
    ProfileParams next = Standard(set["Ta"].toInt(), set["ta"].toInt(), set["Tp"].toInt(), set["tp"].toInt(), set["To"].toInt());
    Run({next}, c.plant);
    if (HasFatalFailure()) return;
    const AdvisorCycle ran = Kept().back();
    const ProcessMetrics failedMetrics = MeasureProcessMetrics(Kept()[Kept().size() - 2].samples, Quality().metrics);
    const WindowJudgement before = JudgeWindow(Sac305Window(), failedMetrics);
    const WindowJudgement after = JudgeWindow(Sac305Window(), MeasureProcessMetrics(ran.samples, Quality().metrics));
    std::printf("%s: PWI %.1f, suggested %s (predicted PWI %.1f), ran PWI %.1f\n", c.plant.name.c_str(),
                before.pwi.value_or(-1), ParameterText(ran.settings).c_str(), suggested["pwi"].toDouble(), after.pwi.value_or(-1));
    EXPECT_GT(before.pwi.value_or(1000), 115) << c.plant.name;
    ASSERT_TRUE(after.pwi) << c.plant.name;
    EXPECT_LT(*after.pwi, 80) << c.plant.name;
    EXPECT_EQ(after.verdict, Verdict::Pass) << c.plant.name;
  }
}

TEST_F(AdvisorPathTest, TheWindowSuggestsTriesAndTheNextCycleKeepsTheAppliedAdvice) {
  const PlantPhysics plant = Plant("convection", "thin");
  Run({Standard(150, 60, 265, 30, 60)}, plant);
  if (HasFatalFailure()) return;
  const QJsonObject tool = Advise(From(Kept().back().name));

  // "Качество" → "Подбор профиля…": the window's suggestion is the tool's.
  QAction* item = nullptr;
  for (QAction* a : frm->QualityMenu->actions())
    if (a->text() == QStringLiteral("Подбор профиля…")) item = a;
  ASSERT_TRUE(item);
  item->trigger();
  TProfileAdvisorFrm* window = frm->findChild<ProfileAdvisorItem*>()->AdvisorFrm;
  ASSERT_TRUE(window && window->isVisible());
  ASSERT_TRUE(window->CurrentSuggestion()) << window->FitText->text().toStdString();
  EXPECT_EQ(window->CycleList->count(), 1);
  const QJsonObject suggested = tool["suggested"].toObject()["parameters"].toObject();
  const std::vector<ProfileParameter>& params = ParametersOf(ProfileKind::Standard);
  ASSERT_EQ(window->ParameterTable->rowCount(), static_cast<int>(params.size()));
  for (int r = 0; r < window->ParameterTable->rowCount(); ++r)
    EXPECT_EQ(window->ParameterTable->item(r, 2)->text().toInt(), suggested[params[static_cast<std::size_t>(r)].key].toInt()) << r;
  EXPECT_FALSE(window->FitText->text().isEmpty());
  ASSERT_EQ(window->Chart->Curves().size(), 4u);  // measured, today, suggested, tried
  EXPECT_FALSE(window->Chart->Curves()[0].dashed);
  EXPECT_TRUE(window->Chart->Curves()[1].dashed);

  // What-if: Tп typed 10 °C lower is predicted at once, with a lower peak than suggested.
  const int tpRow = 2;
  const double suggestedPeak = *window->CurrentSuggestion()->prediction.metrics[static_cast<int>(ProcessMetric::Peak)].value;
  window->ParameterTable->item(tpRow, 3)->setText(QString::number(suggested["Tp"].toInt() - 10));
  ASSERT_TRUE(window->Tried());
  EXPECT_EQ(window->Tried()->settings.meltingTemp, suggested["Tp"].toInt() - 10);
  EXPECT_LT(*window->Tried()->metrics[static_cast<int>(ProcessMetric::Peak)].value, suggestedPeak - 3);
  // A value the controller does not take predicts nothing.
  window->ParameterTable->item(tpRow, 3)->setText(QStringLiteral("999"));
  EXPECT_FALSE(window->Tried());

  // Applied on the controller: the next cycle with exactly those settings keeps the prediction.
  window->AppliedButton->click();
  ProfileParams next = Standard(suggested["Ta"].toInt(), suggested["ta"].toInt(), suggested["Tp"].toInt(),
                                suggested["tp"].toInt(), suggested["To"].toInt());
  Run({next}, plant);
  if (HasFatalFailure()) return;
  const std::filesystem::path report = Utf8Path(GatherAdviceBasis(Reports(), {}, 1000).files.back());
  const auto record = ReadCycleRecord(RecordPathFor(report));
  ASSERT_TRUE(record && record->advice);
  EXPECT_EQ(record->advice->settings.meltingTemp, suggested["Tp"].toInt());
  ASSERT_FALSE(record->advice->metrics.empty());
  EXPECT_EQ(record->advice->metrics.front().key, "peak");
  const double measuredPeak = *MeasureProcessMetrics(Kept().back().samples, Quality().metrics)[0];
  EXPECT_NEAR(*record->advice->metrics.front().value, measuredPeak, record->advice->metrics.front().halfWidth + 1);
  EXPECT_FALSE(std::filesystem::exists(PendingAdvicePath(std::filesystem::path(paths.DataDir.toStdString()))));
}

}  // namespace
