/*
 * Tests the printed report page by drawing it onto a RecordingCanvas and checking the recorded
 * operations. The PrintedPage fixture owns a sample table, the canvas and a PrnReprt built over
 * that table. Each test fills rows, calls Draw, then picks operations out by kind and pen width,
 * because the page draws grid lines at width 1, axes and chart markers at 3, legend keys at 4 and
 * curves at 5. Expected coordinates come from the page geometry below, so a change to margins or
 * scale shows up across many tests.
 */
#include "output/chart/prnreprt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/time_text.h"
#include "platform/core/recording_canvas.h"

using ::testing::ElementsAre;
using Kind = CanvasOp::Kind;

namespace {

// A 3000 x 2000 page: L 180, R 2880, T 160, B 1900; 5.8 pixels per °C; markers of half size 6.
// The recording canvas measures 7 pixels per character, so "00:00" is 35 wide and at most
// 2700 / (35 + 30) = 41 time divisions fit.
constexpr int W = 3000, H = 2000;
// The plot area: 0 °C sits on B and 300 °C on T, which gives (1900 - 160) / 300 = 5.8 pixels per
// °C. For example, Tr at 100 °C lands at 1900 - 580 = 1320.
constexpr int L = 180, R = 2880, T = 160, B = 1900;

// One table row: its time in whole seconds and the three temperatures in °C.
struct Row {
  int seconds, tr, ti, te;
};

class PrintedPage : public ::testing::Test {
 protected:
  // Four columns: the time plus the Tr, Ti and Te values that Fill writes.
  PrintedPage() { samples.SetColumns(SampleColumnTypes, 4); }

  // Writes each row at index RowCount, after any rows already stored, so repeated calls append.
  void Fill(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      const std::int32_t r = samples.RowCount;
      samples.SetDateTime(ColTime, r, row.seconds * OneSecond);
      samples.Row(r)[ColTr] = row.tr;
      samples.Row(r)[ColTi] = row.ti;
      samples.Row(r)[ColTe] = row.te;
    }
  }
  // Row i is at second i. Tr is a saw tooth from 20 to 219 °C that repeats every 200 rows, Ti is
  // held at 25 and Te at 30, so Tr's extremes and each curve's first height are known.
  void FillRamp(int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({i, 20 + i % 200, 25, 30});
    Fill(rows);
  }
  // Draws the whole page once. The canvas keeps every recorded operation, so a test that draws
  // again clears the table and the canvas first.
  PrnReprt& Draw() {
    page.DrawPage(canvas);
    return page;
  }

  // Selecting by pen width separates the page's parts: 1 for grid lines, 3 for axes and chart
  // markers, 4 for the legend, 5 for the curves.
  std::vector<CanvasOp> Ops(Kind kind, int penWidth) const {
    std::vector<CanvasOp> ops;
    for (const CanvasOp& op : canvas.OpsOfKind(kind)) {
      if (op.penWidth == penWidth) ops.push_back(op);
    }
    return ops;
  }
  // x of the vertical grid lines of the time axis.
  std::vector<int> TimeGridX() const {
    std::vector<int> xs;
    for (const CanvasOp& op : Ops(Kind::LineTo, 1)) {
      // Only lines running from the time axis up to the plot top match; the horizontal temperature
      // grid never does.
      if (op.from.y == B && op.to.y == T) xs.push_back(op.to.x);
    }
    return xs;
  }
  const CanvasOp* Text(const std::string& text) const {
    for (const CanvasOp& op : canvas.Ops()) {
      // Returns the first match only, so a text drawn twice yields the earlier operation.
      if (op.kind == Kind::TextOut && op.text == text) return &op;
    }
    return nullptr;
  }
  // The time labels under the time axis, with their left x.
  std::vector<std::pair<std::string, int>> TimeLabels() const {
    std::vector<std::pair<std::string, int>> labels;
    for (const CanvasOp& op : canvas.OpsOfKind(Kind::TextOut)) {
      // Text drawn 10 pixels below the time axis is taken to be a time label.
      if (op.from.y == B + 10) labels.emplace_back(op.text, op.from.x);
    }
    return labels;
  }

  LStorage samples;
  RecordingCanvas canvas;
  // Declared after samples, so the table exists before the page is built over it. Both strings
  // reappear verbatim in the Header test.
  PrnReprt page{samples, "2024.03.15 14:05:09", "Плата 1", W, H};
};

// Markers are 12 x 12 boxes centred on their point, so this is the top-left corner and the
// opposite corner is at x + 6, y + 6.
CanvasPoint BoxAround(int x, int y) { return {x - 6, y - 6}; }

