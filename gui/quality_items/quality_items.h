#pragma once
// QualityItems: the items "Окно процесса…" and "Партия…" of the menu "Качество", the lot in force
// at the status bar's right end, the lot taken for each cycle, and the lot and the process-window
// judgement in each cycle's record and in the analysis window.
#include "gui/cycle_observer/cycle_observer.h"

class QLabel;

class QualityItems : public CycleObserver {
  Q_OBJECT
 public:
  explicit QualityItems(const WindowParts& context);

  void CycleStarted(const std::string& reportName) override;
  void AddToRecord(CycleRecord& record) const override;
  void AnalysisWindowMade(TAnalysisFrm& window) override;
  void ShowInAnalysis(TAnalysisFrm& window) const override;

 private:
  void ProcessWindowItemClick();
  void LotItemClick();
  void ShowLotInStatusBar(const Traceability& values);
  void CorrectLoadedLot();  // rewrites the loaded report's record with a corrected lot

  QLabel* lotStatus_ = nullptr;  // the lot in force, at the status bar's right end
};
