// The reference run in the window: a kept cycle marked as the reference of the lot's product from
// the analysis window, drawn dashed under the next cycle's curves while it runs, that cycle's
// deviation in its record and the analysis window, its limit in the verdict; then the reference's
// file deleted: no reference, the operator told, nothing drawn.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "gui/analysis_dialog/tanalysisfrm.h"
#include "output/chart/reference_curve.h"
#include "gui/reference_dialog/treferencefrm.h"
#include "quality/record/cycle_record.h"
#include "gui/chart_panel/chart_panel.h"
#include "gui/chart_panel/paint_box.h"
#include "gui/viewer/tviewerfrm.h"
#include "window_fixture.h"

namespace {

class ReferenceWindowTest : public SerialWindowTest {
 protected:
  // One frame a second with these Tr values (Ti and Te a little lower) from `second` on, then the
  // end of the cycle; the report is kept.
  void RunCycle(int second, const std::vector<std::uint16_t>& tr) {
    const int questions = boxes.Questions();
    for (std::uint16_t t : tr) {
      At(second++);
      Status(0x04, t, static_cast<std::uint16_t>(t - 5), static_cast<std::uint16_t>(t - 10));
      curveShownDuringCycle = curveShownDuringCycle || ReferencePixels() > 0;
    }
    At(second);
    Status(0x00, 30, 30, 30, 0);
    ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == questions + 1 && !frm->Recorder.NextQuestion(); }));
  }
  void At(int second) {
    now = TestStart + second * OneSecond;
    steadyMs = second * 1000LL;
  }
  // The chart as the window paints it, in the reference curve's colour.
  int ReferencePixels() const { return ReferencePixels(*frm->PaintBox3); }
  static int ReferencePixels(QWidget& chart) {
    const QImage image = chart.grab().toImage();
    const QColor colour(ReferenceCurveColor.r, ReferenceCurveColor.g, ReferenceCurveColor.b);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
  }
  bool curveShownDuringCycle = false;
};

