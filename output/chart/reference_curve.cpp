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

// Draws a polyline dashed by length along it, so that the dashes run on across its many short
// pieces (one per row or less): a pen's own dash pattern starts again at every piece, and a curve
// of one-pixel pieces then looks solid.
class DashedPath {
 public:
  explicit DashedPath(Canvas& canvas) : canvas_(canvas) {}
  void Start() {
    phase_ = 0;
    penDown_ = false;
  }
  void Piece(Point a, Point b) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    double done = 0;
    while (done < length) {
      const bool on = phase_ < ReferenceDashOn;
      const double left = (on ? ReferenceDashOn : ReferenceDashOn + ReferenceDashOff) - phase_;
      const double step = std::min(left, length - done);
      if (on) {
        const Point q{a.x + (b.x - a.x) * (done + step) / length, a.y + (b.y - a.y) * (done + step) / length};
        const int qx = static_cast<int>(std::lround(q.x)), qy = static_cast<int>(std::lround(q.y));
        // A dash that runs on from the piece before goes on from where the pen stands.
        if (!penDown_) {
          penX_ = static_cast<int>(std::lround(a.x + (b.x - a.x) * done / length));
          penY_ = static_cast<int>(std::lround(a.y + (b.y - a.y) * done / length));
          canvas_.MoveTo(penX_, penY_);
        }
        if (qx != penX_ || qy != penY_) {
          canvas_.LineTo(qx, qy);
          penX_ = qx, penY_ = qy;
        }
        penDown_ = step < left;  // the dash goes on into the next piece
      }
      done += step;
      phase_ += step;
      if (phase_ >= ReferenceDashOn + ReferenceDashOff) phase_ = 0;
    }
  }

 private:
  Canvas& canvas_;
  double phase_ = 0;
  bool penDown_ = false;  // a dash is being drawn and the pen stands at its end
  int penX_ = 0, penY_ = 0;
};
}  // namespace

void DrawReferenceCurve(Canvas& canvas, const ChartState& state, const LStorage& samples, int firstRow,
                        const std::vector<CurvePoint>& curve, const std::string& name) {
  if (curve.size() < 2) return;
  const std::vector<std::int64_t> times = RowTimes(samples);
  const double left = ChartState::PlotLeft + 1, right = state.PlotRight;
  const int top = ChartState::PlotTop, bottom = state.PlotBottom;
  const auto at = [&](const CurvePoint& p) {
    return Point{left + (RowAt(times, p.ms) - firstRow) * state.TimeZoom,
                 double(state.TemperatureY(static_cast<int>(std::lround(p.temp))))};
  };
  canvas.SetPenWidth(ReferencePenWidth);
  canvas.SetPenStyle(PenStyle::Solid);  // the dashes are drawn one by one
  canvas.SetPenColor(ReferenceCurveColor);
  DashedPath path(canvas);
  bool joined = false;  // the next piece goes on from the last one
  Point last{};
  for (std::size_t i = 1; i < curve.size(); ++i) {
    Point a = at(curve[i - 1]), b = at(curve[i]);
    const bool inBand = top <= a.y && a.y <= bottom && top <= b.y && b.y <= bottom;
    if (!inBand || b.x < left || a.x > right || b.x <= a.x) {
      joined = false;
      continue;
    }
    // The piece cut to the plot's width.
    const auto cut = [&](Point& p, double x) { p = {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    if (a.x < left) cut(a, left);
    if (b.x > right) cut(b, right);
    if (!joined || a.x != last.x || a.y != last.y) path.Start();
    path.Piece(a, b);
    joined = true;
    last = b;
  }
  if (!name.empty()) {
    // Named at the plot's top right behind a piece of its own dashes, as a legend names a curve,
    // so that it is not taken for a fourth channel.
    const std::string label = "Эталон: " + name;
    const int textX = state.PlotRight - canvas.TextWidth(label) - 4, textY = top + 2;
    const double keyY = textY + canvas.TextHeight(label) / 2;
    path.Start();
    path.Piece({textX - 4 - 2 * ReferenceDashOn - ReferenceDashOff, keyY}, {double(textX - 4), keyY});
    canvas.SetBrushClear();
    canvas.TextOut(textX, textY, label);
  }
  canvas.SetPenWidth(1);
}
