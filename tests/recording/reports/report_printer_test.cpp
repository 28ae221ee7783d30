/*
 * Tests printing a sample table as a one-page report into a PDF file. When poppler's tools can be
 * started, they check the text, the page count and a 300 dpi grayscale rendering. The outcomes for
 * an empty table, an unwritable file and a machine without printers are checked without those
 * tools.
 */
#include "gui/reports_dialog/report_printer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/time_text.h"
#include "tests/recording/reports/pdf_check.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

constexpr int RenderDpi = 300;

class PrintToPdf : public ::testing::Test {
 protected:
  PrintToPdf() { samples.SetColumns(SampleColumnTypes, 4); }

  // Level curves at 250, 140 and 50 °C: clear of the 15 °C grid lines.
  void Fill(int rows) {
    // Each row is one second after the last, so 600 rows span ten minutes of the time axis.
    for (int r = 0; r < rows; ++r) {
      samples.SetDateTime(ColTime, r, r * OneSecond);
      samples.Row(r)[ColTr] = 250;
      samples.Row(r)[ColTi] = 140;
      samples.Row(r)[ColTe] = 50;
    }
  }
  PrintOutcome Print() { return PrintReportToPdf({samples, "2024.03.15 14:05:09", "Плата 1"}, Pdf()); }
  QString Pdf() const { return QString::fromStdString((dir.Path() / "page.pdf").string()); }

  LStorage samples;
  TempReportDir dir;
};

TEST_F(PrintToPdf, OneLandscapePageWithCurvesAcrossThePlot) {
  Fill(600);
  ASSERT_EQ(Print(), PrintOutcome::Printed);
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;

  const QString text = RunPdfTool("pdftotext", {Pdf(), "-"});
  for (const char* expected : {"ЛОРН 2.1M", "2024.03.15 14:05:09", "Плата 1", "Расчетная температура",
                               "T,°C"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
  EXPECT_TRUE(RunPdfTool("pdfinfo", {Pdf()}).contains(QRegularExpression("Pages:\\s+1\\n")));

  const QString image = QString::fromStdString((dir.Path() / "page").string());
  // With -singlefile, pdftoppm writes a single image named page.pgm without a page number, which
  // the next line loads.
  RunPdfTool("pdftoppm", {"-r", QString::number(RenderDpi), "-gray", "-singlefile", Pdf(), image});
  const QImage page(image + ".pgm");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height()) << "landscape";

  // The printable area of a printer set up the same way.
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageOrientation(QPageLayout::Landscape);
  ExpectCurvesAcrossThePlot(page, printer.pageLayout().paintRect(QPageLayout::Inch), RenderDpi);
}

TEST_F(PrintToPdf, OneRowPrints) {
  Fill(1);
  EXPECT_EQ(Print(), PrintOutcome::Printed);
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  EXPECT_TRUE(RunPdfTool("pdftotext", {Pdf(), "-"}).contains("00:00"));
}

TEST_F(PrintToPdf, NothingToPrintOrNowhereToPrintIt) {
  // With no rows, both the PDF path and the printer path report that there is nothing to print.
  EXPECT_EQ(Print(), PrintOutcome::NothingToPrint);
  EXPECT_EQ(PrintReport({samples, "", ""}), PrintOutcome::NothingToPrint);

  Fill(2);
  const QString unwritable = QString::fromStdString((dir.Path() / "missing" / "page.pdf").string());
  // A file in a missing folder cannot be opened, and that is reported as NoPrinter. The wait
  // cursor must be restored on this path too.
  EXPECT_EQ(PrintReportToPdf({samples, "", ""}, unwritable), PrintOutcome::NoPrinter);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
}

TEST_F(PrintToPdf, NoPrinterInstalled) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has printers";
  Fill(2);
  EXPECT_EQ(PrintReport({samples, "", ""}), PrintOutcome::NoPrinter);
}

}  // namespace
