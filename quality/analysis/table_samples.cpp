/*
 * Reads the table's time column as milliseconds, makes the times continuous, then shifts every
 * sample and clock step so the first row is at 0.
 */
#include "quality/analysis/table_samples.h"

#include "recording/cycle/time_text.h"

std::vector<std::int64_t> TableTimesMs(const LStorage& table) {
  std::vector<std::int64_t> times;
  times.reserve(table.RowCount);
  // The stored time is scaled by SecondsPerDay to seconds, then rounded to the nearest
  // millisecond.
  for (std::int32_t r = 0; r < table.RowCount; ++r) times.push_back(SecondsToMs(table.GetDateTime(ColTime, r) * SecondsPerDay));
  return times;
}

TableSamples SamplesFromTable(const LStorage& table) {
  ContinuousTimes times = ContinueReportTimes(TableTimesMs(table));
  const std::int64_t first = times.ms.empty() ? 0 : times.ms.front();
  TableSamples result;
  result.samples.resize(times.ms.size());
  for (std::int32_t r = 0; r < table.RowCount; ++r) {
    const std::int32_t* row = table.Row(r);
    result.samples[r] = {times.ms[r] - first, {row[ColTr], row[ColTi], row[ColTe]}};
  }
  // Clock steps move to the same origin as the samples.
  for (ClockStep& step : times.clockSteps) step.atMs -= first;
  result.clockSteps = std::move(times.clockSteps);
  return result;
}
