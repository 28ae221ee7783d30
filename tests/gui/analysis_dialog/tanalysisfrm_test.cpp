#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTableWidget>

#include "quality/analysis/analysis_text.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "quality/qc/process_metrics.h"
#include "tests/quality/analysis/synthetic_curves.h"
#include "tests/readable_table.h"

namespace {

TEST(TAnalysisFrm, VerdictBandAndTableForEachOutcome) {
  const std::vector<CycleSample> samples = SampleCurve(ReflowCorners, EvenTimes(260));
  struct Case {
    std::optional<ThermalProfile> profile;
    Verdict verdict;
    const char* text;
  } cases[] = {
      {StandardProfile(), Verdict::Pass, "Соответствует профилю"},
      {StandardProfile(150, 60, 250), Verdict::Fail, "Не соответствует профилю"},
      {std::nullopt, Verdict::Unknown, "Соответствие профилю оценить нельзя: профиль не получен"},
  };
  TAnalysisFrm frm(nullptr);
  for (const Case& c : cases) {
    const CycleAnalysis a = AnalyseCycle(CycleOf(samples, c.profile), {});
    frm.ShowAnalysis(QStringLiteral("Отчет 2024.03.15 14:05:09"), a);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(frm.VerdictLabel->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(frm.VerdictLabel->palette().color(QPalette::Window), VerdictColors(c.verdict).first);
    EXPECT_EQ(frm.VerdictLabel->palette().color(QPalette::WindowText), VerdictColors(c.verdict).second);
    EXPECT_EQ(frm.SubjectLabel->text(), QStringLiteral("Отчет 2024.03.15 14:05:09"));
    EXPECT_EQ(frm.Table->rowCount(), static_cast<int>(AnalysisRows(a).size()));
  }
  // The failing case's first check: the peak against Tп, judged "не норма".
  frm.ShowAnalysis({}, AnalyseCycle(CycleOf(samples, StandardProfile(150, 60, 250)), {}));
  EXPECT_EQ(frm.Table->item(1, 0)->text(), QStringLiteral("Пик Tr не ниже Tп"));
  EXPECT_EQ(frm.Table->item(1, 1)->text(), QStringLiteral("240 °C"));
  EXPECT_EQ(frm.Table->item(1, 2)->text(), QStringLiteral("≥ 250 °C"));
  EXPECT_EQ(frm.Table->item(1, 3)->text(), QStringLiteral("не норма"));
  EXPECT_TRUE(frm.Table->item(1, 3)->font().bold());
  EXPECT_FALSE(frm.isModal());

  // The same cycle still running: the peak may yet come, so it is pending, in a neutral grey.
  CycleData running = CycleOf(samples, StandardProfile(150, 60, 250));
  running.running = true;
  frm.ShowAnalysis({}, AnalyseCycle(running, {}));
  EXPECT_EQ(frm.VerdictLabel->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(frm.Table->item(1, 3)->text(), QStringLiteral("ожидается"));
  EXPECT_FALSE(frm.Table->item(1, 3)->font().bold());
}

// Both tables of the window, the analysis and the process window, read whole at the default size
// and after a resize, with the system's font and a larger one: the accelerated profile gives the
// longest row (its seven parameters), and a window limiting every metric the longest second table.
// With the larger font the window may open wider than its default, never narrower.
TEST(TAnalysisFrm, TablesAreReadableAtTheDefaultSizeAndFollowTheWindowsWidth) {
  const std::vector<CycleSample> samples = SampleCurve(ReflowCorners, EvenTimes(260));
  const CycleAnalysis a = AnalyseCycle(CycleOf(samples, AcceleratedProfile(120, 60, 120)), {});
  const LimitsParse every = ParseLimits(
      "peak=235..250,tal=60..150,soak=60..120,time_to_peak=..480,ramp_to_peak=..3,time_near_peak=10..40,"
      "max_heating_rate=..3,max_cooling_rate=..6,delta_channels=..8");
  ASSERT_TRUE(every.limits) << every.error;
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    TAnalysisFrm frm(nullptr);
    QFont font = frm.font();
    font.setPixelSize(qRound(QFontInfo(font).pixelSize() * scale));
    frm.setFont(font);
    frm.ShowAnalysis(QStringLiteral("Цикл 2024.03.15 14:05:09 (идет запись)"), a);
    frm.ShowQuality(JudgeWindow({"Паста Б", *every.limits}, MeasureProcessMetrics(samples, {})), std::nullopt, false);
    ASSERT_EQ(frm.QualityView->Table->rowCount(), ProcessMetricCount);
    frm.show();
    QApplication::processEvents();
    if (scale == 1.0) {
      EXPECT_EQ(frm.width(), 1120);
    }
    EXPECT_GE(frm.width(), 1120);
    for (const QTableWidget* table : {frm.Table, frm.QualityView->Table}) ExpectEveryCellReadable(*table);

    // Wider, the tables (side by side) share the whole new width, the value and metric columns
    // growing with it.
    // Which columns take the new width first depends on the font (a wrapped column unwraps first),
    // so the check is that the tables take it and no column narrows.
    const int valueWidth = frm.Table->columnWidth(1);
    const int metricWidth = frm.QualityView->Table->columnWidth(0);
    const int tablesWidth = frm.Table->viewport()->width() + frm.QualityView->Table->viewport()->width();
    frm.resize(frm.width() + 280, frm.height());
    QApplication::processEvents();
    EXPECT_GE(frm.Table->columnWidth(1), valueWidth);
    EXPECT_GE(frm.QualityView->Table->columnWidth(0), metricWidth);
    EXPECT_GT(frm.Table->viewport()->width() + frm.QualityView->Table->viewport()->width(), tablesWidth + 200)
        << "the tables share the new width";
    for (const QTableWidget* table : {frm.Table, frm.QualityView->Table}) {
      EXPECT_EQ(table->horizontalHeader()->length(), table->viewport()->width());
      ExpectEveryCellReadable(*table);
    }
  }
}

// A row lies wholly inside its table's visible part, without scrolling.
bool RowInSight(const QTableWidget& table, int row) {
  const QRect rect = table.visualItemRect(table.item(row, 0));
  return rect.top() >= 0 && rect.bottom() <= table.viewport()->height();
}

// The band names what failed: the profile, the reference, the process window, or several; the
// colour is the worst of them, and the failing row is in sight at once.
TEST(TAnalysisFrm, TheBandNamesWhatFailed) {
  const std::vector<CycleSample> samples = SampleCurve(ReflowCorners, EvenTimes(260));
  const auto withReference = [&](const std::optional<ThermalProfile>& profile, double delta) {
    CycleAnalysis a = AnalyseCycle(CycleOf(samples, profile), {});
    AddCheck(a, JudgeCheck(CheckKind::ReferenceDeviation, delta, 5, false));
    return a;
  };
  const LimitsParse narrow = ParseLimits("peak=245..250");
  ASSERT_TRUE(narrow.limits);
  const WindowJudgement failing = JudgeWindow({"Паста Б", *narrow.limits}, MeasureProcessMetrics(samples, {}));
  ASSERT_EQ(failing.verdict, Verdict::Fail);
  struct Case {
    CycleAnalysis analysis;
    std::optional<WindowJudgement> window;
    Verdict verdict;
    const char* text;
  } cases[] = {
      {withReference(StandardProfile(), 8.256), std::nullopt, Verdict::Fail,
       "Не соответствует эталону: отклонение Tr от эталона выше предела; профиль соблюден"},
      {withReference(StandardProfile(150, 60, 250), 8.256), std::nullopt, Verdict::Fail,
       "Не соответствует профилю и эталону"},
      {withReference(StandardProfile(150, 60, 250), 1), std::nullopt, Verdict::Fail, "Не соответствует профилю"},
      {withReference(std::nullopt, 8.256), std::nullopt, Verdict::Fail,
       "Не соответствует эталону: отклонение Tr от эталона выше предела; соответствие профилю оценить нельзя"},
      {withReference(StandardProfile(), 1), failing, Verdict::Fail,
       "Не соответствует окну процесса «Паста Б»: Пик; профиль соблюден"},
      {withReference(StandardProfile(150, 60, 250), 1), failing, Verdict::Fail,
       "Не соответствует профилю; не соответствует окну процесса «Паста Б»: Пик"},
      {withReference(StandardProfile(), 1), std::nullopt, Verdict::Pass, "Соответствует профилю"},
  };
  TAnalysisFrm frm(nullptr);
  frm.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    frm.ShowAnalysis(QStringLiteral("Отчет 2024.03.15 14:05:09"), c.analysis);
    frm.ShowQuality(c.window, std::nullopt, false);
    QApplication::processEvents();
    EXPECT_EQ(frm.VerdictLabel->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(frm.Band().verdict, c.verdict);
    EXPECT_EQ(frm.VerdictLabel->palette().color(QPalette::Window), VerdictColors(c.verdict).first);
    // Every check is in sight at the default size, the failing ones included.
    for (int r = 0; r < frm.Table->rowCount(); ++r)
      if (!frm.Table->item(r, 3)->text().isEmpty()) {
        EXPECT_TRUE(RowInSight(*frm.Table, r)) << frm.Table->item(r, 0)->text().toStdString();
      }
  }
  // The deviation's row shows the figure as the reference's own lines do, to 0,01 °C.
  const int last = static_cast<int>(cases[0].analysis.checks.size());
  EXPECT_EQ(frm.Table->item(last, 0)->text(), QStringLiteral("Отклонение Tr от эталона"));
  EXPECT_EQ(frm.Table->item(last, 1)->text(), QStringLiteral("1,00 °C"));
  EXPECT_EQ(frm.Table->item(last, 2)->text(), QStringLiteral("≤ 5,00 °C"));
  // The title names what the window shows.
  EXPECT_EQ(frm.windowTitle(), QStringLiteral("Анализ цикла — Отчет 2024.03.15 14:05:09"));
}

// The default size keeps the whole window on a 1366 × 768 screen, and with it every row of a
// process window that limits every metric.
TEST(TAnalysisFrm, TheDefaultSizeShowsTheWholeJudgementOnASmallScreen) {
  const std::vector<CycleSample> samples = SampleCurve(ReflowCorners, EvenTimes(260));
  const LimitsParse every = ParseLimits(
      "peak=235..250,tal=60..150,soak=60..120,time_to_peak=..480,ramp_to_peak=..3,time_near_peak=10..40,"
      "max_heating_rate=..3,max_cooling_rate=..6,delta_channels=..8");
  ASSERT_TRUE(every.limits);
  TAnalysisFrm frm(nullptr);
  frm.ShowAnalysis(QStringLiteral("Цикл 2024.03.15 14:05:09"), AnalyseCycle(CycleOf(samples, StandardProfile()), {}));
  frm.ShowQuality(JudgeWindow({"Паста Б", *every.limits}, MeasureProcessMetrics(samples, {})), std::nullopt, false);
  frm.show();
  QApplication::processEvents();
  EXPECT_LE(frm.frameGeometry().width(), 1366);
  EXPECT_LE(frm.frameGeometry().height(), 768 - 40);  // a task bar
  for (int r = 0; r < frm.QualityView->Table->rowCount(); ++r) EXPECT_TRUE(RowInSight(*frm.QualityView->Table, r)) << r;
}

}  // namespace
