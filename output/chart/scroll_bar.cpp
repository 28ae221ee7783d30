/*
 * Both setters go through MoveTo, which clamps and notifies only on an actual change.
 */
#include "output/chart/scroll_bar.h"

#include <algorithm>

void ScrollBarModel::SetMax(int max) {
  max_ = std::max(max, 0);
  // A smaller maximum may pull the position down.
  MoveTo(position_);
}

void ScrollBarModel::SetPosition(int position) { MoveTo(position); }

void ScrollBarModel::MoveTo(int position) {
  const int clamped = std::clamp(position, 0, max_);
  if (clamped == position_) return;
  position_ = clamped;
  if (OnChange) OnChange();
}
