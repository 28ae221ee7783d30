#pragma once
// A benchmark's figure printed beside its goal, so a run of scripts/bench.sh shows at a glance
// which goals hold on this machine.
#include <cstdio>

// The figure meets its goal when it is at most `limit` (a negative figure is a failed run).
inline void PrintGoal(const char* what, double value, double limit, const char* unit) {
  std::printf("  goal %-56s %10.3f %-3s (goal <= %.3f %s)  %s\n", what, value, unit, limit, unit,
              value >= 0 && value <= limit ? "met" : "NOT MET");
  std::fflush(stdout);
}
