#include "output/export/report_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include "recording/cycle/lstorage.h"
#include "output/export/export_names.h"
#include "output/export/pdf_page.h"
#include "platform/core/atomic_file.h"
#include "platform/qt/painter_canvas.h"
#include "output/chart/prnreprt.h"
#include "quality/qc/verdict_band.h"

namespace {

constexpr int PdfResolutionDpi = 600;
// Base size of the printed texts: small enough that the longest legend text ends before the
// legend lines at 73 % of the page width.
constexpr int PageFontPoints = 7;
// The analysis pages are text only and read better larger.
constexpr int AnalysisFontPoints = 10;

// The analysis: a bold heading with the cycle's start, then one line of text per entry, on as
// many pages as they need. The first page must already be started.
void PaintAnalysisPages(QPdfWriter& writer, QPainter& painter, const PrintedReport& report,
                        const std::vector<std::string>& lines, const std::vector<VerdictLine>& verdicts) {
  QFont font = painter.font();
  font.setPointSize(AnalysisFontPoints);
  painter.setFont(font);
  PainterCanvas canvas(painter);
  canvas.SetBrushClear();
  const int width = writer.width(), height = writer.height();
  const int left = static_cast<int>(width * 0.1), top = static_cast<int>(height * 0.05);
  const int bottom = static_cast<int>(height * 0.95);

  canvas.SetFontBold(true);
  int y = top;
  const std::string heading = "Анализ цикла за:  " + report.cycleStamp;
  canvas.TextOut(left, y, heading);
  y += canvas.TextHeight(heading) * 2;
  // The verdicts first, each a band on its colour with the verdict in words, as wide as the text.
  const int right = static_cast<int>(width * 0.9);
  for (const VerdictLine& verdict : verdicts) {
    const int line = canvas.TextHeight(verdict.text);
    const QString words = QString::fromStdString(verdict.text);
    // A long verdict wraps inside its band rather than running off it.
    const QRect textBox = painter.boundingRect(QRect(left + line / 2, y, right - left - line, line * 20),
                                               Qt::AlignLeft | Qt::TextWordWrap, words);
    const int bandHeight = textBox.height() + line;
    const auto [background, text] = VerdictBandColors(verdict.verdict);
    canvas.SetBrushColor(background);
    canvas.SetPenColor(background);
    canvas.Rectangle(left, y, right, y + bandHeight);
    painter.setPen(QColor(text.r, text.g, text.b));
    painter.drawText(QRect(left + line / 2, y + line / 2, right - left - line, textBox.height()),
                     Qt::AlignLeft | Qt::TextWordWrap, words);
    y += bandHeight + line / 2;
  }
  canvas.SetBrushClear();
  if (!verdicts.empty()) y += canvas.TextHeight("0");
  canvas.SetFontBold(false);
  for (const std::string& line : lines) {
    const int step = canvas.TextHeight("0") * 3 / 2;
    if (y + step > bottom) {
      writer.newPage();
      y = top;
    }
    canvas.TextOut(left, y, line);
    y += step;
  }
}

}  // namespace

void PaintReportPage(QPainter& painter, int width, int height, const PrintedReport& report) {
  QFont font = painter.font();
  font.setPointSize(PageFontPoints);
  painter.setFont(font);
  PainterCanvas canvas(painter);
  PrnReprt page(report.samples, report.cycleStamp, report.description, width, height);
  page.DrawPage(canvas);
}

std::optional<std::string> ReportPdf(const PrintedReport& report, const std::vector<std::string>& analysisLines,
                                     const std::vector<VerdictLine>& verdicts) {
  if (report.samples.RowCount == 0) return std::nullopt;
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QPdfWriter writer(&pdf);
  SetUpLandscapePages(writer, PdfResolutionDpi, QStringLiteral("Отчет за %1").arg(QString::fromStdString(report.cycleStamp)));
  QPainter painter(&writer);
  PaintReportPage(painter, writer.width(), writer.height(), report);
  if (!analysisLines.empty() || !verdicts.empty()) {
    writer.newPage();
    PaintAnalysisPages(writer, painter, report, analysisLines, verdicts);
  }
  painter.end();
  return pdf.data().toStdString();
}

std::optional<std::string> WriteReportPdf(const PrintedReport& report, const std::vector<std::string>& analysisLines,
                                          const std::string& path, const std::vector<VerdictLine>& verdicts) {
  const std::optional<std::string> pdf = ReportPdf(report, analysisLines, verdicts);
  if (!pdf) return std::string(NothingToExport);
  return ReplaceFileAtomically(path, *pdf);
}
