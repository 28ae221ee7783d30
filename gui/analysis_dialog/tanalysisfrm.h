#pragma once
// TAnalysisFrm: the non-modal window of the cycle analysis. An overall verdict readable at a glance
// (its text on a green, red or amber band), what is analysed, and a table of metric, value, target
// and verdict. The main window fills it and refreshes it as samples arrive.
#include <QDialog>

#include "quality/analysis/conformance.h"
#include "gui/judgement_view/window_judgement_view.h"
#include "quality/qc/reference_deviation.h"
#include "quality/qc/verdict_band.h"

class QLabel;
class QPushButton;
class ReadableColumns;
class QTableWidget;

class TAnalysisFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TAnalysisFrm(QWidget* parent);

  // subject: what the analysis is of, e.g. "Цикл <start>" or "Отчет <start>", then notes on lines
  // of their own; its first line also names the window.
  void ShowAnalysis(const QString& subject, const CycleAnalysis& analysis);
  // What the band says and its colour: the analysis and the process window together.
  const VerdictBand& Band() const { return band_; }

  QLabel* VerdictLabel = nullptr;
  QLabel* SubjectLabel = nullptr;
  QTableWidget* Table = nullptr;

  // The cycle against the process window, beside the analysis; the PWI on its verdict's colour.
  void ShowQuality(const std::optional<WindowJudgement>& judgement, const std::optional<Traceability>& lot,
                   bool correctable);
  WindowJudgementView* QualityView = nullptr;

  // The deviation from the reference run (its lines), or why no reference is in force (problem,
  // when one is marked but cannot be used); nothing while none is marked. "Сделать эталоном…"
  // is offered while a kept report is shown (markable).
  void ShowReference(const std::optional<ReferenceComparison>& comparison, const std::string& problem, bool markable);
  QLabel* ReferenceLabel = nullptr;
  QPushButton* MarkReferenceButton = nullptr;

 signals:
  void markReferenceClicked();

 private:
  void ShowBand();

  ReadableColumns* columns_ = nullptr;
  CycleAnalysis analysis_;
  std::optional<WindowJudgement> judgement_;
  VerdictBand band_;
};

// The band's colours of a verdict: background, text.
std::pair<QColor, QColor> VerdictColors(Verdict verdict);
