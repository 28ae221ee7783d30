#pragma once
// A polyline through many points, drawn at the resolution of the canvas's device: of the points
// that fall into one pixel column it draws only those that shape the picture there (the first,
// the lowest and highest, and the last two), so a curve of a million rows costs a few lines per
// column yet covers exactly the pixels the full polyline covers.
#include <cstddef>

#include "platform/core/canvas.h"

class ColumnPolyline {
 public:
  explicit ColumnPolyline(Canvas& canvas) : canvas_(canvas) {}
  ColumnPolyline(const ColumnPolyline&) = delete;
  ColumnPolyline& operator=(const ColumnPolyline&) = delete;

  // The next point; x never decreases from one point to the next. The first point moves the pen,
  // each later one draws a line to it (as the canvas's LineTo does).
  void Add(int x, int y);
  // Draws what the last column still holds; the pen ends at the last point.
  void Finish();

 private:
  struct Point {
    std::size_t index = 0;  // order of arrival
    int y = 0;
  };
  void FlushColumn();

  Canvas& canvas_;
  bool started_ = false;  // a point has been drawn: the next one draws a line
  bool open_ = false;     // the column holds points not yet drawn
  std::size_t count_ = 0;
  int x_ = 0;
  Point first_, lowest_, highest_, beforeLast_, last_;
};
