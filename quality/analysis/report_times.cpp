/*
 * Makes a report's hour-wrapping times continuous. An offset grows by an hour at each wrap and is
 * reset at each clock step, so later rows follow on.
 */
#include "quality/analysis/report_times.h"

namespace {
bool LooksLikeHourWrap(std::int64_t previous, std::int64_t next) {
  return previous % HourMs >= HourMs - HourWrapMarginMs && next % HourMs < HourWrapMarginMs;
}
}  // namespace

ContinuousTimes ContinueReportTimes(const std::vector<std::int64_t>& wrappedMs) {
  ContinuousTimes result;
  result.ms.reserve(wrappedMs.size());
  std::int64_t offset = 0;  // added to every later time
  for (std::size_t i = 0; i < wrappedMs.size(); ++i) {
    const std::int64_t t = wrappedMs[i];
    if (i > 0 && t < wrappedMs[i - 1]) {
      if (LooksLikeHourWrap(wrappedMs[i - 1], t)) {
        offset += HourMs;
      } else {
        const std::int64_t before = result.ms[i - 1];
        // Example: for rows 10000, 11000 and 5000 (no wrap), lastStep is 1000, so the third row
        // becomes 12000 and a step of -6000 is noted at 12000.
        const std::int64_t lastStep = i > 1 ? before - result.ms[i - 2] : 1000;
        offset = before + lastStep - t;
        result.clockSteps.push_back({before + lastStep, t - wrappedMs[i - 1]});
      }
    }
    result.ms.push_back(t + offset);
  }
  return result;
}
