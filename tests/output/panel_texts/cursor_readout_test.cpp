/*
 * Tests the chart cursor readouts. PaintBox3MouseMove maps a mouse x to a sample row and stores it
 * in the shared state's CursorRow. RefreshReadout builds the current, selected and difference
 * temperature labels, and HeatingRateText gives the Ti rate over the stage that holds the selected
 * row. ChartFixture supplies the state, the samples, the chart and the scroll bar. Panel1Resize
 * runs before the mouse moves so that the state holds the plot bounds for the current zoom.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/output/chart/chart_fixture.h"
#include "output/panel_texts/cursor_readout.h"

namespace {

TEST(PaintBox3MouseMove, SelectsTheRowUnderTheCursorAtAnyZoom) {
  ChartFixture f;
  f.AddRows(1000);
  f.state.TimeZoom = 3;
  f.chart.Panel1Resize();
  f.bar1.SetPosition(100);
  struct Case {
    int x, row;  // -1: ignored
  };
  // x 40 to 42 give row 100 and x 43 gives 101, so the plot starts at x 40 with 3 px per row from
  // the bar position. x 727 gives 100 + (727 - 40) / 3 = 329, while 39, 728 and -5 fall outside.
  for (const Case c : {Case{40, 100}, Case{41, 100}, Case{42, 100}, Case{43, 101}, Case{39, -1}, Case{727, 329},
                       Case{728, -1}, Case{-5, -1}}) {
    SCOPED_TRACE(c.x);
    // CursorRow is reset to 7 on each pass so that an ignored move can be told apart from a new
    // selection.
    f.state.CursorRow = 7;
    const auto selection = PaintBox3MouseMove(f.state, f.samples, f.bar1.Position(), c.x);
    if (c.row < 0) {
      EXPECT_EQ(selection, std::nullopt);
      EXPECT_EQ(f.state.CursorRow, 7) << "an ignored move keeps the selection";
    } else {
      ASSERT_TRUE(selection);
      EXPECT_EQ(selection->row, c.row);
      // label6 is the selected row's time text.
      EXPECT_EQ(selection->label6, TimeText(c.row * OneSecond));
      EXPECT_EQ(f.state.CursorRow, c.row);
    }
  }
}

TEST(PaintBox3MouseMove, PointingRightOfTheLastRowChangesNothing) {
  ChartFixture f;
  f.AddRows(10, 65);
  f.chart.Panel1Resize();
  // x 45 selects row 5 and x 49 selects row 9, whose time reads 01:14. x 50 lies right of the last
  // of the 10 rows, so it gives nullopt and CursorRow stays 9.
  ASSERT_TRUE(PaintBox3MouseMove(f.state, f.samples, 0, 45));
  EXPECT_EQ(f.state.CursorRow, 5);
  EXPECT_EQ(PaintBox3MouseMove(f.state, f.samples, 0, 49)->label6, "01:14");
  EXPECT_EQ(PaintBox3MouseMove(f.state, f.samples, 0, 50), std::nullopt);
  EXPECT_EQ(f.state.CursorRow, 9);
}

TEST(PaintBox3MouseMove, TheRowAtPlotRightIsClearedByTheNextRescaleWhenRowsDoNotFit) {
  ChartFixture f;
  f.AddRows(1000);
  f.chart.Panel1Resize();
  f.bar1.SetPosition(5);
  // Pointing at PlotRight selects the row just past the visible span, 5 + VisibleSamples(). The
  // next Panel1Resize then resets CursorRow to -1.
  const auto selection = PaintBox3MouseMove(f.state, f.samples, 5, f.state.PlotRight);
  ASSERT_TRUE(selection);
  EXPECT_EQ(selection->row, 5 + f.state.VisibleSamples());
  f.chart.Panel1Resize();
  EXPECT_EQ(f.state.CursorRow, -1);
}

TEST(RefreshReadout, CurrentSelectedAndDifferenceLabels) {
  ChartFixture f;
  f.AddRow(0, 200, 215, 190);
  f.AddRow(1, -5, 20, -30);
  {
    // With the flag true, Label3 to Label5 show the last row (-5, 20, -30) and Label20 to Label24
    // show row 0. Label27 is |Ti - Tr| = 15 and Label28 is |Tr - Te| = 10 for the selected row.
    const ReadoutTexts t = RefreshReadout(f.samples, 0, true);
    EXPECT_EQ(t.Label3, "-5 °C");
    EXPECT_EQ(t.Label4, "20 °C");
    EXPECT_EQ(t.Label5, "-30 °C");
    EXPECT_EQ(t.Label20, "200 °C");
    EXPECT_EQ(t.Label22, "215 °C");
    EXPECT_EQ(t.Label24, "190 °C");
    EXPECT_EQ(t.Label27, "15 °C");
    EXPECT_EQ(t.Label28, "10 °C");
  }
  {
    // With the flag false the current labels read "x". Row 1 gives |20 - (-5)| = 25 and |-5 -
    // (-30)| = 25.
    const ReadoutTexts t = RefreshReadout(f.samples, 1, false);
    EXPECT_EQ(t.Label3, "x °C");
    EXPECT_EQ(t.Label4, "x °C");
    EXPECT_EQ(t.Label5, "x °C");
    EXPECT_EQ(t.Label27, "25 °C");
    EXPECT_EQ(t.Label28, "25 °C");
  }
  // A row of -1 or one past the end blanks the selected and difference labels but leaves the
  // current ones.
  for (int noRow : {-1, 2}) {  // none, and one the table no longer holds
    const ReadoutTexts t = RefreshReadout(f.samples, noRow, true);
    EXPECT_EQ(t.Label3, "-5 °C");
    for (const std::string* s : {&t.Label20, &t.Label22, &t.Label24, &t.Label27, &t.Label28}) EXPECT_EQ(*s, "x °C");
  }
  const ReadoutTexts extreme = [&] {
    f.AddRow(2, INT32_MIN, INT32_MAX, 0);
    return RefreshReadout(f.samples, 2, true);
  }();
  // INT32_MAX - INT32_MIN = 4294967295 and |INT32_MIN - 0| = 2147483648 both exceed int32, so the
  // differences come out whole and without a sign.
  EXPECT_EQ(extreme.Label27, "4294967295 °C");
  EXPECT_EQ(extreme.Label28, "2147483648 °C");
}

TEST(HeatingRateText, RateOfTiOverTheSelectedRowsStage) {
  ChartFixture f;
  // Ti: 20 °C at row 0, rising 2 °C per row to row 40 (100 °C), then 1.5 °C per row to row 100.
  for (int r = 0; r <= 120; ++r) f.AddRow(r, 0, r <= 40 ? 20 + 2 * r : 100 + (r - 40) * 3 / 2, 0);
  struct Case {
    const char* name;
    bool recording;
    int currentStage;
    std::array<std::int32_t, 6> stageRow;
    int row;
    const char* text;
  };
  // The rate is (Ti at the stage's end row minus Ti at its start row) * 60 / rows between them.
  // Rows 40 to 100 give (190 - 100) * 60 / 60 = 90, rows 0 to 40 give (100 - 20) * 60 / 40 = 120,
  // and rows 50 to 100 give (190 - 115) * 60 / 50 = 90. The cooling stage, rows 100 to 110, gives
  // (10 - 190) * 60 / 10 = -1080.
  const Case cases[] = {
      {"second stage", true, 1, {40, 100}, 70, "Vн = 90 °C/м"},
      {"first stage, from row 0", true, 1, {40, 100}, 30, "Vн = 120 °C/м"},
      {"the stage's own last row", true, 1, {40, 100}, 40, "Vн = 120 °C/м"},
      {"beyond every stage so far", true, 1, {40, 100}, 101, "Vн = xx °C/м"},
      {"later stages are not searched", true, 0, {40, 100}, 70, "Vн = xx °C/м"},
      {"not recording", false, 1, {40, 100}, 70, "Vн = xx °C/м"},
      {"a stage of no rows: row 0 at StageRow[0] = 0", true, 1, {0, 100}, 0, "Vн = xx °C/м"},
      {"a stage above 5 searches the six stages", true, 9, {10, 20, 30, 40, 50, 100}, 70, "Vн = 90 °C/м"},
      {"a stage above 5, beyond all six", true, 200, {10, 20, 30, 40, 50, 60}, 61, "Vн = xx °C/м"},
      {"a stage row left from an earlier, longer cycle", true, 1, {40, 5000}, 70, "Vн = xx °C/м"},
      {"a cooling stage shows a minus sign", true, 2, {40, 100, 110}, 105, "Vн = -1080 °C/м"},
  };
  // The cooling stage: Ti drops to 10 °C at row 110.
  f.samples.Row(110)[ColTi] = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeatingRateText(f.samples, c.row, c.recording, c.currentStage, c.stageRow), c.text);
  }
}

TEST(HeatingRateText, TruncatesTowardZero) {
  ChartFixture f;
  for (int r = 0; r <= 40; ++r) f.AddRow(r, 0, r == 40 ? 93 : 100, 0);
  // Only StageRow[0] = 40 is set, so stage 0 runs from row 0 to row 40, where Ti falls from 100 to
  // 93.
  const std::array<std::int32_t, 6> stageRow{40};
  EXPECT_EQ(HeatingRateText(f.samples, 30, true, 0, stageRow), "Vн = -10 °C/м");  // -7 * 60 / 40 = -10.5
}

}  // namespace
