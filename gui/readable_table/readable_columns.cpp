#include "gui/readable_table/readable_columns.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "output/table_layout/column_fit.h"

namespace {
// A pixel more than the text measures alone: with fractional glyph advances a word laid out inside
// a wrapped line may round a pixel wider.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
  return metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text).width() + 1;
}

// The widest word and the widest line of a column, each with the cell's margins.
ColumnNeed Need(const QTableWidget& table, int column) {
  const QHeaderView& header = *table.horizontalHeader();
  const int headerWidth = header.isHidden() ? 0 : header.sectionSizeHint(column);
  ColumnNeed need{headerWidth, headerWidth};
  // The item view draws its text this far inside the cell on each side; the grid takes a pixel.
  const int margin =
      2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) + (table.showGrid() ? 1 : 0);
  for (int r = 0; r < table.rowCount(); ++r) {
    const QTableWidgetItem* item = table.item(r, column);
    if (!item || item->text().isEmpty()) continue;
    const QFontMetrics metrics(item->data(Qt::FontRole).isValid() ? item->font() : table.font());
    for (const QString& line : item->text().split(QLatin1Char('\n'))) {
      need.longestLine = std::max(need.longestLine, TextWidth(metrics, line) + margin);
      for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        need.longestWord = std::max(need.longestWord, TextWidth(metrics, word) + margin);
    }
  }
  return need;
}
}  // namespace

ReadableColumns::ReadableColumns(QTableWidget* table, int growColumn)
    : QObject(table), table_(table), viewport_(table->viewport()), growColumn_(growColumn) {
  table_->setWordWrap(true);
  table_->setTextElideMode(Qt::ElideNone);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setStretchLastSection(false);
  viewport_->installEventFilter(this);
}

void ReadableColumns::Refit() {
  std::vector<ColumnNeed> needs;
  for (int c = 0; c < table_->columnCount(); ++c) needs.push_back(Need(*table_, c));
  const ColumnFit fit = FitColumns(needs, table_->viewport()->width(), growColumn_);
  // Never narrower than its words: the window's layout then keeps the window wide enough.
  const int chrome = table_->width() - table_->viewport()->width();
  if (table_->minimumWidth() != fit.minimumTotal + chrome) table_->setMinimumWidth(fit.minimumTotal + chrome);
  for (int c = 0; c < static_cast<int>(fit.widths.size()); ++c) table_->setColumnWidth(c, fit.widths[c]);
  table_->resizeRowsToContents();
}

bool ReadableColumns::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is compared by address only: it also reports events while the table is destroyed.
  if (event->type() == QEvent::Resize && watched == viewport_) Refit();
  return QObject::eventFilter(watched, event);
}
