/*
 * Tests CycleCollector: samples and profiles count only between StartCycle and EndCycle. Sample
 * times are relative to the cycle's first sample, and stage changes are recorded only when the
 * stage differs. Also tests ThermalProfile's conversion to and from profile frames, kind names and
 * target temperatures. The frame tests write little-endian words at payload offsets and expect the
 * same profile back from ProfileFromFrame.
 */
#include <gtest/gtest.h>

#include "quality/analysis/cycle_collector.h"
#include "quality/analysis/thermal_profile.h"
#include "synthetic_curves.h"

namespace {

TEST(CycleCollector, ProfilesStagesAndSamplesOfOneCycle) {
  CycleCollector collector;
  // The arguments are time, Tr, Ti, Te and stage, as the sample checked at the end shows.
  collector.AddSample(0, 1, 2, 3, 0);  // no cycle yet: ignored
  collector.OnProfile(DryingProfile(120, 600));
  collector.OnProfile(StandardProfile());  // the last one before the start is in force
  collector.StartCycle();
  EXPECT_TRUE(collector.Data().running);
  // Arrival times on a monotonic clock of any origin: the cycle's times count from its first sample.
  collector.AddSample(500'010, 20, 21, 22, 1);
  collector.AddSample(501'020, 22, 21, 22, 1);
  // Noted at 501020 − 500010 = 1010 ms, the latest sample's relative time.
  collector.OnProfile(AcceleratedProfile(60, 60, 60));  // noted at the latest sample's time
  // The stage changes from 1 to 2 here, so a change is recorded at 2020 ms. Samples in the same
  // stage add none.
  collector.AddSample(502'030, 24, 22, 22, 2);
  collector.AddSample(503'010, 26, 23, 22, 2);
  collector.EndCycle();
  EXPECT_FALSE(collector.Data().running);
  collector.OnProfile(DryingProfile(100, 60));  // after the end: the next cycle's
  // Arrives after EndCycle, so it is not stored. The sample count stays at 4.
  collector.AddSample(4, 0, 0, 0, 3);

  const CycleData& d = collector.Data();
  EXPECT_EQ(d.profileAtStart, StandardProfile());
  ASSERT_EQ(d.profilesDuring.size(), 1u);
  EXPECT_EQ(d.profilesDuring[0], (TimedProfile{1010, AcceleratedProfile(60, 60, 60)}));
  EXPECT_EQ(d.stageChanges, (std::vector<StageChange>{{0, 1}, {2020, 2}}));
  ASSERT_EQ(d.samples.size(), 4u);
  EXPECT_EQ(d.samples[3], (CycleSample{3000, {26, 23, 22}}));
  // LastProfile follows every profile, including those received after the cycle.
  EXPECT_EQ(collector.LastProfile(), DryingProfile(100, 60));

  collector.StartCycle();  // a new cycle starts empty, with the latest profile
  EXPECT_TRUE(collector.Data().samples.empty());
  EXPECT_EQ(collector.Data().profileAtStart, DryingProfile(100, 60));
}

TEST(ThermalProfile, FromProfileFramesOfEachKind) {
  // Words at payload offsets 0..18, ProfileType at 26; FrameBuf index = 4 + offset.
  auto frame = [](std::initializer_list<std::pair<int, int>> words, int type) {
    FrameBuffer f{};
    for (auto [offset, value] : words) {
      f[4 + offset] = static_cast<std::uint8_t>(value & 0xFF);
      f[5 + offset] = static_cast<std::uint8_t>(value >> 8);
    }
    f[4 + 26] = static_cast<std::uint8_t>(type);
    return f;
  };
  EXPECT_EQ(ProfileFromFrame(frame({{0, 150}, {4, 60}, {6, 217}, {10, 30}, {12, 50}}, 0)), StandardProfile());
  // Also type 0, but with no word at offset 6 it reads back as drying. The 99 at offset 10 is not
  // part of a drying profile.
  EXPECT_EQ(ProfileFromFrame(frame({{0, 120}, {4, 600}, {10, 99}}, 0)), DryingProfile(120, 600));
  EXPECT_EQ(ProfileFromFrame(frame({{0, 100}, {2, 60}, {6, 150}, {8, 60}, {12, 217}, {14, 60}, {18, 50}}, 1)),
            AcceleratedProfile(60, 60, 60));
  // Type 2 reads as Unknown, with no fields kept.
  EXPECT_EQ(ProfileFromFrame(frame({{0, 150}, {6, 217}}, 2)).kind, ProfileKind::Unknown);
  EXPECT_EQ(ProfileFromFrame(frame({{0, 150}, {6, 217}}, 2)), ThermalProfile{});
  for (ProfileKind k : {ProfileKind::Standard, ProfileKind::Drying, ProfileKind::Accelerated, ProfileKind::Unknown})
    EXPECT_EQ(ProfileKindFromName(ProfileKindName(k)), k);
  EXPECT_FALSE(ProfileKindFromName("reflow"));
}

TEST(ThermalProfile, StoredProfileGivesBackItsFrameAndTargets) {
  // Writing each kind to a frame and reading it back gives the same profile, including a drying
  // time of 0 and an unknown profile.
  for (const ThermalProfile& p : {StandardProfile(), DryingProfile(120, 0), AcceleratedProfile(60, 90, 120), ThermalProfile{}})
    EXPECT_EQ(ProfileFromFrame(ProfileFrame(p)), p) << ProfileKindName(p.kind);
  EXPECT_EQ(ProfileTargets(StandardProfile()), (std::vector<TargetTemperature>{{"Ta", 150}, {"Tп", 217}, {"To", 50}}));
  EXPECT_EQ(ProfileTargets(DryingProfile(120, 60)), (std::vector<TargetTemperature>{{"Tс", 120}}));
  EXPECT_EQ(ProfileTargets(AcceleratedProfile(1, 2, 3)).size(), 4u);
  EXPECT_TRUE(ProfileTargets(ThermalProfile{}).empty());
}

}  // namespace
