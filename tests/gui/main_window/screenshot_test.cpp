// The quality windows as a QC engineer sees them, on a real X server (Xvfb) at their default
// sizes: a kept cycle marked as the product's reference, a second cycle hotter than it by more than
// the limit; then the main window with the reference drawn, the analysis window, the statistics
// window over both cycles and the PDF's pages. Each is checked on what it must show and saved
// under the build tree's screenshots/ to be looked at.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>

#include "gui/statistics_item/statistics_item.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "gui/spc_window/tcyclestatisticsfrm.h"
#include "output/chart/reference_curve.h"
#include "quality/golden/reference_store.h"
#include "tests/recording/reports/pdf_check.h"
#include "window_fixture.h"

namespace {

const QString Shots = QStringLiteral(SCREENSHOT_DIR);

void Save(QWidget& window, const char* name) {
  QDir().mkpath(Shots);
  ASSERT_TRUE(window.grab().save(Shots + QLatin1Char('/') + QLatin1String(name)));
}

class ScreenshotTest : public SerialWindowTest {
 protected:
  void RunCycle(int second, const std::vector<std::uint16_t>& tr) {
    const int questions = boxes.Questions();
    for (std::uint16_t t : tr) {
      At(second++);
      Status(0x04, t, static_cast<std::uint16_t>(t - 5), static_cast<std::uint16_t>(t - 10));
    }
    At(second);
    Status(0x00, 30, 30, 30, 0);
    ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == questions + 1 && !frm->Recorder.NextQuestion(); }));
  }
  void At(int second) {
    now = TestStart + second * OneSecond;
    steadyMs = second * 1000LL;
  }
};

TEST_F(ScreenshotTest, TheQualityWindowsAtTheirDefaultSizes) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // A reflow-like cycle, kept, then marked as the reference of the lot's product.
  std::vector<std::uint16_t> profile;
  for (int s = 0; s < 120; ++s) profile.push_back(static_cast<std::uint16_t>(s < 100 ? 25 + s * 2.3 : 255 - (s - 100) * 4));
  StartReading("[Партия]\r\nИзделие=ПУ-12\r\nПартия=0456\r\n[Эталон]\r\nПредел_отклонения=3\r\n");
  RunCycle(0, profile);
  ASSERT_FALSE(SaveReferenceMarks(std::filesystem::path(appDir.toStdString()) / ReferenceFileName,
                                  {{ReferenceTarget::Product, "ПУ-12", ReportPath().toStdString()}}));
  // The reference is looked up again at the next cycle's start.
  // The next cycle 6 °C hotter from its 40th second.
  std::vector<std::uint16_t> hotter = profile;
  for (std::size_t s = 40; s < hotter.size(); ++s) hotter[s] = static_cast<std::uint16_t>(hotter[s] + 6);
  RunCycle(300, hotter);

  // The main window at its design size with the reference dashed under the cycle.
  QApplication::processEvents();
  const QImage chart = frm->grab().toImage();
  int orange = 0;
  for (int y = 0; y < chart.height(); ++y)
    for (int x = 0; x < chart.width(); ++x)
      orange += chart.pixelColor(x, y) == QColor(ReferenceCurveColor.r, ReferenceCurveColor.g, ReferenceCurveColor.b);
  EXPECT_GT(orange, 50);
  Save(*frm, "main_window_reference.png");

  // The analysis window of that cycle at its default size: the band names the reference.
  frm->AnalysisItem->trigger();
  ASSERT_TRUE(WaitFor([&] { return frm->AnalysisFrm->VerdictLabel->text().contains(QStringLiteral("эталон")); }))
      << frm->AnalysisFrm->VerdictLabel->text().toStdString();
  const QRect screen = frm->AnalysisFrm->screen()->availableGeometry();
  EXPECT_LE(frm->AnalysisFrm->width(), 1366);
  EXPECT_TRUE(frm->AnalysisFrm->windowTitle().startsWith(QStringLiteral("Анализ цикла — Цикл 2024.03.15 14:10:09")))
      << frm->AnalysisFrm->windowTitle().toStdString() << " on " << screen.width();
  Save(*frm->AnalysisFrm, "analysis_window.png");

  // The statistics window over both cycles.
  const CycleStatisticsItem* statistics = frm->findChild<CycleStatisticsItem*>();
  ASSERT_TRUE(statistics);
  statistics->StatisticsItem->trigger();
  TCycleStatisticsFrm* window = statistics->StatisticsFrm;
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitFor([&] { return window->StateLabel->text().startsWith(QStringLiteral("Циклов: 2")); }, 20000));
  QApplication::processEvents();
  EXPECT_TRUE(window->FiguresLabel->text().contains(QLatin1Char(','))) << "decimal commas";
  Save(*window, "statistics_window.png");

  // The PDF of the cycle: the printed page first, the analysis after it; both pages as pictures.
  const QString pdf = Shots + QStringLiteral("/report.pdf");
  saveAnswer = [pdf](const QString&, const QString&) { return pdf; };
  frm->SavePdfClick();
  ASSERT_TRUE(QFile::exists(pdf));
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  RunPdfTool("pdftoppm", {"-r", "60", "-png", "-f", "1", "-l", "2", pdf, Shots + QStringLiteral("/report_page")});
  EXPECT_TRUE(QFile::exists(Shots + QStringLiteral("/report_page-1.png")));
  const QString analysis = RunPdfTool("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
  EXPECT_TRUE(analysis.startsWith(QStringLiteral("Анализ цикла за:"))) << analysis.toStdString();
  EXPECT_LT(analysis.indexOf(QStringLiteral("Итог: НЕ НОРМА")), analysis.indexOf(QStringLiteral("Профиль:")));
}

}  // namespace
