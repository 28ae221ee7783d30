#pragma once
// A profile advice the operator has set on the controller, kept with the next cycle's record so
// that the cycle shows what was predicted beside what it measured. Until that cycle ends, it
// waits in the data folder as "advice-pending.json".
#include <QJsonObject>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/thermal_profile.h"

struct AppliedAdvice {
  ThermalProfile settings;             // the settings suggested and set
  std::vector<std::string> basis;      // the reports the advice rested on
  std::string window;                  // the process window it was made for
  struct Metric {
    std::string key;                   // `peak`, `tal`, ...
    std::optional<double> value;       // predicted
    double halfWidth = 0;              // the interval: value ± halfWidth
    friend bool operator==(const Metric&, const Metric&) = default;
  };
  std::vector<Metric> metrics;
  std::optional<double> pwi;
  friend bool operator==(const AppliedAdvice&, const AppliedAdvice&) = default;
};

// The advice's JSON object, as the pending file and the record's `advice` hold it.
QJsonObject AppliedAdviceToJson(const AppliedAdvice& advice);
std::optional<AppliedAdvice> AppliedAdviceFromJson(const QJsonObject& object);

std::filesystem::path PendingAdvicePath(const std::filesystem::path& dataFolder);
// Writes the advice to wait for the next cycle (atomically); false when it cannot be written.
bool WritePendingAdvice(const std::filesystem::path& dataFolder, const AppliedAdvice& advice);
// The waiting advice, when the cycle ran its settings: then it is taken (the file removed). An
// advice for other settings keeps waiting: the operator has not set them yet.
std::optional<AppliedAdvice> TakePendingAdvice(const std::filesystem::path& dataFolder,
                                               const std::optional<ThermalProfile>& profileRun);
