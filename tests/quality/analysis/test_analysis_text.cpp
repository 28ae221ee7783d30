/*
 * Tests the text layer over the cycle analysis: the rows built for a standard reflow cycle, the
 * overall verdict texts, the number and duration formats, and report times. Cycles come from the
 * synthetic curves, so every expected value follows from the curve's construction. For example,
 * 240 °C is the peak and 57.25 s is the time above 217.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "quality/analysis/analysis_text.h"
#include "synthetic_curves.h"

namespace {

// Finds a row by its metric label, or returns null when no row has it.
const AnalysisRow* Find(const std::vector<AnalysisRow>& rows, const std::string& metric) {
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const AnalysisRow& r) { return r.metric == metric; });
  return it == rows.end() ? nullptr : &*it;
}

TEST(AnalysisText, RowsOfAStandardCycle) {
  // Tп is 217 with a 60 s hold, but the curve stays above 217 for only 57.25 s. The time row
  // therefore fails, and with it the overall text.
  CycleData cycle = CycleOf(SampleCurve(ReflowCorners, IrregularTimes(260)), StandardProfile(150, 60, 217, 60));
  // Stage 1 begins at 65 s and lasts until the curve ends at 260 s. That is 195 s, shown as
  // 0:03:15.
  cycle.stageChanges = {{0, 0}, {65000, 1}};
  const CycleAnalysis a = AnalyseCycle(cycle, {});
  const std::vector<AnalysisRow> rows = AnalysisRows(a);
  EXPECT_EQ(rows.front(), (AnalysisRow{"Профиль", "Стандартный: Ta = 150 °C, ta = 60 c, Tп = 217 °C, tп = 60 c, To = 50 °C", {}, {}}));
  EXPECT_EQ(*Find(rows, "Пик Tr не ниже Tп"), (AnalysisRow{"Пик Tr не ниже Tп", "240 °C", "≥ 217 °C", Verdict::Pass}));
  EXPECT_EQ(*Find(rows, "Время Tr выше Tп"), (AnalysisRow{"Время Tr выше Tп", "57,3 с", "≥ 60 с", Verdict::Fail}));
  EXPECT_EQ(*Find(rows, "Скорость охлаждения Tr"), (AnalysisRow{"Скорость охлаждения Tr", "4 °C/с", "≤ 6 °C/с", Verdict::Pass}));
  EXPECT_EQ(Find(rows, "Длительность цикла")->value, "0:04:20");
  // Ti is sampled 10 °C below Tr, so its peak is 240 − 10.
  EXPECT_EQ(Find(rows, "Ti: пик")->value, "230 °C");
  EXPECT_EQ(Find(rows, "Tr: время до пика")->value, "0:02:50");
  EXPECT_EQ(Find(rows, "Стадия 1")->value, "0:03:15");
  EXPECT_EQ(Find(rows, "Интервалы без кадров")->value, "нет");
  EXPECT_EQ(OverallVerdictText(a), "Не соответствует профилю");
}

TEST(AnalysisText, OverallTextsWithoutProfileOrData) {
  EXPECT_EQ(OverallVerdictText(AnalyseCycle(CycleOf(SampleCurve(ReflowCorners, EvenTimes(260))), {})),
            "Соответствие профилю оценить нельзя: профиль не получен");
  EXPECT_EQ(OverallVerdictText(AnalyseCycle(CycleData{}, {})), "Нет данных цикла");
  EXPECT_EQ(AnalysisRows(AnalyseCycle(CycleData{}, {})).size(), 1u);  // the profile line alone
  const CycleAnalysis ok = AnalyseCycle(CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile()), {});
  EXPECT_EQ(OverallVerdictText(ok), "Соответствует профилю");
}

TEST(AnalysisText, NumbersAndDurations) {
  // Values are rounded to one decimal and trailing zeros are dropped. Results that round to zero
  // lose their sign, so -0.04 reads as "0".
  const std::pair<double, const char*> numbers[] = {{4, "4"}, {57.25, "57,3"}, {0.04, "0"}, {-0.04, "0"}, {2.5, "2,5"}, {-3.2, "−3,2"}};
  for (const auto& [v, text] : numbers) EXPECT_EQ(NumberText(v), text) << v;
  // Fixed decimals: the comma, a true minus, halves away from zero, no "−0,00".
  const std::tuple<double, int, const char*> fixed[] = {
      {202.6, 2, "202,60"}, {-0.274, 2, "−0,27"}, {-0.004, 2, "0,00"}, {8.256, 2, "8,26"}, {8.256, 1, "8,3"}, {3, 0, "3"}};
  for (const auto& [v, decimals, text] : fixed) EXPECT_EQ(DecimalText(v, decimals), text) << v;
  // 4100.4 s rounds to 4100 s, which is 1 h 8 min 20 s. Hours are not wrapped into days, as the
  // 86400 case shows.
  EXPECT_EQ(DurationText(4100.4), "1:08:20");
  EXPECT_EQ(DurationText(86400), "24:00:00");
  EXPECT_EQ(DurationText(59.6), "0:01:00");
}

TEST(AnalysisText, ReportTimesInTheProgramsOneForm) {
  EXPECT_EQ(ReportTimeText("2026.12.13 23.33.00"), "2026.12.13 23:33:00");
  EXPECT_EQ(ReportTimeText("2026.12.13 23.33.00 (2)"), "2026.12.13 23:33:00 (2)");
  EXPECT_EQ(ReportTimeText("2026.12.13 23:33:00"), "2026.12.13 23:33:00");  // already so
  EXPECT_EQ(ReportTimeText("отчет"), "отчет");
}

}  // namespace
