#include "output/export/chart_image.h"

#include <gtest/gtest.h>

#include <QImage>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/time_text.h"
#include "platform/core/canvas.h"
#include "platform/core/recording_canvas.h"
#include "output/chart/chart_state.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

// Three curves kept apart in bands of their own (Tr 200..239, Ti 120..149, Te 50..56 °C),
// level for ten rows at a time, so a row in the middle of a step is a flat segment's first pixel.
int TrAt(int r) { return 200 + r / 10 % 40; }
int TiAt(int r) { return 120 + r / 10 % 30; }
int TeAt(int r) { return 50 + r / 10 % 7; }

void Fill(LStorage& samples, int rows) {
  samples.SetColumns(SampleColumnTypes, 4);
  for (int r = 0; r < rows; ++r) {
    samples.SetDateTime(ColTime, r, r * OneSecond);
    samples.Row(r)[ColTr] = TrAt(r);
    samples.Row(r)[ColTi] = TiAt(r);
    samples.Row(r)[ColTe] = TeAt(r);
  }
}

QColor Qt(Color c) { return QColor(c.r, c.g, c.b); }

// Where the image puts row r (shown from firstRow) and a temperature: as the window's chart does,
// under the image's heading.
struct Geometry {
  const ChartView& view;
  int X(int r) const { return 39 + 1 + (r - view.firstRow) * view.timeZoom; }
  int Y(int celsius) const {
    const int bottom = view.height - 25;
    const double k = static_cast<double>(bottom - 25) / (view.tempMax - view.tempMin);
    return ChartHeadingHeight + static_cast<int>(bottom - 1 - (celsius - view.tempMin) * k);  // under the heading
  }
};

// The curves' colours at known rows of the decoded PNG.
void ExpectCurvesAt(const QImage& image, const ChartView& view, std::initializer_list<int> rows) {
  const Geometry g{view};
  for (const int r : rows) {
    EXPECT_EQ(image.pixelColor(g.X(r), g.Y(TrAt(r))), Qt(colors::Fuchsia)) << "Tr at row " << r;
    EXPECT_EQ(image.pixelColor(g.X(r), g.Y(TiAt(r))), Qt(colors::Black)) << "Ti at row " << r;
    EXPECT_EQ(image.pixelColor(g.X(r), g.Y(TeAt(r))), Qt(colors::Green)) << "Te at row " << r;
  }
}

class ChartImage : public ::testing::Test {
 protected:
  QImage SavedAndDecoded(const ChartView& view) {
    const std::string path = (dir.Path() / "chart.png").string();
    EXPECT_EQ(SaveChartPng(samples, view, "2024.03.15 14:05:09", path), std::nullopt);
    QImage image(QString::fromStdString(path), "PNG");
    EXPECT_EQ(image.size(), QSize(view.width, ChartHeadingHeight + view.height));
    return image;
  }
  LStorage samples;
  TempReportDir dir;
};

TEST_F(ChartImage, AShortCycleSpreadsOverTheDesignSize) {
  Fill(samples, 100);
  const ChartView view = WholeCycleView(100);
  EXPECT_EQ(view.width, 752);
  EXPECT_EQ(view.timeZoom, 6);
  EXPECT_EQ(RowsShown(view, 100), 100);
  const QImage image = SavedAndDecoded(view);
  ExpectCurvesAt(image, view, {5, 35, 95});
  EXPECT_EQ(image.pixelColor(Geometry{view}.X(99) + 10, Geometry{view}.Y(TrAt(99))), Qt(colors::BtnFace))
      << "nothing after the last row";
}

TEST_F(ChartImage, ALongCycleWidensTheImageToShowEveryRow) {
  Fill(samples, 3000);
  const ChartView view = WholeCycleView(3000);
  EXPECT_EQ(view.timeZoom, 1);
  EXPECT_EQ(view.width, 3000 + 65);
  EXPECT_EQ(RowsShown(view, 3000), 3000);
  ExpectCurvesAt(SavedAndDecoded(view), view, {5, 1505, 2995});

  const ChartView huge = WholeCycleView(100000);
  EXPECT_EQ(huge.width, MaxChartWidth);
  EXPECT_EQ(RowsShown(huge, 100000), MaxChartWidth - 64);
}

TEST_F(ChartImage, TheWindowsViewScrolledAndZoomed) {
  Fill(samples, 1000);
  const ChartView view{752, 403, 0, 290, 3, 400};
  EXPECT_EQ(RowsShown(view, 1000), (752 - 64) / 3);
  ExpectCurvesAt(SavedAndDecoded(view), view, {425, 465, 485});
}

// The image says on its own what it shows: the report's start over the chart and a legend of the
// three curves in their colours.
TEST_F(ChartImage, TheHeadingNamesTheReportAndItsCurves) {
  RecordingCanvas canvas;
  DrawChartHeading(canvas, 752, "2024.03.15 14:05:09");
  std::vector<std::string> texts;
  for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::TextOut)) {
    texts.push_back(op.text);
    EXPECT_LT(op.from.y + 14, ChartHeadingHeight + 1) << op.text;
    EXPECT_LE(op.from.x + canvas.TextWidth(op.text), 752) << op.text;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Отчет за:  2024.03.15 14:05:09", "Tr — расчетная", "Ti — внутренняя",
                                             "Te — внешняя"}));
  std::vector<Color> keys;
  for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::LineTo)) keys.push_back(op.pen);
  EXPECT_EQ(keys, (std::vector<Color>{CurveColors[0], CurveColors[1], CurveColors[2]}));

  Fill(samples, 100);
  const QImage image = SavedAndDecoded(WholeCycleView(100));
  int fuchsia = 0;
  for (int x = 0; x < image.width(); ++x) fuchsia += image.pixelColor(x, ChartHeadingHeight / 2) == Qt(colors::Fuchsia);
  EXPECT_GE(fuchsia, 20) << "Tr's key in the heading";
}

TEST_F(ChartImage, AnUnwritablePathFails) {
  Fill(samples, 2);
  EXPECT_EQ(SaveChartPng(samples, WholeCycleView(2), "", (dir.Path() / "missing" / "c.png").string()), "нет такой папки");
}

}  // namespace