TEST_F(ReferenceWindowTest, TheKeptReferenceIsDrawnUnderTheNextCycleAndJudgesIt) {
  StartReading("[Партия]\r\nИзделие=ПУ-12\r\n[Эталон]\r\nПредел_отклонения=3\r\n");
  RunCycle(0, {25, 100, 150, 200, 200, 200});
  EXPECT_FALSE(curveShownDuringCycle) << "nothing marked yet";
  const QString referenceReport = ReportPath();

  // Marked from the analysis window, as the reference of the lot's product.
  frm->AnalysisItem->trigger();
  ASSERT_TRUE(frm->AnalysisFrm->MarkReferenceButton->isVisibleTo(frm->AnalysisFrm));
  AcceptNextDialog([referenceReport] {
    auto* d = qobject_cast<TReferenceFrm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ReportEdit->text(), referenceReport);
    EXPECT_EQ(d->TargetBox->currentIndex(), 0);
    EXPECT_EQ(d->NameBox->currentText(), QStringLiteral("ПУ-12"));
    ASSERT_TRUE(d->MarkChosenReport());
    ASSERT_EQ(d->MarksTable->rowCount(), 1);
    EXPECT_EQ(d->MarksTable->item(0, 3)->text(), QStringLiteral("действует"));
    d->accept();
  });
  frm->AnalysisFrm->MarkReferenceButton->click();

  // The next cycle 5 °C hotter at 2 s and 6 °C from 3 s: drawn over while it runs; |ΔT| 6 °C at
  // most, first at 3 s, beyond the limit of 3 °C.
  RunCycle(60, {25, 100, 155, 206, 206, 206});
  EXPECT_TRUE(curveShownDuringCycle);
  EXPECT_GT(ReferencePixels(), 0) << "and over the cycle once it has ended";
  const std::optional<CycleRecord> record = ReadCycleRecord(RecordPathFor(ReportPath("2024.03.15 14.06.09").toStdString()));
  ASSERT_TRUE(record && record->reference && record->reference->deviation);
  EXPECT_EQ(record->reference->targetName, "ПУ-12");
  EXPECT_EQ(record->reference->report, "2024.03.15 14.05.09.xls");
  EXPECT_EQ(record->reference->deviation->maxAbsDelta, 6);
  EXPECT_EQ(record->reference->deviation->maxAtSeconds, 3);
  EXPECT_EQ(record->reference->limit, 3);
  EXPECT_EQ(record->analysis.checks.back().kind, CheckKind::ReferenceDeviation);
  EXPECT_EQ(record->analysis.checks.back().verdict, Verdict::Fail);
  EXPECT_EQ(record->analysis.verdict, Verdict::Fail);
  // The analysis window of that cycle says the same (it follows the cycle's end at its own pace).
  const QLabel* label = frm->AnalysisFrm->ReferenceLabel;
  EXPECT_TRUE(WaitFor([&] { return label->text().contains(QStringLiteral("6,00 °C на 3,000 с")); }));
  const QString shown = label->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("Наибольшее |ΔT| Tr: 6,00 °C на 3,000 с цикла"))) << shown.toStdString();
  const QString rms = QString::number(record->reference->deviation->rmsDelta, 'f', 2).replace('.', ',');
  EXPECT_TRUE(shown.contains(QStringLiteral("СКО ΔT Tr: %1 °C").arg(rms))) << shown.toStdString();
  const QTableWidget* table = frm->AnalysisFrm->Table;
  bool checkShown = false;
  for (int r = 0; r < table->rowCount(); ++r)
    checkShown |= table->item(r, 0)->text() == QStringLiteral("Отклонение Tr от эталона") &&
                  table->item(r, 3)->text() == QStringLiteral("не норма");
  EXPECT_TRUE(checkShown);

  // Opened while reading goes on, the cycle's viewer draws the reference its record names and shows
  // the recorded deviation in its analysis.
  frm->OpenStoredReport(paths.ReportDir.toStdString(), "2024.03.15 14.06.09");
  ASSERT_EQ(frm->Viewers().size(), 1);
  TViewerFrm* viewer = frm->Viewers().back();
  EXPECT_GT(ReferencePixels(*viewer->ChartArea->PaintBox3), 0);
  viewer->Items.Analysis->trigger();
  ASSERT_TRUE(viewer->AnalysisFrm);
  EXPECT_EQ(viewer->AnalysisFrm->ReferenceLabel->text(), shown);
  EXPECT_TRUE(viewer->AnalysisFrm->windowTitle().endsWith(QStringLiteral("Отчет 2024.03.15 14:06:09")));
  // The viewer's report can be marked from there too, in the main window's dialog.
  ASSERT_TRUE(viewer->AnalysisFrm->MarkReferenceButton->isVisibleTo(viewer->AnalysisFrm));
  QString proposed;
  AcceptNextDialog([&proposed] {
    auto* d = qobject_cast<TReferenceFrm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    proposed = d->ReportEdit->text();
    d->reject();
  });
  viewer->AnalysisFrm->MarkReferenceButton->click();
  EXPECT_EQ(proposed, ReportPath("2024.03.15 14.06.09"));
  // Opened again, from the list or the statistics, the report's viewer comes forward: no second one.
  frm->OpenStoredReport(paths.ReportDir.toStdString(), "2024.03.15 14.06.09");
  EXPECT_EQ(frm->Viewers().size(), 1);
  viewer->close();

  // The reference's report deleted: no reference is in force from the next look on, and the
  // operator is told once; the next cycle is recorded without one.
  ASSERT_TRUE(QFile::remove(referenceReport));
  AcceptNextDialog();
  for (QAction* a : frm->QualityMenu->actions())
    if (a->text() == QStringLiteral("Партия…")) a->trigger();  // accepted as it is
  ASSERT_EQ(boxes.notices.size(), 1u);
  EXPECT_EQ(boxes.notices[0].caption, QStringLiteral("Эталон"));
  EXPECT_TRUE(boxes.notices[0].text.contains(QStringLiteral("файл не найден"))) << boxes.notices[0].text.toStdString();
  EXPECT_TRUE(Panel(3).contains(QStringLiteral("файл не найден")));
  EXPECT_EQ(ReferencePixels(), 0);
  curveShownDuringCycle = false;
  RunCycle(120, {25, 100, 150});
  EXPECT_FALSE(curveShownDuringCycle);
  const std::optional<CycleRecord> without = ReadCycleRecord(RecordPathFor(ReportPath("2024.03.15 14.07.09").toStdString()));
  ASSERT_TRUE(without);
  EXPECT_FALSE(without->reference);
  EXPECT_EQ(boxes.notices.size(), 1u) << "told once";
}

}  // namespace
