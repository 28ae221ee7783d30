#pragma once
// The thermal profile's target temperatures drawn across the chart's plot as thin dashed blue
// lines, each named at its right end ("Tп 217"). Off by default; the chart draws them under its
// curves when the user asks for them, so they never hide a measured value.
#include <vector>

#include "quality/analysis/thermal_profile.h"
#include "platform/core/canvas.h"
#include "output/chart/chart_state.h"

inline constexpr Color ProfileLineColor{0, 0, 255};

// Targets outside the plot's temperature band are left out. The pen is solid again afterwards.
void DrawProfileLines(Canvas& canvas, const ChartState& state, const std::vector<TargetTemperature>& targets);
