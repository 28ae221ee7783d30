#pragma once
// The temperature chart: the Tr, Ti and Te curves of the sample table over elapsed time, with a
// temperature axis and yellow grid, a time axis with "nn:ss" labels and a gray cursor line at the
// selected row. Panel1Resize recomputes the geometry, ScrollBar1's range and the time axis ends;
// PaintBox3Paint draws the whole chart from that state on every repaint.
#include <optional>
#include <string>
#include <vector>

#include "recording/cycle/lstorage.h"
#include "platform/core/canvas.h"
#include "quality/analysis/thermal_profile.h"
#include "output/chart/chart_state.h"
#include "output/chart/scroll_bar.h"
#include "quality/qc/reference_run.h"

class TemperatureChart {
 public:
  // ScrollBar1's position is the first visible row. All three are the window's and outlive this.
  TemperatureChart(ChartState& state, const LStorage& samples, ScrollBar& scrollBar1);

  // Does not repaint. Setting ScrollBar1's maximum may run its change handler, which may call
  // Panel1Resize again; the outer call then carries on at the new position.
  void Panel1Resize();

  // The reference run's curve drawn under the curves (on the cycle's clock, see reference_curve.h),
  // or none, and the name it is shown with. The window owns the curve and keeps it alive while it
  // is set.
  void SetReferenceCurve(const std::vector<CurvePoint>* curve, std::string name = {}) {
    reference_ = curve;
    referenceName_ = std::move(name);
  }

  // Draws axes, grid, the profile lines and reference curve (dashed), cursor line and curves, in that order, so no
  // mark hides a curve; the axis labels stand on faceColor, the colour the box shows behind the
  // chart. Returns Label6's left edge in Panel1's coordinates (the box starts at x = 22 there)
  // beside the cursor line, or nullopt when no row is selected and Label6 is to be hidden.
  std::optional<int> PaintBox3Paint(Canvas& canvas, Color faceColor,
                                    const std::vector<TargetTemperature>& profileLines = {}) const;
  void DrawTemperatureAxis(Canvas& canvas) const;
  void DrawTimeAxis(Canvas& canvas) const;
  std::optional<int> DrawCurves(Canvas& canvas) const;

 private:
  ChartState& state_;
  const LStorage& samples_;
  ScrollBar& scrollBar1_;
  const std::vector<CurvePoint>* reference_ = nullptr;
  std::string referenceName_;
};
