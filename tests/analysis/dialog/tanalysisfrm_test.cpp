#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>

#include "analysis/analysis_text.h"
#include "analysis/dialog/tanalysisfrm.h"
#include "tests/analysis/synthetic_curves.h"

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

}  // namespace
