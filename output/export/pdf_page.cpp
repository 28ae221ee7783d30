/*
 * Sets a PDF writer's resolution, a landscape A4 layout with equal millimetre margins, the creator
 * and the given title.
 */
#include "output/export/pdf_page.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {
constexpr double PageMarginMm = 5;
}

void SetUpLandscapePages(QPdfWriter& writer, int resolutionDpi, const QString& title) {
  // The resolution sets device pixels per inch, so writer.width() and height() scale with it.
  writer.setResolution(resolutionDpi);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                   QMarginsF(PageMarginMm, PageMarginMm, PageMarginMm, PageMarginMm),
                                   QPageLayout::Millimeter));
  writer.setCreator(QStringLiteral("ЛОРН"));
  writer.setTitle(title);
}
