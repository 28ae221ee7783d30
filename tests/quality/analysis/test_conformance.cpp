/*
 * Tests AnalyseCycle's checks on synthetic curves: five checks for a standard profile, and three
 * each for accelerated and drying profiles. Cases adjust AnalysisSettings before the analysis, and
 * each compares the full list of check verdicts plus the overall verdict. Further tests cover
 * which profile is in force, the channel being judged, too-short data that yields Unknown, and
 * LoadAnalysisSettings falling back to defaults for bad Param.ini values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "quality/analysis/analysis_settings.h"
#include "quality/analysis/conformance.h"
#include "synthetic_curves.h"

namespace {

using V = Verdict;

// Flattens the checks in their order, so one comparison covers every check of a case.
std::vector<V> VerdictsOf(const CycleAnalysis& a) {
  std::vector<V> v;
  for (const Check& c : a.checks) v.push_back(c.verdict);
  return v;
}

struct Case {
  const char* name;
  ThermalProfile profile;
  // Called on fresh default settings before the analysis. Defaults leaves them unchanged.
  void (*tune)(AnalysisSettings&);
  std::vector<V> checks;
  V overall;
};

void Defaults(AnalysisSettings&) {}

TEST(Conformance, EachProfileKindOnTheReflowCurve) {
  // Reflow curve: peak 240, 57.25 s at or above 217, 75 s soak at 150 ± 10, heating 2, cooling 4 °C/s.
  const Case cases[] = {
      // Standard: peak, time above Tп, soak, heating, cooling.
      {"standard passes", StandardProfile(), Defaults, {V::Pass, V::Pass, V::Pass, V::Pass, V::Pass}, V::Pass},
      {"peak below Tп", StandardProfile(150, 60, 245), Defaults, {V::Fail, V::Fail, V::Pass, V::Pass, V::Pass}, V::Fail},
      {"tп longer than held", StandardProfile(150, 60, 217, 60), Defaults, {V::Pass, V::Fail, V::Pass, V::Pass, V::Pass}, V::Fail},
      {"time tolerance accepts it", StandardProfile(150, 60, 217, 60),
       [](AnalysisSettings& s) { s.conformance.timeTolerance = 5; }, {V::Pass, V::Pass, V::Pass, V::Pass, V::Pass}, V::Pass},
      {"ta longer than the soak", StandardProfile(150, 80), Defaults, {V::Pass, V::Pass, V::Fail, V::Pass, V::Pass}, V::Fail},
      {"cooling too fast", StandardProfile(), [](AnalysisSettings& s) { s.conformance.maxCoolingRate = 3; },
       {V::Pass, V::Pass, V::Pass, V::Pass, V::Fail}, V::Fail},
      // Accelerated: peak, heating against the profile's own fastest rate (°C/min) + 0.5 °C/s, cooling.
      {"accelerated passes", AcceleratedProfile(120, 60, 90), Defaults, {V::Pass, V::Pass, V::Pass}, V::Pass},
      {"rate exactly at its limit", AcceleratedProfile(60, 60, 90), Defaults, {V::Pass, V::Pass, V::Pass}, V::Pass},
      {"heating faster than the profile", AcceleratedProfile(60, 60, 60), Defaults, {V::Pass, V::Fail, V::Pass}, V::Fail},
      {"no own rates: the general limit", AcceleratedProfile(0, 0, 0), Defaults, {V::Pass, V::Pass, V::Pass}, V::Pass},
      // Drying judged on a reflow curve: peak reached, but far over Tс + 10.
      {"drying overheated", DryingProfile(200, 30), Defaults, {V::Pass, V::Fail, V::Pass}, V::Fail},
  };
  // One sample set serves every case. Its irregular times include each corner, so the 57.25 s
  // above 217 and the 75 s soak are exact. With a 5 s time tolerance, 57.25 s meets a 60 s tп.
  const std::vector<CycleSample> samples = SampleCurve(ReflowCorners, IrregularTimes(260));
  for (const Case& c : cases) {
    AnalysisSettings settings;
    c.tune(settings);
    const CycleAnalysis a = AnalyseCycle(CycleOf(samples, c.profile), settings);
    EXPECT_EQ(VerdictsOf(a), c.checks) << c.name;
    // In these cases any Fail among the checks makes the overall verdict Fail.
    EXPECT_EQ(a.verdict, c.overall) << c.name;
  }
}

TEST(Conformance, DryingLongerThanAnHour) {
  // The curve holds 120 for 4000 s. Counting from 115 °C, it stays at or above that level for 4005
  // s, which is the time check's value.
  const std::vector<CycleSample> samples = SampleCurve(DryingCorners, EvenTimes(4100));
  const CycleAnalysis ok = AnalyseCycle(CycleOf(samples, DryingProfile(120, 4000)), {});
  EXPECT_EQ(VerdictsOf(ok), (std::vector<V>{V::Pass, V::Pass, V::Pass}));
  ASSERT_EQ(ok.checks.size(), 3u);
  EXPECT_DOUBLE_EQ(*ok.checks[2].value, 4005);
  EXPECT_DOUBLE_EQ(ok.checks[2].limit, 4000);
  // 4010 s is more than the 4005 s at temperature, so the check fails.
  EXPECT_EQ(AnalyseCycle(CycleOf(samples, DryingProfile(120, 4010)), {}).verdict, V::Fail);
  EXPECT_EQ(AnalyseCycle(CycleOf(samples, DryingProfile(125, 60)), {}).verdict, V::Fail);  // never reached Tс
}

TEST(Conformance, WithoutAProfileMetricsOnlyAndNoVerdict) {
  const CycleAnalysis a = AnalyseCycle(CycleOf(SampleCurve(ReflowCorners, EvenTimes(260))), {});
  ASSERT_TRUE(a.metrics);
  EXPECT_EQ(a.metrics->channels[ChannelTr].peak, 240);
  EXPECT_FALSE(a.profile);
  EXPECT_TRUE(a.checks.empty());
  // With no profile, metrics are still computed, but there are no checks and the verdict is
  // Unknown.
  EXPECT_EQ(a.verdict, V::Unknown);
  // An unknown profile type is no profile either.
  EXPECT_EQ(AnalyseCycle(CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), ThermalProfile{}), {}).verdict, V::Unknown);
}

TEST(Conformance, TooShortForARateIsUnknownNotPass) {
  // Four seconds of samples at 1 s do not span a 5 s window: the rate checks cannot be judged.
  AnalysisSettings settings;
  settings.metrics.rateWindowSeconds = 5;
  // A flat 230 °C with zero holds passes the peak, time and soak checks. Four seconds of data
  // cannot fill a 5 s rate window, though. The rates are Unknown, and the overall verdict is
  // Unknown rather than Pass.
  const CycleAnalysis a = AnalyseCycle(CycleOf(SampleCurve({{0, 230}, {4, 230}}, EvenTimes(4)), StandardProfile(150, 0, 217, 0)), settings);
  EXPECT_EQ(VerdictsOf(a), (std::vector<V>{V::Pass, V::Pass, V::Pass, V::Unknown, V::Unknown}));
  EXPECT_EQ(a.verdict, V::Unknown);
  EXPECT_EQ(AnalyseCycle(CycleData{}, settings).verdict, V::Unknown);
}

TEST(Conformance, ProfileInForceIsTheOneAtTheStartElseTheFirstDuring) {
  CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)));
  // The first entry has an unknown kind and is passed over, so the drying profile noted at 20 is
  // the first one in force.
  cycle.profilesDuring = {{10, ThermalProfile{}}, {20, DryingProfile(120, 60)}, {30, StandardProfile()}};
  EXPECT_EQ(cycle.ProfileInForce(), DryingProfile(120, 60));
  cycle.profileAtStart = StandardProfile();
  EXPECT_EQ(cycle.ProfileInForce(), StandardProfile());
  // A start profile of unknown kind does not count, and the search falls back to the ones noted
  // during the cycle.
  cycle.profileAtStart = ThermalProfile{};  // unknown type: not in force
  EXPECT_EQ(cycle.ProfileInForce(), DryingProfile(120, 60));
}

TEST(Conformance, ChannelJudgedIsASetting) {
  // Ti peaks at 230: above a Tп of 225, which Te (25 °C) never reaches.
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile(150, 60, 225, 1));
  AnalysisSettings s;
  s.conformance.channel = ChannelTi;
  EXPECT_EQ(AnalyseCycle(cycle, s).checks[0].verdict, V::Pass);
  s.conformance.channel = ChannelTe;
  EXPECT_EQ(AnalyseCycle(cycle, s).checks[0].verdict, V::Fail);
}

TEST(AnalysisSettings, ReadFromParamIni) {
  // The directory name includes gtest's random seed, so concurrent runs write separate Param.ini
  // files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("analysis_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "Param.ini").string();

  // No file: the defaults.
  AnalysisSettings d = LoadAnalysisSettings(ini);
  EXPECT_EQ(d.conformance.channel, ChannelTr);
  EXPECT_DOUBLE_EQ(d.conformance.maxHeatingRate, 3);
  EXPECT_DOUBLE_EQ(d.conformance.maxCoolingRate, 6);
  EXPECT_DOUBLE_EQ(d.metrics.rateWindowSeconds, MetricsSettings{}.rateWindowSeconds);
  EXPECT_DOUBLE_EQ(d.metrics.gapSeconds, 3);

  // The file has CRLF lines and an unrelated section first. Its values test each fallback: a
  // padded lowercase channel name, a decimal comma, a non-number, zero values and a negative
  // value.
  std::ofstream(ini, std::ios::binary) << "[Настройки]\r\nПорт_подключения=COM3\r\n[Анализ_цикла]\r\nКанал= te \r\n"
                        "Макс_скорость_нагрева=2,5\r\nМакс_скорость_охлаждения=abc\r\nДопуск_времени=5.5\r\n"
                        "Окно_скорости=0\r\nПауза_без_кадров=0\r\nПолоса_активации=8\r\nПерегрев_сушки=-1\r\n";
  const AnalysisSettings s = LoadAnalysisSettings(ini);
  EXPECT_EQ(s.conformance.channel, ChannelTe);
  EXPECT_DOUBLE_EQ(s.conformance.maxHeatingRate, 2.5);  // decimal comma
  EXPECT_DOUBLE_EQ(s.conformance.maxCoolingRate, 6);    // not a number: default
  EXPECT_DOUBLE_EQ(s.conformance.timeTolerance, 5.5);
  EXPECT_DOUBLE_EQ(s.metrics.rateWindowSeconds, MetricsSettings{}.rateWindowSeconds);  // zero: default
  EXPECT_DOUBLE_EQ(s.metrics.gapSeconds, 3);            // a zero pause: default
  EXPECT_DOUBLE_EQ(s.conformance.dryingOverheat, 10);   // negative: default
  EXPECT_DOUBLE_EQ(s.metrics.activationBand, 8);
  // Removes the temporary directory so that a later run starts again from "no file".
  std::filesystem::remove_all(dir);
}

}  // namespace
