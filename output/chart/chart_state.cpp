#include "output/chart/chart_state.h"

#include <algorithm>

int ChartState::VisibleSamples() const { return std::max(1, (PlotRight - PlotLeft - 1) / TimeZoom); }

int ChartState::TemperatureY(int celsius) const {
  // Points further than this from the box are drawn (or skipped) from here instead; it keeps
  // absurd temperatures from overflowing the integer conversion and the painter's fixed point.
  constexpr double kCoordinateLimit = 1'000'000.0;
  const double pixelsPerDegree = static_cast<double>(PlotBottom - PlotTop) / (TempMax - TempMin);
  const double y = PlotBottom - 1 - (static_cast<double>(celsius) - TempMin) * pixelsPerDegree;
  return static_cast<int>(std::clamp(y, -kCoordinateLimit, kCoordinateLimit));  // truncates toward zero
}
