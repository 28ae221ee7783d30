#pragma once
// Shaped cycles whose process metrics are worked out by hand below (samples one second apart,
// straight segments with whole-degree slopes, so every sample is exact and crossings fall on
// known fractions of a second).
#include "tests/quality/analysis/synthetic_curves.h"

// 2 °C/s to 150, held 60 s, 2 °C/s to 240, held 40 s, 4 °C/s down to 40.
//   peak 240 at 170 s; ≥ 217 from 158.5 to 215.75 s: tal 57.25; in 150..200: 60 + 25 + 12.5 = 97.5;
//   crossing of 200 upward at 150 s: ramp (240 − 200) / 20 = 2; within 235..240: 2.5 + 40 + 1.25 = 43.75;
//   heating 2, cooling 4; Tr − Te (25 °C) at the peak: 215.
inline std::vector<CycleSample> ShortTalCycle() { return SampleCurve(ReflowCorners, EvenTimes(260)); }

// The same with a 50 s plateau: ≥ 217 from 158.5 to 225.75 s, tal 67.25; near the peak 53.75.
inline std::vector<CycleSample> CentredCycle() {
  return SampleCurve({{0, 20}, {65, 150}, {125, 150}, {170, 240}, {220, 240}, {270, 40}}, EvenTimes(270));
}

// A peak of exactly 250 at 160 s, heating exactly 2 °C/s, cooling 4 °C/s.
//   ≥ 217 from 143.5 to 208.25 s: tal 64.75; in 150..200: 60 + 25 + 12.5 = 97.5.
inline std::vector<CycleSample> EdgeCycle() {
  return SampleCurve({{0, 50}, {50, 150}, {110, 150}, {160, 250}, {200, 250}, {250, 50}}, EvenTimes(250));
}

// Four samples over 3 s from 25 to 31 °C: shorter than the rate window, never near the soak band.
inline std::vector<CycleSample> StubCycle() { return SampleCurve({{0, 25}, {3, 31}}, EvenTimes(3)); }
