/*
 * Checks the PDF report writer with PDF command-line tools: pdfinfo for the page count, pdftotext
 * for the text and pdftoppm for pixels. The fixture fills 600 one-second samples with flat curves,
 * and every Write goes to the same report.pdf in a temporary folder, so each write replaces the
 * file the tools then read. Each test checks the writer's result first and skips the tool checks
 * when the tools do not run. An empty analysis gives the single printed page; analysis lines and
 * coloured verdicts follow on later pages.
 */
#include "output/export/report_pdf.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/time_text.h"
#include "output/export/export_names.h"
#include "tests/recording/reports/pdf_check.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

// The page is rasterised at this resolution, and the same value converts the paint rectangle from
// inches to pixels in the curve check.
constexpr int RenderDpi = 150;

class ReportPdf : public ::testing::Test {
 protected:
  ReportPdf() {
    samples.SetColumns(SampleColumnTypes, 4);
    // Level curves at 250, 140 and 50 °C: clear of the 15 °C grid lines.
    for (int r = 0; r < 600; ++r) {
      samples.SetDateTime(ColTime, r, r * OneSecond);
      samples.Row(r)[ColTr] = 250;
      samples.Row(r)[ColTi] = 140;
      samples.Row(r)[ColTe] = 50;
    }
  }
  std::optional<std::string> Write(const std::vector<std::string>& analysis) {
    // The stamp and the description go into the report; the result is nullopt on success, or else
    // an error text.
    return WriteReportPdf({samples, "2024.03.15 14:05:09", "Плата 1"}, analysis, Pdf().toStdString());
  }
  QString Pdf() const { return QString::fromStdString((dir.Path() / "report.pdf").string()); }
  // The count comes from pdfinfo's "Pages:" line. A missing line gives -1, which fails every
  // page-count check.
  int Pages() const {
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(RunPdfTool("pdfinfo", {Pdf()}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }

  LStorage samples;
  TempReportDir dir;
};

TEST_F(ReportPdf, ThePrintedPageAlone) {
  ASSERT_EQ(Write({}), std::nullopt);
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  EXPECT_EQ(Pages(), 1);
  const QString text = RunPdfTool("pdftotext", {Pdf(), "-"});
  for (const char* expected : {"ЛОРН 2.1M", "Отчет за:", "2024.03.15 14:05:09", "Плата 1",
                               "Внешная температура", "t, м:c"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }

  const QString image = QString::fromStdString((dir.Path() / "page").string());
  // With -singlefile, pdftoppm writes exactly image + ".pgm" for a gray render, with no
  // page-number suffix.
  RunPdfTool("pdftoppm", {"-r", QString::number(RenderDpi), "-gray", "-singlefile", Pdf(), image});
  const QImage page(image + ".pgm");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height()) << "landscape";
  // A landscape A4 page with 5 mm margins.
  const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                           QPageLayout::Millimeter);
  // The curve check gets the printable area of a landscape A4 page with 5 mm margins, in inches,
  // plus the render resolution to place that area on the image.
  ExpectCurvesAcrossThePlot(page, layout.paintRect(QPageLayout::Inch), RenderDpi);
}

TEST_F(ReportPdf, TheAnalysisFollowsOnItsOwnPages) {
  std::vector<std::string> analysis{"Итог: годен", "Пик Tr: 250 °C"};
  ASSERT_EQ(Write(analysis), std::nullopt);
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  // Two analysis lines fit on the one page after the printed page.
  EXPECT_EQ(Pages(), 2);
  const QString second = RunPdfTool("pdftotext", {"-f", "2", "-l", "2", Pdf(), "-"});
  for (const char* expected : {"Анализ цикла за:", "2024.03.15 14:05:09", "Итог: годен", "Пик Tr: 250 °C"}) {
    EXPECT_TRUE(second.contains(QString::fromUtf8(expected))) << expected;
  }
  EXPECT_FALSE(second.contains("ЛОРН 2.1M")) << "the printed page stays first";

  // The verdicts come first, before the lines, each on its verdict's colour and in words.
  const std::vector<VerdictLine> verdicts{{"Итог: НЕ НОРМА — Не соответствует эталону", Verdict::Fail},
                                          {"Окно процесса «SAC305»: НОРМА — PWI 83,89 %", Verdict::Pass}};
  // This rewrites the same file with verdicts added, so page 2 is extracted again below.
  ASSERT_EQ(WriteReportPdf({samples, "2024.03.15 14:05:09", "Плата 1"}, analysis, Pdf().toStdString(), verdicts),
            std::nullopt);
  const QString page2 = RunPdfTool("pdftotext", {"-f", "2", "-l", "2", Pdf(), "-"});
  // indexOf gives -1 for absent text, so the two ASSERT_GE lines catch a missing verdict before
  // the order checks compare positions.
  const qsizetype failed = page2.indexOf(QStringLiteral("Итог: НЕ НОРМА")), window = page2.indexOf(QStringLiteral("НОРМА — PWI"));
  ASSERT_GE(failed, 0) << page2.toStdString();
  ASSERT_GE(window, 0);
  // Both verdicts must come before the ordinary analysis line in the extracted text.
  EXPECT_LT(failed, page2.indexOf(QStringLiteral("Пик Tr: 250 °C")));
  EXPECT_LT(window, page2.indexOf(QStringLiteral("Пик Tr: 250 °C")));
  const QString image = QString::fromStdString((dir.Path() / "analysis").string());
  // At 50 dpi and without -gray, page 2 renders in colour to a .ppm file.
  RunPdfTool("pdftoppm", {"-r", "50", "-f", "2", "-l", "2", "-singlefile", Pdf(), image});
  const QImage analysisPage(image + ".ppm");
  ASSERT_FALSE(analysisPage.isNull());
  // Only the top third of page 2 is scanned. A pixel counts as red when red is above 180 and green
  // below 80. It counts as green when green is above 100 and both red and blue are below 80.
  int red = 0, green = 0;
  for (int y = 0; y < analysisPage.height() / 3; ++y)
    for (int x = 0; x < analysisPage.width(); ++x) {
      const QColor c = analysisPage.pixelColor(x, y);
      red += c.red() > 180 && c.green() < 80;
      green += c.green() > 100 && c.red() < 80 && c.blue() < 80;
    }
  EXPECT_GT(red, 1000) << "the failing verdict on red";
  EXPECT_GT(green, 1000) << "the passing one on green";

  // 200 identical lines overflow page 2, so the count must exceed two.
  analysis.assign(200, "строка анализа");
  ASSERT_EQ(Write(analysis), std::nullopt);
  EXPECT_GT(Pages(), 2) << "a long analysis goes on over more pages";
}

TEST_F(ReportPdf, NothingToWriteOrNowhereToWriteIt) {
  LStorage empty;
  empty.SetColumns(SampleColumnTypes, 4);
  // A table with its columns set but no rows yields NothingToExport.
  EXPECT_EQ(WriteReportPdf({empty, "", ""}, {}, Pdf().toStdString()), NothingToExport);
  // A target folder that does not exist is reported as this text.
  EXPECT_EQ(WriteReportPdf({samples, "", ""}, {}, (dir.Path() / "missing" / "r.pdf").string()), "нет такой папки");
}

}  // namespace
