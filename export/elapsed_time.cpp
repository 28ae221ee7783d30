/*
 * Converts each row's time, stored in days, to seconds and undoes the hourly fall-backs in one
 * pass.
 */
#include "export/elapsed_time.h"

#include "cycle/lstorage.h"
#include "cycle/time_text.h"

std::vector<double> TrueElapsedSeconds(const LStorage& samples) {
  std::vector<double> seconds;
  seconds.reserve(samples.RowCount);
  double hours = 0, previous = 0;
  for (std::int32_t row = 0; row < samples.RowCount; ++row) {
    const double wrapped = samples.GetDateTime(ColTime, row) * SecondsPerDay;
    // E.g. 3598 s then 3 s: the second row becomes 3603.
    if (row > 0 && wrapped < previous) hours += 3600;
    previous = wrapped;
    seconds.push_back(wrapped + hours);
  }
  return seconds;
}