TEST_F(PrintedPage, TwoRowsGiveTwoDivisionsAndMarkersOnBothRows) {
  Fill({{0, 100, 90, 80}, {10, 200, 190, 180}});  // Tr at y 1320 and 740, Ti at 1378 and 798
  // With two rows the grid falls at L, at the midpoint (180 + 2880) / 2 = 1530, and at R. Each
  // label starts 17 pixels left of its line, half the 35-pixel width of "00:00".
  EXPECT_EQ(Draw().TickCount(), 2);
  EXPECT_THAT(TimeGridX(), ElementsAre(L, 1530, R));
  EXPECT_THAT(TimeLabels(), ElementsAre(std::pair{"00:00", L - 17}, std::pair{"00:05", 1530 - 17},
                                        std::pair{"00:10", R - 17}));

  // Tr is marked with circles and Ti with squares, one of each per division: here on the first row
  // at L and the last row at R.
  const auto circles = Ops(Kind::Ellipse, 3), squares = Ops(Kind::Rectangle, 3);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].from, BoxAround(L, 1320));
  EXPECT_EQ(circles[0].to, (CanvasPoint{L + 6, 1326}));
  EXPECT_EQ(circles[1].from, BoxAround(R, 740));
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_EQ(squares[0].from, BoxAround(L, 1378));
  EXPECT_EQ(squares[1].from, BoxAround(R, 798));
  EXPECT_FALSE(circles[0].brush) << "markers are hollow";
}

TEST_F(PrintedPage, DivisionsAreRowsForShortTablesAndFitTheWidthForLongOnes) {
  struct Case {
    int rows, divisions;
  } cases[] = {{5, 5}, {41, 41}, {42, 41}, {10000, 41}};
  for (const Case& c : cases) {
    samples.Clear();
    canvas.ClearOps();
    FillRamp(c.rows);
    EXPECT_EQ(Draw().TickCount(), c.divisions) << c.rows << " rows";
    EXPECT_EQ(TimeGridX().size(), static_cast<std::size_t>(c.divisions + 1)) << c.rows << " rows";
    EXPECT_EQ(Ops(Kind::Ellipse, 3).size(), static_cast<std::size_t>(c.divisions)) << c.rows;
    EXPECT_EQ(Ops(Kind::Rectangle, 3).size(), static_cast<std::size_t>(c.divisions)) << c.rows;
  }
}

TEST_F(PrintedPage, EachCurveSpansThePlotWidth) {
  // 1000 rows give each curve one move and 999 lines, so index curve * 999 + 998 is each curve's
  // last line.
  FillRamp(1000);
  Draw();
  const auto moves = Ops(Kind::MoveTo, 5), lines = Ops(Kind::LineTo, 5);
  ASSERT_EQ(moves.size(), 3u);
  ASSERT_EQ(lines.size(), 3u * 999);
  for (int curve = 0; curve < 3; ++curve) {
    EXPECT_EQ(moves[curve].to.x, L);
    EXPECT_EQ(lines[curve * 999 + 998].to.x, R);
  }
  EXPECT_EQ(moves[0].to.y, B - 116);  // Tr 20 °C
  EXPECT_EQ(moves[1].to.y, B - 145);  // Ti 25 °C
  EXPECT_EQ(moves[2].to.y, B - 174);  // Te 30 °C
}

TEST_F(PrintedPage, ALongTableIsDrawnAtThePagesResolution) {
  // 30000 rows fall across 2701 pixel columns. Allowing at most five lines per column per curve
  // shows the curves are thinned to the page's columns rather than drawn row by row.
  FillRamp(30000);  // 11 rows a pixel column
  Draw();
  const auto moves = Ops(Kind::MoveTo, 5), lines = Ops(Kind::LineTo, 5);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_LE(lines.size(), 3u * 5 * (R - L + 1));
  EXPECT_EQ(lines.back().to.x, R);
  // Tr's saw teeth (20 .. 219 °C every 200 rows) keep their full height in the columns they cross.
  int highest = B, lowest = 0;
  for (const CanvasOp& line : lines) {
    // Only the first 100 columns are scanned. Ti and Te, at 25 and 30 °C, lie between Tr's
    // extremes, so both extremes come from Tr.
    if (line.pen != colors::Black || line.to.x > L + 100) continue;
    highest = std::min(highest, line.to.y);
    lowest = std::max(lowest, line.to.y);
  }
  EXPECT_EQ(highest, B - 1271);  // 219 °C: 1900 - 1270.2, truncated
  EXPECT_EQ(lowest, B - 116);    // 20 °C
}

TEST_F(PrintedPage, OneRowIsHeldAcrossThePlotWithoutDividingByZero) {
  // A single row at 7 s: both ends of the axis read the same time, and each curve is one flat line
  // from L to R at that row's height, 1320 for Tr at 100 °C.
  Fill({{7, 100, 90, 80}});
  EXPECT_EQ(Draw().TickCount(), 1);
  EXPECT_THAT(TimeGridX(), ElementsAre(L, R));
  EXPECT_THAT(TimeLabels(), ElementsAre(std::pair{"00:07", L - 17}, std::pair{"00:07", R - 17}));
  const auto lines = Ops(Kind::LineTo, 5);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].from, (CanvasPoint{L, 1320}));
  EXPECT_EQ(lines[0].to, (CanvasPoint{R, 1320}));
  ASSERT_EQ(Ops(Kind::Ellipse, 3).size(), 1u);
  EXPECT_EQ(Ops(Kind::Ellipse, 3)[0].from, BoxAround(L, 1320));
}

