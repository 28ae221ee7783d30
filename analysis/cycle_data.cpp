/*
 * Chooses the profile a cycle is judged against and makes hour-wrapped report times continuous.
 */
#include "analysis/cycle_data.h"

std::optional<ThermalProfile> CycleData::ProfileInForce() const {
  // A profile of Unknown kind counts as none, so a later known one received during the cycle wins.
  if (profileAtStart && profileAtStart->kind != ProfileKind::Unknown) return profileAtStart;
  for (const TimedProfile& p : profilesDuring)
    if (p.profile.kind != ProfileKind::Unknown) return p.profile;
  return std::nullopt;
}

std::vector<double> UnwrapHours(const std::vector<double>& wrappedSeconds) {
  std::vector<double> result;
  result.reserve(wrappedSeconds.size());
  double hours = 0;
  double previous = 0;
  for (double t : wrappedSeconds) {
    // Each drop adds one hour to this and every later time. For example, 3590, 5, 10 become 3590,
    // 3605, 3610.
    if (!result.empty() && t < previous) hours += 3600;
    previous = t;
    result.push_back(t + hours);
  }
  return result;
}
