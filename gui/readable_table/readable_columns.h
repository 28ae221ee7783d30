#pragma once
// ReadableColumns keeps a table's every word readable at any width and with any font: the cells
// wrap at word boundaries, the columns share the visible width so that none is narrower than its
// longest word (the header's included), and the table is never made narrower than that. The
// columns are fitted again whenever the table changes width, and on Refit() after new contents.
#include <QObject>

class QTableWidget;

class ReadableColumns : public QObject {
  Q_OBJECT
 public:
  // growColumn takes the width left over once every cell fits on one line.
  ReadableColumns(QTableWidget* table, int growColumn);

  void Refit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidget* table_;
  QObject* viewport_;
  int growColumn_;
};
