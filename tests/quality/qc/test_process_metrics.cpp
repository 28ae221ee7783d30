#include <gtest/gtest.h>

#include <limits>

#include "quality/qc/process_metrics.h"
#include "tests/quality/qc/qc_cycles.h"

namespace {

struct MetricsCase {
  const char* name;
  std::vector<CycleSample> samples;
  std::optional<int> secondChannel;
  ProcessMetrics expected;  // peak, tal, soak, time_to_peak, ramp_to_peak, time_near_peak, heating, cooling, delta
};

TEST(ProcessMetrics, ShapedCyclesGiveTheirHandComputedFigures) {
  const std::optional<double> none;
  const MetricsCase cases[] = {
      {"short tal, Te as second channel", ShortTalCycle(), ChannelTe, {240, 57.25, 97.5, 170, 2, 43.75, 2, 4, 215}},
      {"centred, Ti as second channel", CentredCycle(), ChannelTi, {240, 67.25, 97.5, 170, 2, 53.75, 2, 4, 10}},
      {"peak on 250, no second channel", EdgeCycle(), std::nullopt, {250, 64.75, 97.5, 160, 2, 43.75, 2, 4, none}},
      {"too short for anything but the plain figures", StubCycle(), ChannelTi, {31, 0, 0, 3, none, 2.5, none, none, none}},
  };
  for (const MetricsCase& c : cases) {
    ProcessMetricSettings settings;
    settings.secondChannel = c.secondChannel;
    const ProcessMetrics m = MeasureProcessMetrics(c.samples, settings);
    for (int k = 0; k < ProcessMetricCount; ++k) {
      SCOPED_TRACE(std::string(c.name) + ": " + MetricKey(static_cast<ProcessMetric>(k)));
      ASSERT_EQ(m[k].has_value(), c.expected[k].has_value());
      if (m[k]) { EXPECT_NEAR(*m[k], *c.expected[k], 1e-9); }
    }
  }
}

TEST(ProcessMetrics, RampStartsAtTheLastUpwardCrossingBeforeThePeak) {
  // Up through 200 at 10 s, back down under it, up through it again at 30 s, peak 230 at 40 s:
  // (230 − 200) / (40 − 30) = 3; a later crossing after the peak does not count.
  const auto samples = SampleCurve({{0, 180}, {10, 200}, {15, 210}, {20, 190}, {30, 200}, {40, 230}, {50, 190}, {60, 205}},
                                   EvenTimes(60));
  const ProcessMetrics m = MeasureProcessMetrics(samples, {});
  EXPECT_DOUBLE_EQ(*m[int(ProcessMetric::RampToPeak)], 3);
  // A cycle that starts above the band's top has no crossing to measure from.
  const auto hot = SampleCurve({{0, 205}, {10, 230}}, EvenTimes(10));
  EXPECT_FALSE(MeasureProcessMetrics(hot, {})[int(ProcessMetric::RampToPeak)]);
  // One that starts exactly on it rises from its first sample: (230 − 200) / 10.
  const auto onTop = SampleCurve({{0, 200}, {10, 230}}, EvenTimes(10));
  EXPECT_DOUBLE_EQ(*MeasureProcessMetrics(onTop, {})[int(ProcessMetric::RampToPeak)], 3);
}

// Channels at the ends of the readings' range: the difference is taken without overflow.
TEST(ProcessMetrics, DeltaChannelsOfExtremeReadings) {
  std::vector<CycleSample> samples(2);
  samples[1].ms = 1000;
  for (CycleSample& s : samples) s.temps = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0};
  ProcessMetricSettings settings;
  settings.secondChannel = ChannelTi;
  const auto delta = MeasureProcessMetrics(samples, settings)[int(ProcessMetric::DeltaChannels)];
  ASSERT_TRUE(delta);
  EXPECT_EQ(*delta, RoundHundredths(double(std::numeric_limits<int>::max()) - double(std::numeric_limits<int>::min())));
}

TEST(ProcessMetrics, SettingsMoveTheThresholds) {
  ProcessMetricSettings s;
  s.liquidus = 230;
  s.soakLow = 140;
  s.soakHigh = 160;
  s.channel = ChannelTi;  // Ti = Tr − 10: 10 → 140 by 65 s, held to 125 s, 230 from 170 to 210 s, then −4 °C/s
  const ProcessMetrics m = MeasureProcessMetrics(ShortTalCycle(), s);
  EXPECT_DOUBLE_EQ(*m[int(ProcessMetric::Peak)], 230);
  // Ti ≥ 230 only on the plateau 170..210 s.
  EXPECT_DOUBLE_EQ(*m[int(ProcessMetric::Tal)], 40);
  // Ti in 140..160: the hold 65..125 s, rising to 160 by 135 s, falling from 227.5 to 232.5 s.
  EXPECT_DOUBLE_EQ(*m[int(ProcessMetric::Soak)], 75);
}

TEST(ProcessMetrics, KeysReadBack) {
  for (int k = 0; k < ProcessMetricCount; ++k)
    EXPECT_EQ(MetricFromKey(MetricKey(static_cast<ProcessMetric>(k))), static_cast<ProcessMetric>(k));
  EXPECT_FALSE(MetricFromKey("Peak"));
}

}  // namespace
