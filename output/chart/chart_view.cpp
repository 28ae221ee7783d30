#include "output/chart/chart_view.h"

#include <algorithm>

#include "output/chart/chart_state.h"
#include "output/chart/scroll_bar.h"
#include "output/chart/temperature_chart.h"
#include "recording/cycle/lstorage.h"

namespace {

ChartState StateOf(const ChartView& view) {
  ChartState state;
  state.BoxWidth = view.width;
  state.BoxHeight = view.height;
  state.TempMin = view.tempMin;
  state.TempMax = view.tempMax;
  state.TimeZoom = std::clamp(view.timeZoom, 1, 10);
  return state;
}

// The window's captions beside the chart, at their places relative to the chart's box: "T,°C"
// at its top left, "t, м:c" above the right end of the time axis.
void DrawCaptions(Canvas& canvas, const ChartView& view) {
  canvas.TextOut(7, 1, "T,°C");
  canvas.TextOut(view.width - 39, view.height - 42, "t, м:c");
}

}  // namespace

ChartView WholeCycleView(int rowCount) {
  ChartView view;
  // Every row fits when (width - 25) - PlotLeft - 1 >= rows x zoom: a short cycle is spread at
  // up to 10 pixels a sample over the design width, a long one widens the image.
  const int margins = 25 + ChartState::PlotLeft + 1;
  const int rows = std::max(rowCount, 1);
  view.timeZoom = std::clamp((view.width - margins) / rows, 1, 10);
  view.width = std::clamp(rows * view.timeZoom + margins, view.width, MaxChartWidth);
  return view;
}

int RowsShown(const ChartView& view, int rowCount) {
  const ChartState state = StateOf(view);
  const int drawable = (view.width - 25 - ChartState::PlotLeft) / state.TimeZoom;
  return std::clamp(std::min(rowCount - view.firstRow, drawable), 0, rowCount);
}

void DrawChartView(Canvas& canvas, const LStorage& samples, const ChartView& view, Color faceColor) {
  ChartState state = StateOf(view);
  ScrollBarModel scrollBar;
  TemperatureChart chart(state, samples, scrollBar);
  chart.Panel1Resize();
  scrollBar.SetPosition(view.firstRow);
  chart.Panel1Resize();  // the time axis follows the position

  canvas.SetBrushColor(faceColor);
  DrawCaptions(canvas, view);
  chart.PaintBox3Paint(canvas, faceColor);
}

void DrawChartHeading(Canvas& canvas, int width, const std::string& cycleStamp) {
  static constexpr const char* Names[] = {"Tr — расчетная", "Ti — внутренняя", "Te — внешняя"};
  canvas.SetBrushClear();
  canvas.SetPenWidth(1);
  canvas.SetPenStyle(PenStyle::Solid);
  const std::string title = "Отчет за:  " + cycleStamp;
  const int textY = (ChartHeadingHeight - canvas.TextHeight(title)) / 2;
  canvas.SetFontBold(true);
  canvas.TextOut(7, textY, title);
  canvas.SetFontBold(false);
  constexpr int Key = 24, Gap = 6, Space = 16;
  int x = width - 8;
  for (int c = 2; c >= 0; --c) x -= Key + Gap + canvas.TextWidth(Names[c]) + (c < 2 ? Space : 0);
  canvas.SetPenWidth(2);
  for (int c = 0; c < 3; ++c) {
    const int y = ChartHeadingHeight / 2;
    canvas.SetPenColor(CurveColors[c]);
    canvas.MoveTo(x, y);
    canvas.LineTo(x + Key, y);
    x += Key + Gap;
    canvas.TextOut(x, textY, Names[c]);
    x += canvas.TextWidth(Names[c]) + Space;
  }
  canvas.SetPenWidth(1);
  canvas.SetPenColor(colors::Black);
}