TEST_F(PrintedPage, ValuesOffTheScaleAreDrawnUnclipped) {
  // 400 °C maps to 2320 pixels above B and −20 °C to 116 pixels below it. Te's INT_MAX and INT_MIN
  // show y is held at ∓2^24 instead of overflowing.
  Fill({{0, 400, -20, INT_MAX}, {1, 400, -20, INT_MIN}});
  Draw();
  const auto moves = Ops(Kind::MoveTo, 5), lines = Ops(Kind::LineTo, 5);
  EXPECT_EQ(moves[0].to.y, B - 2320);  // above the plot area
  EXPECT_EQ(moves[1].to.y, B + 116);   // below the time axis
  EXPECT_EQ(moves[2].to.y, -(1 << 24));  // far off the page, still a valid coordinate
  EXPECT_EQ(lines[2].to.y, 1 << 24);
}

TEST_F(PrintedPage, TemperatureAxis) {
  FillRamp(3);
  Draw();
  const CanvasOp* caption = Text("T,°C");
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->from, (CanvasPoint{105, 100}));
  EXPECT_EQ(caption->brush, colors::White) << "texts before the curves have a background";

  const auto axes = Ops(Kind::LineTo, 3);
  ASSERT_GE(axes.size(), 2u);
  // The axes use pen width 3. The vertical axis runs from B up past T to y 60; the horizontal one
  // ends 60 pixels beyond R, at 2940.
  EXPECT_EQ(axes[0].from, (CanvasPoint{L, B}));
  EXPECT_EQ(axes[0].to, (CanvasPoint{L, 60}));
  EXPECT_EQ(axes[1].from, (CanvasPoint{L, B}));
  EXPECT_EQ(axes[1].to, (CanvasPoint{2940, B}));

  // Labels right-aligned left of the axis, centred on their grid lines every 15 °C.
  struct Label {
    const char* text;
    CanvasPoint at;
  } labels[] = {{"0", {159, B - 7}}, {"15", {152, 1813 - 7}}, {"300", {145, T - 7}}};
  for (const Label& label : labels) {
    const CanvasOp* op = Text(label.text);
    ASSERT_TRUE(op) << label.text;
    EXPECT_EQ(op->from, label.at) << label.text;
  }
  int gridLines = 0;
  for (const CanvasOp& op : Ops(Kind::LineTo, 1)) gridLines += op.from.x == L && op.to.x == R;
  // 300 / 15 = 20 intervals give 21 full-width grid lines, counting both 0 and 300 °C.
  EXPECT_EQ(gridLines, 21);

  const CanvasOp* timeCaption = Text("t, м:c");
  ASSERT_TRUE(timeCaption);
  EXPECT_EQ(timeCaption->from, (CanvasPoint{2895, 1860}));
}

TEST_F(PrintedPage, Header) {
  FillRamp(3);
  Draw();
  struct Expected {
    std::string text;
    CanvasPoint at;
    int fontSize;
    bool bold;
  } texts[] = {
      {"ЛОРН 2.1M", {600, 10}, 11, true},
      {"Отчет за:  2024.03.15 14:05:09", {600, 50}, 11, true},
      {"Расчетная температура", {1800, 8}, 9, false},
      {"Внутренная температура", {1800, 40}, 9, false},
      {"Внешная температура", {1800, 72}, 9, false},
      {"Плата 1", {300, 110}, 10, false},
  };
  for (const Expected& e : texts) {
    const CanvasOp* op = Text(e.text);
    ASSERT_TRUE(op) << e.text;
    EXPECT_EQ(op->from, e.at) << e.text;
    EXPECT_EQ(op->fontSize, e.fontSize) << e.text;
    EXPECT_EQ(op->bold, e.bold) << e.text;
    EXPECT_FALSE(op->brush) << e.text << ": texts after the curves have no background";
  }
  EXPECT_EQ(canvas.FontSize(), 9) << "the font is left as it was found";

  // The three legend keys are 150-pixel lines at width 4, 32 pixels apart. The first two carry two
  // markers each, 60 pixels apart (circles for Tr, squares for Ti); the third carries none.
  const auto legendLines = Ops(Kind::LineTo, 4);
  ASSERT_EQ(legendLines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const int y = std::array{26, 58, 90}[i];
    EXPECT_EQ(legendLines[i].from, (CanvasPoint{2190, y}));
    EXPECT_EQ(legendLines[i].to, (CanvasPoint{2340, y}));
  }
  const auto circles = Ops(Kind::Ellipse, 4), squares = Ops(Kind::Rectangle, 4);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].from, BoxAround(2220, 26));
  EXPECT_EQ(circles[1].from, BoxAround(2280, 26));
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_EQ(squares[0].from, BoxAround(2250, 58));
  EXPECT_EQ(squares[1].from, BoxAround(2310, 58));
}

TEST_F(PrintedPage, AllInBlack) {
  // A different pen colour is set first, so a page that relied on the incoming pen would fail this
  // test.
  canvas.SetPenColor(colors::Fuchsia);
  FillRamp(3);
  Draw();
  for (const CanvasOp& op : canvas.Ops()) EXPECT_EQ(op.pen, colors::Black);
}

}  // namespace
