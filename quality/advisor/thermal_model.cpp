/*
 * Simulates and fits the two-lag oven and board model. RunLagModel steps the air, board and probe
 * through time under a given Tr. FitLagModel works on the logarithms of the eight figures, so each
 * stays positive, and scores each guess with Residuals, which runs the model on every curve's
 * interpolated Tr and subtracts the recorded channel. The fit starts from the best of a grid of
 * guesses. It then takes damped Gauss–Newton steps, clamps each to the plausible ranges and keeps
 * a step only when it lowers the sum of squares.
 */
#include "quality/advisor/thermal_model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "quality/advisor/small_linear.h"

namespace {

// Longest integration step; RunLagModel shortens the last step so that each requested time is hit
// exactly.
constexpr double StepSec = 0.5;
constexpr int Parameters = 8;
using Theta = std::array<double, Parameters>;  // logarithms of the eight positive figures

// The order here differs from LagModel's field order: t[3] is gain, t[4] the heating rate and t[5]
// the probe lag, so ToTheta must stay its exact inverse.
LagModel FromTheta(const Theta& t, double room) {
  return {std::exp(t[0]), std::exp(t[1]), std::exp(t[2]), std::exp(t[5]), std::exp(t[3]), std::exp(t[6]), std::exp(t[4]), std::exp(t[7]), room};
}

Theta ToTheta(const LagModel& m) {
  return {std::log(m.heatLagSec), std::log(m.coolLagSec),    std::log(m.boardLagSec),
          std::log(m.gain),       std::log(m.maxHeatPerSec), std::log(m.probeLagSec), std::log(m.coolGain),
          std::log(m.heaterCeilingC)};
}

Theta Clamp(Theta t) {
  // Lags 0.3 s .. 10 min, gains 0.2 .. 1.1, heating 0.05 .. 30 °C/s, the heater's ceiling 100 ..
  // 5000 °C above the room: what an oven and a board can be.
  static constexpr std::array<std::pair<double, double>, Parameters> bounds{
      {{0.3, 600}, {0.3, 600}, {0.3, 600}, {0.5, 1.1}, {0.05, 30}, {0.3, 600}, {0.2, 1.1}, {100, 5000}}};
  for (int i = 0; i < Parameters; ++i) t[i] = std::clamp(t[i], std::log(bounds[i].first), std::log(bounds[i].second));
  // The air is the quicker of the lags in series; without this the fit may swap air and board,
  // which heat alike but cool differently.
  t[0] = std::min(t[0], t[2]);
  return t;
}

// Linear interpolation of the recorded Tr.
double Interpolate(const std::vector<double>& x, const std::vector<double>& y, double at) {
  // upper_bound finds the first time after `at`, so x[i] > at ≥ x[i-1] and the divisor is positive
  // even with repeated times; before the first sample and after the last, Tr is held flat.
  const auto it = std::upper_bound(x.begin(), x.end(), at);
  if (it == x.begin()) return y.front();
  if (it == x.end()) return y.back();
  const std::size_t i = static_cast<std::size_t>(it - x.begin());
  const double f = (at - x[i - 1]) / (x[i] - x[i - 1]);
  return y[i - 1] + f * (y[i] - y[i - 1]);
}

// Residuals come curve after curve, each one model minus channel at each of that curve's times,
// and FitLagModel relies on this order when it splits the error per curve; each curve needs at
// least one channel sample, which also sets the start.
void Residuals(const Theta& theta, const std::vector<FitCurve>& curves, double room, std::vector<double>& out) {
  out.clear();
  const LagModel m = FromTheta(theta, room);
  for (const FitCurve& c : curves) {
    const auto tr = [&c](double t) { return Interpolate(c.seconds, c.tr, t); };
    const std::vector<double> y = RunLagModel(m, tr, c.channel.front(), c.seconds);
    for (std::size_t i = 0; i < y.size(); ++i) out.push_back(y[i] - c.channel[i]);
  }
}

double SumOfSquares(const std::vector<double>& r) {
  double s = 0;
  for (const double v : r) s += v * v;
  return s;
}

}  // namespace

