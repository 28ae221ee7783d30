// The demo's rotation as the monitor sees it: lorn-sim's frames at four a second (the demo's
// pace, with damaged frames mixed in), each frame taken at the time it would arrive, collected
// and analysed as the window does. The first cycle meets its profile, the second fails for its
// heating rate alone, and the accelerated and drying cycles that follow meet theirs.
#include <gtest/gtest.h>

#include <algorithm>

#include "quality/analysis/conformance.h"
#include "quality/analysis/cycle_collector.h"
#include "quality/analysis/thermal_profile.h"
#include "controller/device/frame_codec.h"
#include "controller/device/packets.h"
#include "tools/sim_stream.h"

namespace {

// Feeds decoded packets to a collector like the window: a cycle runs from the first status with
// the run bit to the first without it (which is not a sample), and is analysed when it ends.
class DemoMonitor : public PacketHandoff {
 public:
  FrameDecoder decoder{*this};
  std::int64_t nowMs = 0;  // the arrival time of the frames being decoded
  std::vector<CycleAnalysis> analyses;

  void SyncStatus() override {
    const StatusPacket p = StatusPacket::From(decoder.FrameBuf());
    if (p.Running() && !collector_.Collecting()) collector_.StartCycle();
    if (!p.Running() && collector_.Collecting()) {
      collector_.EndCycle();
      analyses.push_back(AnalyseCycle(collector_.Data(), {}));
    }
  }
  void LogSample() override {
    const StatusPacket p = StatusPacket::From(decoder.FrameBuf());
    collector_.AddSample(nowMs, p.Tr, p.Ti, p.Te, p.Stage);
  }
  void SyncProfile() override { collector_.OnProfile(ProfileFromFrame(decoder.FrameBuf())); }

 private:
  CycleCollector collector_;
};

std::vector<CheckKind> Failed(const CycleAnalysis& a) {
  std::vector<CheckKind> failed;
  for (const Check& c : a.checks)
    if (c.verdict == Verdict::Fail) failed.push_back(c.kind);
  return failed;
}

TEST(DemoRotation, OneCyclePassesAndTheNextFailsOnlyForHeatingTooFast) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    SimConfig config;
    config.rotation = DemoRotation();
    config.cycles = 4;
    config.idleSeconds = 30;
    config.stepMs = 250;
    config.damage = true;
    config.seed = seed;
    SimStream sim(config);
    DemoMonitor monitor;
    int steps = 0;
    int secondCycleEndsAt = 0;
    for (auto chunks = sim.NextStep(); !chunks.empty(); chunks = sim.NextStep(), ++steps) {
      monitor.nowMs = steps * 250;
      for (const std::uint8_t b : SerialBytes(chunks)) monitor.decoder.ParseByte(b);
      if (monitor.analyses.size() == 2 && secondCycleEndsAt == 0) secondCycleEndsAt = steps;
    }
    ASSERT_EQ(monitor.analyses.size(), 4u);
    // Both outcomes are shown within the demo's first minutes.
    EXPECT_LT(secondCycleEndsAt * 0.25, 6 * 60);

    const CycleAnalysis& good = monitor.analyses[0];
    ASSERT_TRUE(good.profile);
    EXPECT_EQ(good.profile->kind, ProfileKind::Standard);
    EXPECT_EQ(good.verdict, Verdict::Pass);
    EXPECT_EQ(good.checks.size(), 5u);  // peak, time above Tп, soak, heating and cooling rates

    const CycleAnalysis& tooFast = monitor.analyses[1];
    EXPECT_EQ(tooFast.verdict, Verdict::Fail);
    EXPECT_EQ(Failed(tooFast), std::vector<CheckKind>{CheckKind::HeatingRate});

    EXPECT_EQ(monitor.analyses[2].profile->kind, ProfileKind::Accelerated);
    EXPECT_EQ(monitor.analyses[2].verdict, Verdict::Pass);
    EXPECT_EQ(monitor.analyses[3].profile->kind, ProfileKind::Drying);
    EXPECT_EQ(monitor.analyses[3].verdict, Verdict::Pass);
  }
}

TEST(SimStream, StepsOfAQuarterSecondRunTheOvenInItsOwnTime) {
  // The same cycle sampled every second and every quarter second lasts as long in oven time and
  // heats at the same rate: the step does not compress time.
  const auto cycleSeconds = [](int stepMs) {
    SimConfig config;
    config.cycles = 1;
    config.idleSeconds = 2;
    config.stepMs = stepMs;
    SimStream sim(config);
    int steps = 0, inCycle = 0;
    for (auto chunks = sim.NextStep(); !chunks.empty(); chunks = sim.NextStep(), ++steps)
      inCycle += sim.Model().InCycle();
    return inCycle * stepMs / 1000.0;
  };
  const double second = cycleSeconds(1000), quarter = cycleSeconds(250);
  EXPECT_GT(second, 300);
  EXPECT_NEAR(quarter, second, 2);
}

TEST(SimStream, APeakDriftRaisesEachCyclesPeakByItsStep) {
  SimConfig config;
  config.cycles = 4;
  config.idleSeconds = 60;
  config.peakDriftC = 2;
  SimStream sim(config);
  DemoMonitor monitor;
  for (auto chunks = sim.NextStep(); !chunks.empty(); chunks = sim.NextStep(), monitor.nowMs += 1000)
    for (const std::uint8_t b : SerialBytes(chunks)) monitor.decoder.ParseByte(b);
  ASSERT_EQ(monitor.analyses.size(), 4u);
  const auto peak = [&](int i) { return monitor.analyses[i].metrics->channels[ChannelTr].peak; };
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(peak(i) - peak(i - 1), 2, 1.01) << i;
  EXPECT_NEAR(peak(3) - peak(0), 6, 1.01);
}

}  // namespace
