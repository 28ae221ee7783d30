/*
 * Builds analysis samples from the sample table. Each row's time, a fraction of a day, becomes
 * seconds and the hour wraps are undone; the three temperature columns are taken as whole degrees.
 */
#include "analysis/table_samples.h"

#include "cycle/time_text.h"

std::vector<CycleSample> SamplesFromTable(const LStorage& table) {
  std::vector<double> times;
  times.reserve(table.RowCount);
  for (std::int32_t r = 0; r < table.RowCount; ++r) times.push_back(table.GetDateTime(ColTime, r) * SecondsPerDay);
  times = UnwrapHours(times);
  std::vector<CycleSample> samples(times.size());
  for (std::int32_t r = 0; r < table.RowCount; ++r) {
    const std::int32_t* row = table.Row(r);
    samples[r] = {times[r], {row[ColTr], row[ColTi], row[ColTe]}};
  }
  return samples;
}
