// How a table's columns share its width: words never cut, the width always used to the pixel.
#include <gtest/gtest.h>

#include <numeric>

#include "output/table_layout/column_fit.h"

namespace {

int Total(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

TEST(FitColumns, SharesTheWidthWithoutCuttingAWord) {
  // metric, value, target, verdict: the value column's longest word (132) wider than the others'.
  const std::vector<ColumnNeed> needs = {{120, 200}, {132, 520}, {40, 150}, {70, 80}};
  struct Case {
    int available;
    std::vector<int> widths;
  } cases[] = {
      {1100, {200, 670, 150, 80}},  // every line fits: the value column takes the rest
      {950, {200, 520, 150, 80}},   // exactly the lines
      // The lines do not fit: each column has its word, and the 238 px beyond the words go in
      // proportion to what the lines still want (80 : 388 : 110 : 10 of 588); what rounding
      // leaves goes to the value column.
      {600, {152, 290, 84, 74}},
      {362, {120, 132, 40, 70}},    // exactly the words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    const ColumnFit fit = FitColumns(needs, c.available, 1);
    EXPECT_EQ(fit.widths, c.widths);
    EXPECT_EQ(Total(fit.widths), c.available);
    EXPECT_EQ(fit.minimumTotal, 362);
  }
}

TEST(FitColumns, TooNarrowForTheWordsKeepsTheWordsAndSaysHowWideItMustBe) {
  const ColumnFit fit = FitColumns({{120, 200}, {132, 520}, {40, 150}, {70, 80}}, 300, 1);
  EXPECT_EQ(fit.widths, (std::vector<int>{120, 132, 40, 70}));
  EXPECT_EQ(fit.minimumTotal, 362);
}

TEST(FitColumns, AHeaderWordWiderThanTheLinesAndNoColumns) {
  // A column whose only text is a header word wider than its cells' lines still gets the word.
  EXPECT_EQ(FitColumns({{90, 60}, {30, 400}}, 300, 0).widths, (std::vector<int>{90, 210}));
  EXPECT_TRUE(FitColumns({}, 300, 0).widths.empty());
}

}  // namespace
