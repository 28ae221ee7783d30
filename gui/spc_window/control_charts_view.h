#pragma once
// ControlChartsView: the I and MR charts of a model drawn by the chart library on the widget; the
// point under the mouse and a click on one are handed to the window.
#include <QWidget>
#include <functional>
#include <optional>

#include "archive/spc/spc_chart_model.h"

class ControlChartsView : public QWidget {
 public:
  explicit ControlChartsView(QWidget* parent = nullptr);

  // The model must outlive the view or the next call.
  void SetModel(const SpcChartModel* model);
  // The layout of the charts at the widget's current size.
  ControlChartsLayout Layout() const;

  // Called with the index into the model's individuals under the mouse (nullopt: none).
  std::function<void(std::optional<std::size_t>)> onHover;
  std::function<void(std::size_t)> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::optional<std::size_t> PointAt(QPoint at) const;
  const SpcChartModel* model_ = nullptr;
};
