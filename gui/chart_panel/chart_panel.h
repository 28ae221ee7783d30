#pragma once
// The chart as a window shows it: PaintBox3 with the temperature chart, the axis captions Label1
// and Label2, Label6 with the selected row's time beside the cursor line, the zoom buttons
// SpeedButton4..7 and the scroll bars ScrollBar1 (time) and ScrollBar2 (temperature), laid out in
// a panel of the window's design size (792 x 439) and anchored to its edges. The chart logic is
// the chart library's; this wires its controls to it.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "quality/analysis/thermal_profile.h"
#include "output/chart/chart_navigation.h"
#include "output/chart/chart_state.h"
#include "output/chart/chart_view.h"
#include "output/chart/temperature_chart.h"
#include "gui/chart_panel/qt_scroll_bar.h"
#include "recording/cycle/lstorage.h"
#include "output/panel_texts/cursor_readout.h"

class PaintBox;
class QLabel;
class QPainter;
class QScrollBar;
class QToolButton;
class QWidget;

class TemperatureChartPanel : public QObject {
 public:
  // Builds the controls in panel. The state and the table are the window's and outlive this.
  TemperatureChartPanel(QWidget* panel, ChartState& state, const LStorage& samples);
  ~TemperatureChartPanel() override;

  PaintBox* PaintBox3 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label6 = nullptr;
  QToolButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr,
              *SpeedButton7 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr;

  // The profile's target temperatures drawn under the curves; none when empty.
  std::function<std::vector<TargetTemperature>()> profileLines;
  // A mouse move over the chart selected a row (the cursor line and Label6 follow already).
  std::function<void(const RowSelection&)> onRowSelected;

  // A reference run's curve drawn dashed under the curves and named "Эталон: <name>", or none; it
  // must outlive its use here.
  void SetReferenceCurve(const std::vector<CurvePoint>* curve, const std::string& name = {});
  void Resize();          // the geometry and ScrollBar1's range after the box or the table changed
  void FollowNewest();    // a row was appended: the chart shows the newest rows
  void ShowFromStart();   // a table was loaded: no row selected, the geometry made anew
  void Repaint();
  ChartView View() const;  // what the chart shows now, for an image of it

 private:
  void Build(QWidget* panel);
  void Paint(QPainter& painter);
  void MouseMove(int x);

  ChartState& state_;
  const LStorage& samples_;
  std::unique_ptr<QtScrollBar> scrollBar1_, scrollBar2_;
  std::unique_ptr<TemperatureChart> chart_;
  std::unique_ptr<ChartNavigation> navigation_;
};
