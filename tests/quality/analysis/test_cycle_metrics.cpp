#include <gtest/gtest.h>

#include <algorithm>

#include "quality/analysis/cycle_metrics.h"
#include "quality/analysis/table_samples.h"
#include "recording/cycle/time_text.h"
#include "synthetic_curves.h"

namespace {

TEST(CycleMetrics, TrapezoidSampledIrregularlyGivesTheConstructedAnswers) {
  // Sample spacing 0.5 .. 2 s: every measure must come from real time, not from rows.
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, IrregularTimes(260)), StandardProfile());
  const std::optional<CycleMetrics> m = ComputeMetrics(cycle, {});
  ASSERT_TRUE(m);
  EXPECT_DOUBLE_EQ(m->durationSeconds, 260);
  const ChannelMetrics& tr = m->channels[ChannelTr];
  EXPECT_EQ(tr.peak, 240);
  EXPECT_DOUBLE_EQ(tr.peakSeconds, 170);
  EXPECT_DOUBLE_EQ(*tr.secondsAboveMelting, 57.25);
  EXPECT_DOUBLE_EQ(*tr.soakSeconds, 75);
  EXPECT_DOUBLE_EQ(*tr.maxHeatingRate, 2);
  EXPECT_DOUBLE_EQ(*tr.maxCoolingRate, 4);
  EXPECT_FALSE(tr.secondsAtDrying);

  // Ti is the same curve 10 °C lower: peak 230, at or above 217 from 163.5 to 213.25 s.
  const ChannelMetrics& ti = m->channels[ChannelTi];
  EXPECT_EQ(ti.peak, 230);
  EXPECT_DOUBLE_EQ(*ti.secondsAboveMelting, 49.75);
  // Te stays flat at 25 °C: its peak is its first sample, nothing above Tп, no rate.
  const ChannelMetrics& te = m->channels[ChannelTe];
  EXPECT_EQ(te.peak, 25);
  EXPECT_DOUBLE_EQ(te.peakSeconds, 0);
  EXPECT_DOUBLE_EQ(*te.secondsAboveMelting, 0);
  EXPECT_DOUBLE_EQ(*te.maxHeatingRate, 0);
  EXPECT_DOUBLE_EQ(*te.maxCoolingRate, 0);
}

TEST(CycleMetrics, WithoutAProfileOnlyTheProfileFreeMetricsExist) {
  const std::optional<CycleMetrics> m = ComputeMetrics(CycleOf(SampleCurve(ReflowCorners, EvenTimes(260))), {});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->channels[ChannelTr].peak, 240);
  EXPECT_FALSE(m->channels[ChannelTr].secondsAboveMelting);
  EXPECT_FALSE(m->channels[ChannelTr].soakSeconds);
  EXPECT_FALSE(m->stageSeconds);  // no stage changes known
  EXPECT_FALSE(ComputeMetrics(CycleData{}, {}));
}

TEST(CycleMetrics, RateIsTheSlopeOverAWindowOfRealTime) {
  // Samples every 0.25 s: 100 °C for 5 s, up 1 °C a row (4 °C/s) for 10 s, then 140 °C again.
  // Per row that is 1 °C; per second of real time 4.
  std::vector<CycleSample> samples;
  for (int k = 0; k <= 100; ++k) samples.push_back({k * 250, {100 + std::clamp(k - 20, 0, 40), 0, 0}});
  const std::optional<RateExtremes> rates = MaxRates(samples, ChannelTr, 4000);
  ASSERT_TRUE(rates);
  EXPECT_NEAR(rates->maxHeating, 4, 1e-9);
  EXPECT_NEAR(rates->maxCooling, 0, 1e-9);
  // A single jump is spread over the window by the fit: 8 °C between two rows of a 4 s window
  // (17 samples) reads far below 8 °C per 0.25 s, and at most 8 / 4 * 1.5.
  std::vector<CycleSample> step;
  for (int k = 0; k <= 80; ++k) step.push_back({k * 250, {k <= 40 ? 100 : 108, 0, 0}});
  EXPECT_LE(MaxRates(step, ChannelTr, 4000)->maxHeating, 3);
  // Samples spanning less than one window give no rate at all.
  samples.resize(16);  // 0 .. 3.75 s
  EXPECT_FALSE(MaxRates(samples, ChannelTr, 4000));
}

