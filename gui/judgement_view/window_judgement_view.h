#pragma once
// WindowJudgementView: a cycle against the process window in force. The PWI large, with the worst
// metric named and the window's name; a table of metric, value, limits, position (the index in %)
// and verdict; the cycle's lot, with a button to correct it on a kept report.
#include <QWidget>
#include <optional>

#include "quality/qc/traceability.h"
#include "quality/qc/window_judgement.h"

class QLabel;
class QPushButton;
class ReadableColumns;
class QTableWidget;

class WindowJudgementView : public QWidget {
  Q_OBJECT
 public:
  explicit WindowJudgementView(QWidget* parent);

  // correctable: the lot belongs to a kept report's record and may be corrected.
  void Show(const std::optional<WindowJudgement>& judgement, const std::optional<Traceability>& lot, bool correctable);

  QLabel* PwiLabel = nullptr;     // "PWI 83,89 % — норма", large
  QLabel* WorstLabel = nullptr;   // the window and the worst metric
  QTableWidget* Table = nullptr;  // metric, value, limits, position, verdict
  QLabel* LotLabel = nullptr;
  QPushButton* CorrectLotButton = nullptr;

 signals:
  void CorrectLotClicked();

 private:
  ReadableColumns* columns_ = nullptr;
};
