#pragma once
// Curves whose metrics are known by construction: straight segments between corner points,
// sampled at given times that include every corner, so linear interpolation between samples is exact.
#include <cmath>
#include <vector>

#include "quality/analysis/cycle_data.h"

struct Corner {
  double seconds;
  double temp;
};

inline double TempAt(const std::vector<Corner>& corners, double t) {
  for (std::size_t i = 1; i < corners.size(); ++i)
    if (t <= corners[i].seconds) {
      const Corner& a = corners[i - 1];
      const Corner& b = corners[i];
      return a.temp + (b.temp - a.temp) * (t - a.seconds) / (b.seconds - a.seconds);
    }
  return corners.back().temp;
}

// Samples at the given times; Tr follows the curve, Ti is 10 °C below it, Te stays at 25 °C.
inline std::vector<CycleSample> SampleCurve(const std::vector<Corner>& corners, const std::vector<double>& times) {
  std::vector<CycleSample> samples;
  for (double t : times) {
    const int tr = static_cast<int>(std::lround(TempAt(corners, t)));
    samples.push_back({SecondsToMs(t), {tr, tr - 10, 25}});
  }
  return samples;
}

// Times from 0 to end with the repeating irregular steps 0.5, 1.5, 1, 2 s (5 s a round).
inline std::vector<double> IrregularTimes(double end) {
  const double steps[] = {0.5, 1.5, 1, 2};
  std::vector<double> times{0};
  for (std::size_t k = 0; times.back() < end; ++k) times.push_back(times.back() + steps[k % 4]);
  return times;
}

inline std::vector<double> EvenTimes(double end, double step = 1) {
  std::vector<double> times;
  for (long k = 0; k * step <= end; ++k) times.push_back(k * step);
  return times;
}

// A reflow curve: 2 °C/s up to Ta 150, a 60 s hold, 2 °C/s up to a 40 s plateau at 240, then
// 4 °C/s down to 40. Corners at multiples of 5 s.
// By construction: peak 240 first reached at 170 s; at or above 217 °C from 158.5 to 215.75 s
// (57.25 s); within 150 ± 10 °C for 5 + 60 + 5 + 5 = 75 s; fastest heating 2 °C/s, cooling 4 °C/s.
inline const std::vector<Corner> ReflowCorners{{0, 20}, {65, 150}, {125, 150}, {170, 240}, {210, 240}, {260, 40}};

// A drying curve longer than an hour: 2 °C/s up to 120, held 4000 s, 2 °C/s down to 20.
// At or above 115 °C from 47.5 to 4052.5 s (4005 s).
inline const std::vector<Corner> DryingCorners{{0, 20}, {50, 120}, {4050, 120}, {4100, 20}};

inline CycleData CycleOf(std::vector<CycleSample> samples, std::optional<ThermalProfile> profile = std::nullopt) {
  CycleData cycle;
  cycle.samples = std::move(samples);
  cycle.profileAtStart = profile;
  return cycle;
}

inline ThermalProfile StandardProfile(int ta = 150, int taHold = 60, int tp = 217, int tpHold = 30, int to = 50) {
  ThermalProfile p;
  p.kind = ProfileKind::Standard;
  p.activationTemp = ta;
  p.activationTime = taHold;
  p.meltingTemp = tp;
  p.meltingTime = tpHold;
  p.coolingTemp = to;
  return p;
}

inline ThermalProfile AcceleratedProfile(int vn, int va, int vp) {
  ThermalProfile p;
  p.kind = ProfileKind::Accelerated;
  p.initialTemp = 100;
  p.initialRate = vn;
  p.activationTemp = 150;
  p.activationRate = va;
  p.meltingTemp = 217;
  p.meltingRate = vp;
  p.coolingTemp = 50;
  return p;
}

inline ThermalProfile DryingProfile(int temp, int seconds) {
  ThermalProfile p;
  p.kind = ProfileKind::Drying;
  p.dryingTemp = temp;
  p.dryingTime = seconds;
  return p;
}
