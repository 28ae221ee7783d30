#pragma once
// A report's time column keeps the wall clock's minutes and seconds since the cycle's start, so it
// starts again at 0 every hour, and it also steps back when someone sets the clock back. This makes
// such times continuous again and tells the two apart.
#include <cstdint>
#include <vector>

// A step back of the wall clock seen in a report's times: the sample after it is at atMs (the
// continued time), and the clock had gone back by -stepMs (stepMs < 0).
struct ClockStep {
  std::int64_t atMs = 0;
  std::int64_t stepMs = 0;
  friend bool operator==(const ClockStep&, const ClockStep&) = default;
};

struct ContinuousTimes {
  std::vector<std::int64_t> ms;
  std::vector<ClockStep> clockSteps;
};

inline constexpr std::int64_t HourMs = 3600 * 1000;
// A step back is the hour wrapping over only when it goes from this close to the end of an hour to
// this close to its start (59:58 to 00:01); any other step back is the clock being set back.
inline constexpr std::int64_t HourWrapMarginMs = 10 * 60 * 1000;

// wrappedMs: the report's times in milliseconds, in row order. A time smaller than the one before
// adds an hour when it is an hour wrap; after a clock step the samples go on from the one before
// the step by the step before it (one second when there is none), since the clock no longer tells.
// Times already continuous come back unchanged.
ContinuousTimes ContinueReportTimes(const std::vector<std::int64_t>& wrappedMs);
