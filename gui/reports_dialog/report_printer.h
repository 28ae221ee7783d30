#pragma once
// Printing the sample table as one landscape page (PrnReprt) on the application's printer or
// into a PDF file, through the same painter code. The wait cursor shows while the page is made.
#include <QString>

#include "output/export/report_pdf.h"

enum class PrintOutcome {
  Printed,
  NothingToPrint,  // the table has no rows
  NoPrinter,       // no printer installed, or the printer (or PDF file) could not be opened
};

// The default printer, or the first installed one when none is marked default.
PrintOutcome PrintReport(const PrintedReport& report);
// A PDF file at 600 dpi, as a common laser printer would print the page.
PrintOutcome PrintReportToPdf(const PrintedReport& report, const QString& pdfPath);
