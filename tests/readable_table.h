#pragma once
// Whether a table shows every word of its cells and headers whole, as a reader sees it.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>
#include <algorithm>

// Text laid out at a width as the table's cells lay it out, but wrapped at word boundaries only:
// its widest line runs past the width when a word does not fit (a cell would break or cut it).
struct LaidOut {
  qreal widestLine = 0;
  qreal height = 0;
};
inline LaidOut LayOut(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  LaidOut laid;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    laid.widestLine = std::max(laid.widestLine, line.naturalTextWidth());
    laid.height += line.height();
  }
  layout.endLayout();
  return laid;
}

// Every cell of the table shows its whole text: no column runs past the window's edge, no header is
// cut, no word is wider than its cell, and what does not fit on one line is wrapped inside its row.
inline void ExpectEveryCellReadable(const QTableWidget& table) {
  EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());
  const int margin = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
  for (int c = 0; c < table.columnCount(); ++c)
    EXPECT_GE(table.columnWidth(c), table.horizontalHeader()->sectionSizeHint(c)) << "header " << c;
  for (int r = 0; r < table.rowCount(); ++r)
    for (int c = 0; c < table.columnCount(); ++c) {
      const QTableWidgetItem* item = table.item(r, c);
      const QRect cell = table.visualItemRect(item);
      const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : table.font();
      const LaidOut laid = LayOut(item->text(), font, cell.width() - margin);
      // Qt's own line breaking lets a line run past its width by a fraction of a pixel; a word
      // that does not fit runs past it by at least a letter.
      EXPECT_LT(laid.widestLine, cell.width() - margin + 1) << item->text().toStdString();
      EXPECT_LE(laid.height, cell.height()) << item->text().toStdString();
    }
}
