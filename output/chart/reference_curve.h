#pragma once
// The reference run's curve ("Эталон") drawn dashed across the chart, under the measured curves, so
// a cycle can be watched against the run it should repeat. The chart's time axis is the sample
// table's rows: a reference time falls between the rows whose times surround it, and before the
// first row or after the last one (the cycle still to come) it goes on at the table's mean interval
// (1 s with fewer than two rows).
#include <string>
#include <vector>

#include "output/chart/chart_state.h"
#include "recording/cycle/lstorage.h"
#include "platform/core/canvas.h"
#include "quality/qc/reference_run.h"

inline constexpr Color ReferenceCurveColor{255, 128, 0};
inline constexpr int ReferencePenWidth = 2;
// Pixels of a dash and of the gap after it, measured along the curve.
inline constexpr double ReferenceDashOn = 8, ReferenceDashOff = 5;

// curve: on the cycle's clock (ms since the table's first row, the alignment's shift applied).
// Pieces outside the plot's temperature band are left out, as the curves leave theirs. name: the
// reference's, written "Эталон: <name>" at the plot's top right in the curve's colour (none when
// empty). The pen is one pixel wide again afterwards.
void DrawReferenceCurve(Canvas& canvas, const ChartState& state, const LStorage& samples, int firstRow,
                        const std::vector<CurvePoint>& curve, const std::string& name = {});