TEST(CycleMetrics, ThresholdCrossingsTable) {
  // One rising and one falling segment: 0 °C at 0 s, 100 °C at 10 s, 0 °C at 20 s.
  const std::vector<CycleSample> samples{{0, {0, 0, 0}}, {10000, {100, 0, 0}}, {20000, {0, 0, 0}}};
  struct Case {
    double low, high, seconds;
  } cases[] = {
      {50, 1000, 10},  // 5 s up + 5 s down
      {100, 1000, 0},  // touched at one instant only
      {0, 100, 20},    // all of it
      {20, 40, 4},     // 2 s each way
      {150, 200, 0},   // never reached
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SecondsWithin(samples, ChannelTr, c.low, c.high), c.seconds) << c.low;
  EXPECT_DOUBLE_EQ(SecondsAtOrAbove(samples, ChannelTr, 75), 5);
}

TEST(CycleMetrics, StageDurationsFromChangesUntilTheLastSample) {
  CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)));
  cycle.stageChanges = {{0, 0}, {60000, 1}, {125000, 2}, {200000, 9}, {210000, 3}};  // 9 is no stage of the table
  const std::optional<CycleMetrics> m = ComputeMetrics(cycle, {});
  ASSERT_TRUE(m && m->stageSeconds);
  const std::array<double, ProfileStageCount> expected{60, 65, 75, 50, 0, 0};
  EXPECT_EQ(*m->stageSeconds, expected);
}

TEST(CycleMetrics, IntervalsWithoutFramesAreGapsLongerThanTheThreshold) {
  std::vector<CycleSample> samples;
  for (std::int64_t t : {0, 1000, 2000, 5000, 6000, 6500, 9501, 21000}) samples.push_back({t, {20, 20, 20}});
  // 2 -> 5 s is exactly the pause: not a gap; 6.5 -> 9.501 s is one millisecond longer: a gap.
  EXPECT_EQ(FindGaps(samples, 3000), (std::vector<FrameGap>{{6.5, 9.501}, {9.501, 21}}));
  EXPECT_EQ(FindGaps(samples, 2000), (std::vector<FrameGap>{{2, 5}, {6.5, 9.501}, {9.501, 21}}));
}

TEST(CycleMetrics, CycleLongerThanAnHourFromAReportTableWithWrappedTimes) {
  // The report's time column starts again at 00:00 every hour; the table of a loaded report holds
  // those wrapped times. The analysis must see the true, continuous ones.
  const std::vector<CycleSample> truth = SampleCurve(DryingCorners, EvenTimes(4100));
  LStorage table;
  table.SetColumns(SampleColumnTypes, 4);
  for (std::int32_t r = 0; r < static_cast<std::int32_t>(truth.size()); ++r) {
    table.SetDateTime(ColTime, r, std::fmod(truth[r].Seconds(), 3600) / SecondsPerDay);
    std::int32_t* row = table.Row(r);
    row[ColTr] = truth[r].temps[0];
    row[ColTi] = truth[r].temps[1];
    row[ColTe] = truth[r].temps[2];
  }
  const TableSamples fromTable = SamplesFromTable(table);
  const std::vector<CycleSample>& samples = fromTable.samples;
  EXPECT_EQ(samples, truth);
  EXPECT_TRUE(fromTable.clockSteps.empty());

  const std::optional<CycleMetrics> m = ComputeMetrics(CycleOf(samples, DryingProfile(120, 4000)), {});
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->durationSeconds, 4100, 1e-6);
  EXPECT_NEAR(*m->channels[ChannelTr].secondsAtDrying, 4005, 1e-6);
  EXPECT_EQ(*m->channels[ChannelTr].maxCoolingRate, 2);
  EXPECT_TRUE(m->gaps.empty());  // the hour boundary is no interval without frames
}

}  // namespace
