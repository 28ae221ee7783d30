#include "output/chart/reference_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr double MsPerDay = 86'400'000.0;
constexpr std::int64_t HourMs = 3'600'000;

// Milliseconds since the first row, continuous: a report's "nn:ss" starts again every hour.
std::vector<std::int64_t> RowTimes(const LStorage& samples) {
  std::vector<std::int64_t> times;
  times.reserve(samples.RowCount);
  const double first = samples.RowCount > 0 ? samples.GetDateTime(ColTime, 0) : 0;
  for (std::int32_t r = 0; r < samples.RowCount; ++r) {
    std::int64_t t = std::llround((samples.GetDateTime(ColTime, r) - first) * MsPerDay);
    if (!times.empty() && t < times.back()) t += (times.back() - t + HourMs - 1) / HourMs * HourMs;
    times.push_back(t);
  }
  return times;
}

// The fractional row at which a time of the cycle's clock lies.
double RowAt(const std::vector<std::int64_t>& times, std::int64_t ms) {
  const double interval =
      times.size() >= 2 && times.back() > times.front() ? double(times.back() - times.front()) / double(times.size() - 1) : 1000.0;
  if (times.empty()) return ms / interval;
  if (ms <= times.front()) return (ms - times.front()) / interval;
  if (ms >= times.back()) return double(times.size() - 1) + (ms - times.back()) / interval;
  const auto after = std::upper_bound(times.begin(), times.end(), ms);
  const std::size_t j = static_cast<std::size_t>(after - times.begin()) - 1;
  return double(j) + double(ms - times[j]) / double(times[j + 1] - times[j]);
}

struct Point {
  double x, y;
};
}  // namespace

void DrawReferenceCurve(Canvas& canvas, const ChartState& state, const LStorage& samples, int firstRow,
                        const std::vector<CurvePoint>& curve) {
  if (curve.size() < 2) return;
  const std::vector<std::int64_t> times = RowTimes(samples);
  const double left = ChartState::PlotLeft + 1, right = state.PlotRight;
  const int top = ChartState::PlotTop, bottom = state.PlotBottom;
  const auto at = [&](const CurvePoint& p) {
    return Point{left + (RowAt(times, p.ms) - firstRow) * state.TimeZoom,
                 double(state.TemperatureY(static_cast<int>(std::lround(p.temp))))};
  };
  canvas.SetPenWidth(1);
  canvas.SetPenStyle(PenStyle::Dash);
  canvas.SetPenColor(ReferenceCurveColor);
  bool penAtStart = false;  // the pen stands where the next piece starts
  int lastX = 0, lastY = 0;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    Point a = at(curve[i - 1]), b = at(curve[i]);
    const bool inBand = top <= a.y && a.y <= bottom && top <= b.y && b.y <= bottom;
    if (!inBand || b.x < left || a.x > right || b.x <= a.x) {
      penAtStart = false;
      continue;
    }
    // The piece cut to the plot's width.
    const auto cut = [&](Point& p, double x) { p = {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    if (a.x < left) cut(a, left);
    if (b.x > right) cut(b, right);
    const int ax = static_cast<int>(std::lround(a.x)), ay = static_cast<int>(std::lround(a.y));
    const int bx = static_cast<int>(std::lround(b.x)), by = static_cast<int>(std::lround(b.y));
    if (!penAtStart || ax != lastX || ay != lastY) canvas.MoveTo(ax, ay);
    if (bx != ax || by != ay) canvas.LineTo(bx, by);
    penAtStart = true;
    lastX = bx, lastY = by;
  }
  canvas.SetPenStyle(PenStyle::Solid);
}
