#pragma once
// The search for the settings to suggest: whole units within the controller's ranges, the lowest
// predicted PWI, and among settings whose PWI is nearly as low, the ones closest to today's.
#include <optional>
#include <string>

#include "quality/advisor/profile_advisor.h"

inline constexpr double NearlyAsGoodPwi = 3;  // PWI points above the best still counted as as good

struct Suggestion {
  Prediction prediction;     // of the suggested settings
  int changedParameters = 0;
  bool meetsWindow = false;  // predicted within every limit
  // When no settings meet the window: the metric that cannot be met, and why, in Russian.
  std::optional<ProcessMetric> blocking;
  std::string reason;
  int evaluated = 0;  // settings predicted during the search
};

Suggestion SuggestSettings(const ProfileAdvisor& advisor);
