/*
 * Converts between seconds and milliseconds, and picks the profile a cycle is judged against.
 */
#include "quality/analysis/cycle_data.h"

#include <cmath>

std::int64_t SecondsToMs(double seconds) { return std::llround(seconds * 1000); }

std::optional<ThermalProfile> CycleData::ProfileInForce() const {
  if (profileAtStart && profileAtStart->kind != ProfileKind::Unknown) return profileAtStart;
  for (const TimedProfile& p : profilesDuring)
    if (p.profile.kind != ProfileKind::Unknown) return p.profile;
  return std::nullopt;
}