std::vector<double> RunLagModel(const LagModel& m, const std::function<double(double)>& tr, double startC,
                                const std::vector<double>& seconds) {
  std::vector<double> out;
  out.reserve(seconds.size());
  double air = startC, board = startC, probe = startC, t = 0;
  for (const double want : seconds) {
    while (t < want - 1e-9) {
      const double dt = std::min(StepSec, want - t);
      // Tr is read at the start of each step. Example: room 25, Tr 225, gain 0.95, air 125, heat
      // lag 5, max 3, ceiling 1000. Then heatTo is 215, and the pull (215 − 125)/5 = 18 °C/s is
      // capped at 3·(1 − 100/1000) = 2.7, so the air gains 1.35 °C in 0.5 s.
      const double rise = tr(t) - m.roomC;
      const double heatTo = m.roomC + m.gain * rise, coolTo = m.roomC + m.coolGain * rise;
      const double fullPower = m.maxHeatPerSec * std::max(0.0, 1 - (air - m.roomC) / m.heaterCeilingC);
      // The min with heatTo keeps a step from overshooting its target; cooling decays exactly
      // towards coolTo, and between coolTo and heatTo the air is left unchanged.
      if (air < heatTo) air = std::min(heatTo, air + std::min((heatTo - air) / m.heatLagSec, fullPower) * dt);
      else if (air > coolTo) air = coolTo + (air - coolTo) * std::exp(-dt / m.coolLagSec);
      // The board's lag is integrated exactly over the step, so a short lag stays stable.
      board = air + (board - air) * std::exp(-dt / m.boardLagSec);
      probe = board + (probe - board) * std::exp(-dt / m.probeLagSec);
      t += dt;
    }
    out.push_back(probe);
  }
  return out;
}

LagFit FitLagModel(const std::vector<FitCurve>& curves, double room) {
  // The starting point: the best of a few boards and fans, so the descent starts in the right valley.
  Theta theta{};
  double cost = 0;
  std::vector<double> r, rp;
  bool first = true;
  for (const double board : {8.0, 20.0, 45.0, 90.0})
    for (const double cool : {5.0, 40.0, 150.0})
      for (const double heat : {0.7, 3.0}) {
        // 4 board lags × 3 cooling lags × 2 heating rates make 24 starts, each with the probe lag
        // a fifth of the board's, gain 0.97 and cool gain 0.7.
        const Theta start = Clamp(ToTheta({3, cool, board, board / 5, 0.97, 0.7, heat, 1000, room}));
        Residuals(start, curves, room, rp);
        if (const double c = SumOfSquares(rp); first || c < cost) theta = start, cost = c, r.swap(rp), first = false;
      }
  double lambda = 1e-2;
  std::vector<std::array<double, Parameters>> jac;
  for (int iteration = 0; iteration < 60 && !r.empty(); ++iteration) {
    // Jacobian by forward differences on the logarithms.
    jac.assign(r.size(), {});
    for (int k = 0; k < Parameters; ++k) {
      Theta moved = theta;
      moved[k] += 1e-4;
      Residuals(moved, curves, room, rp);
      for (std::size_t i = 0; i < r.size(); ++i) jac[i][k] = (rp[i] - r[i]) / 1e-4;
    }
    Matrix jtj(Parameters, std::vector<double>(Parameters, 0));
    std::vector<double> jtr(Parameters, 0);
    for (std::size_t i = 0; i < r.size(); ++i)
      for (int a = 0; a < Parameters; ++a) {
        jtr[a] -= jac[i][a] * r[i];
        for (int b = 0; b < Parameters; ++b) jtj[a][b] += jac[i][a] * jac[i][b];
      }
    bool improved = false;
    while (lambda < 1e8) {
      auto damped = jtj;
      // Damping scales each diagonal entry, plus 1e-9 so that a zero column still gets some; a
      // large λ shortens the step towards plain gradient descent.
      for (int a = 0; a < Parameters; ++a) damped[a][a] += lambda * (jtj[a][a] + 1e-9);
      const Matrix inverse = InvertMatrix(damped);
      if (inverse.empty()) {
        lambda *= 10;
        continue;
      }
      const std::vector<double> step = MultiplyMatrix(inverse, jtr);
      Theta next = theta;
      for (int a = 0; a < Parameters; ++a) next[a] += step[a];
      next = Clamp(next);
      Residuals(next, curves, room, rp);
      const double nextCost = SumOfSquares(rp);
      if (nextCost < cost) {
        // A step that lowers the cost by less than a 1e-7 share is taken but ends the search; once
        // λ reaches 1e8 without a better step, improved stays false and the loop stops as well.
        improved = cost - nextCost > 1e-7 * cost;
        theta = next, r.swap(rp), cost = nextCost;
        lambda = std::max(lambda / 3, 1e-7);
        break;
      }
      lambda *= 4;
    }
    if (!improved) break;
  }
  LagFit fit;
  fit.model = FromTheta(theta, room);
  // With no samples r stays empty, the loop never runs and the rms is zero.
  fit.rmsC = r.empty() ? 0 : std::sqrt(cost / static_cast<double>(r.size()));
  std::size_t at = 0;
  for (const FitCurve& c : curves) {
    double s = 0;
    for (std::size_t i = 0; i < c.seconds.size(); ++i, ++at) s += r[at] * r[at];
    fit.rmsPerCurve.push_back(c.seconds.empty() ? 0 : std::sqrt(s / static_cast<double>(c.seconds.size())));
  }
  return fit;
}
