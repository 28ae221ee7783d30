#pragma once
// The profile advisor's model of one oven with one product: the controller's program learned from
// Tr, the judged channel's two-lag model fitted to the recorded curves, and, from several cycles
// run with different settings, each metric's linear sensitivity to each parameter. It predicts the
// curve and every process-window metric for any settings, each metric with an interval.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "quality/advisor/setpoint_program.h"
#include "quality/advisor/thermal_model.h"
#include "quality/qc/window_judgement.h"

// A kept cycle the advice rests on.
struct AdvisorCycle {
  std::string name;  // the report's stamp
  ThermalProfile settings;
  std::vector<CycleSample> samples;
  std::vector<StageChange> stageChanges;
};

struct AdvisorSetup {
  ProcessWindow window;
  ProcessMetricSettings metrics;  // the judged channel, the liquidus, the soak band, the rate window
};

struct MetricPrediction {
  std::optional<double> value;
  double halfWidth = 0;  // the interval is value ± halfWidth (about 95 %)
};

struct Prediction {
  ThermalProfile settings;
  std::vector<double> setpoint;  // Tr of the program, each second from the cycle's start
  std::vector<double> curve;     // the judged channel, each second
  std::array<MetricPrediction, ProcessMetricCount> metrics{};
  WindowJudgement judgement;            // the predicted values against the window
  std::optional<double> pwiLow, pwiHigh;  // the PWI over the metrics' intervals
};

// How the model met the recorded cycles.
struct AdvisorFit {
  std::vector<std::string> cycles;      // the basis, oldest first
  ProgramRules rules;
  LagModel model;
  double curveRmsC = 0;                 // judged channel, measured − modelled
  std::vector<double> curveRmsPerCycle;
  std::array<double, ProcessMetricCount> metricError{};  // each metric's standard error of prediction
  // Per metric, the measured sensitivity to each parameter of the kind (per parameter's unit),
  // the physical model's included; nullopt where the cycles do not tell.
  std::array<std::vector<double>, ProcessMetricCount> sensitivity{};
  std::vector<std::string> notes;       // cycles left out, and why
};

class ProfileAdvisor {
 public:
  // Fits the model to the cycles (oldest first); the last one gives today's settings and kind, and
  // cycles of another kind, or without stage changes or a judged curve, are left out. nullopt with
  // the reason when nothing is left.
  static std::optional<ProfileAdvisor> Fit(const std::vector<AdvisorCycle>& basis, const AdvisorSetup& setup,
                                           std::string& error);

  Prediction Predict(const ThermalProfile& settings) const;
  // The physical model's prediction alone, without the correction learned across cycles.
  Prediction PredictPhysical(const ThermalProfile& settings) const;
  const ThermalProfile& Current() const { return current_; }
  const AdvisorFit& FitSummary() const { return fit_; }
  const AdvisorSetup& Setup() const { return setup_; }

 private:
  ProfileAdvisor() = default;
  Prediction Run(const ThermalProfile& settings, bool corrected) const;
  std::vector<double> Offsets(const ThermalProfile& settings) const;  // (setting − today's) / step

  AdvisorSetup setup_;
  ThermalProfile current_;
  double startC_ = 25;  // the judged channel at a cycle's start
  AdvisorFit fit_;
  // The correction of the physical prediction, per metric: intercept, slope per offset, and the
  // inverse of the normal matrix for the interval; empty where the metric was never measured.
  struct Correction {
    std::vector<double> coefficients;  // a, b1..bk
    std::vector<std::vector<double>> inverse;
    double sigma = 0;
  };
  std::array<Correction, ProcessMetricCount> corrections_{};
};
