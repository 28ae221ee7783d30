/*
 * Adds "Подбор профиля…" to the quality menu and opens the advisor window from it. It also fills
 * each new cycle record with the profile advice pending for the profile in force.
 */
#include "gui/advisor_item/advisor_item.h"

#include <QAction>
#include <QMenu>

#include "quality/analysis/cycle_collector.h"
#include "gui/advisor_window/tprofileadvisorfrm.h"
#include "platform/core/computer_name.h"
#include "quality/qc/traceability.h"
#include "quality/record/applied_advice.h"
#include "quality/record/cycle_record.h"

ProfileAdvisorItem::ProfileAdvisorItem(const WindowParts& context) : CycleObserver(context) {
  AdvisorItem = context_.qualityMenu.addAction(QStringLiteral("Подбор профиля…"));
  AdvisorItem->setStatusTip(QStringLiteral("Какие параметры профиля задать контроллеру: прогноз следующего цикла и предложение"));
  connect(AdvisorItem, &QAction::triggered, this, [this] { AdvisorItemClick(); });
}

void ProfileAdvisorItem::AdvisorItemClick() {
  // The window is made on the first click only, with the product read at that moment; later clicks
  // show the same window and keep whatever its product field holds.
  if (!AdvisorFrm) {
    const std::string product = LoadTraceability(context_.iniPath, ComputerName()).values.product;
    AdvisorFrm = new TProfileAdvisorFrm(&context_.window, context_.dataFolder, context_.reportFolder, product);
    AdvisorFrm->Reload();
  }
  AdvisorFrm->show();
  AdvisorFrm->raise();
  AdvisorFrm->activateWindow();
}

void ProfileAdvisorItem::AddToRecord(CycleRecord& record) const {
  // A profile advice set on the controller for this cycle: its prediction beside what was measured.
  record.advice = TakePendingAdvice(context_.dataFolder, context_.collector.Data().ProfileInForce());
}
