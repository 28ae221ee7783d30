#pragma once
// The local calendar time of a moment, in the system's time zone.
#include <ctime>

std::tm LocalTime(std::time_t moment);
