/*
 * Draws each target temperature inside the plot's band as a dashed line across the plot and
 * restores the solid pen afterwards; with no targets, none of the pen settings change.
 */
#include "output/chart/profile_lines.h"

void DrawProfileLines(Canvas& canvas, const ChartState& state, const std::vector<TargetTemperature>& targets) {
  if (targets.empty()) return;
  canvas.SetPenWidth(1);
  canvas.SetPenStyle(PenStyle::Dash);
  canvas.SetPenColor(ProfileLineColor);
  canvas.SetBrushClear();  // the names over the plot, without a background box
  for (const TargetTemperature& target : targets) {
    if (target.celsius < state.TempMin || target.celsius > state.TempMax) continue;
    const int y = state.TemperatureY(target.celsius);
    canvas.MoveTo(ChartState::PlotLeft + 1, y);
    canvas.LineTo(state.PlotRight + 1, y);
    const std::string name = target.name + " " + std::to_string(target.celsius);
    // The name ends at the plot's right edge and sits just above its line.
    canvas.TextOut(state.PlotRight - canvas.TextWidth(name), y - canvas.TextHeight(name), name);
  }
  canvas.SetPenStyle(PenStyle::Solid);
}
