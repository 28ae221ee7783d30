#pragma once
// The printed page as a PDF file: the same page the printer gets (PrnReprt on a landscape A4
// page), and, when a cycle analysis exists, its text on the pages after it. Needs a
// QGuiApplication (fonts); the offscreen platform will do.
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/conformance.h"

class LStorage;
class QPainter;

// A verdict printed first on the analysis page, on its colour and in words (for a page printed
// without colour): the cycle's, then the process window's.
struct VerdictLine {
  std::string text;
  Verdict verdict = Verdict::Unknown;
  friend bool operator==(const VerdictLine&, const VerdictLine&) = default;
};

struct PrintedReport {
  const LStorage& samples;
  std::string cycleStamp;   // "yyyy.mm.dd hh:mm:ss", after "Отчет за:  "
  std::string description;  // UTF-8, under the header
};

// Draws the printed page on an active painter whose printable area is width x height device
// pixels, with the page's base font. The printer and the PDF file both go through here.
void PaintReportPage(QPainter& painter, int width, int height, const PrintedReport& report);

// The PDF file's bytes; nullopt when the table has no rows. analysisLines: the cycle analysis as
// lines of text (UTF-8), under the verdicts; neither gives a single page.
std::optional<std::string> ReportPdf(const PrintedReport& report, const std::vector<std::string>& analysisLines,
                                     const std::vector<VerdictLine>& verdicts = {});

// Writes ReportPdf as the file at path (UTF-8) atomically. Returns why it failed (Russian), or
// nullopt when the file is written; a failure leaves an existing file as it was.
std::optional<std::string> WriteReportPdf(const PrintedReport& report, const std::vector<std::string>& analysisLines,
                                          const std::string& path, const std::vector<VerdictLine>& verdicts = {});
