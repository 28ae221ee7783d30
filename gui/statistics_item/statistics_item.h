#pragma once
// CycleStatisticsItem: the window "Статистика циклов" in the main window, its item of the menu
// "Качество", and a click on a cycle there opening the report as "Открыть" does.
#include "gui/cycle_observer/cycle_observer.h"

class QAction;
class TCycleStatisticsFrm;

class CycleStatisticsItem : public CycleObserver {
  Q_OBJECT
 public:
  explicit CycleStatisticsItem(const WindowParts& context);

  QAction* StatisticsItem = nullptr;             // "Качество" → "Статистика циклов…"
  TCycleStatisticsFrm* StatisticsFrm = nullptr;  // the statistics window, made on first use

 private:
  void StatisticsItemClick();
};
