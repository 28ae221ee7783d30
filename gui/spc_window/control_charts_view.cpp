#include "gui/spc_window/control_charts_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/painter_canvas.h"

ControlChartsView::ControlChartsView(QWidget* parent) : QWidget(parent) {
  // Without tracking, mouseMoveEvent arrives only while a button is held, and hover would not
  // work.
  setMouseTracking(true);
  setMinimumSize(480, 320);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

void ControlChartsView::SetModel(const SpcChartModel* model) {
  model_ = model;
  update();
}

// Dereferences the model, so SetModel must have been given a non-null model first.
ControlChartsLayout ControlChartsView::Layout() const {
  return LayOutControlCharts(IndividualsPanel(*model_), RangesPanel(*model_), width(), height());
}

void ControlChartsView::paintEvent(QPaintEvent*) {
  if (!model_) return;
  QPainter painter(this);
  PainterCanvas canvas(painter);
  canvas.SetBrushClear();
  DrawControlCharts(canvas, Layout(), IndividualsPanel(*model_), RangesPanel(*model_));
}

std::optional<std::size_t> ControlChartsView::PointAt(QPoint at) const {
  if (!model_) return std::nullopt;
  const std::optional<std::size_t> position = Layout().PositionAt(at.x(), at.y());
  // A position the layout reports past the last individual counts as no point.
  if (!position || *position >= model_->individuals.size()) return std::nullopt;
  return position;
}

void ControlChartsView::mouseMoveEvent(QMouseEvent* event) {
  if (onHover) onHover(PointAt(event->position().toPoint()));
}

void ControlChartsView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const auto point = PointAt(event->position().toPoint()); point && onClick) onClick(*point);
}

void ControlChartsView::leaveEvent(QEvent*) {
  if (onHover) onHover(std::nullopt);
}
