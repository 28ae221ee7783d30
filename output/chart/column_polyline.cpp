#include "output/chart/column_polyline.h"

#include <algorithm>
#include <array>

void ColumnPolyline::Add(int x, int y) {
  if (open_ && x != x_) FlushColumn();
  const Point point{count_++, y};
  if (!open_) {
    open_ = true;
    x_ = x;
    first_ = lowest_ = highest_ = beforeLast_ = last_ = point;
    return;
  }
  // The first occurrence of each extreme: the path before the last point then spans them all.
  if (y < lowest_.y) lowest_ = point;
  if (y > highest_.y) highest_ = point;
  beforeLast_ = last_;
  last_ = point;
}

void ColumnPolyline::Finish() {
  if (open_) FlushColumn();
}

void ColumnPolyline::FlushColumn() {
  // Within one column the full polyline covers the span from its lowest to its highest point,
  // and its last line into the last point decides whether that point's own pixel is covered:
  // these five points in their order of arrival cover the same pixels.
  std::array<Point, 5> points{first_, lowest_, highest_, beforeLast_, last_};
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.index < b.index; });
  std::size_t previous = points.front().index;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && points[i].index == previous) continue;
    previous = points[i].index;
    if (started_) {
      canvas_.LineTo(x_, points[i].y);
    } else {
      canvas_.MoveTo(x_, points[i].y);
      started_ = true;
    }
  }
  open_ = false;
}
