/*
 * Converts a moment to local calendar time through localtime_s, which fills a caller's struct
 * instead of shared storage.
 */
#include "platform/core/local_time.h"

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}
