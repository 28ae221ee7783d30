#pragma once
// ProfileAdvisorItem: the window "Подбор профиля" in the main window, its item of the menu
// "Качество" (opened on the kept cycles of the product in force), and the advice set on the
// controller recorded with the cycle that ran it.
#include "gui/cycle_observer/cycle_observer.h"

class QAction;
class TProfileAdvisorFrm;

class ProfileAdvisorItem : public CycleObserver {
  Q_OBJECT
 public:
  explicit ProfileAdvisorItem(const WindowParts& context);

  void AddToRecord(CycleRecord& record) const override;

  QAction* AdvisorItem = nullptr;            // "Качество" → "Подбор профиля…"
  TProfileAdvisorFrm* AdvisorFrm = nullptr;  // the advisor's window, made on first use

 private:
  void AdvisorItemClick();
};
