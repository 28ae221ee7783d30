// The window "Подбор профиля" in the main window: its item of the menu "Качество", opened on the
// kept cycles of the product in force.
#include <QAction>
#include <QMenu>

#include "gui/advisor_window/tprofileadvisorfrm.h"
#include "gui/main_window/main_frm.h"
#include "platform/core/computer_name.h"
#include "platform/core/system_files.h"

void TMainFrm::CreateAdvisorItem() {
  AdvisorItem = QualityMenu->addAction(QStringLiteral("Подбор профиля…"));
  AdvisorItem->setStatusTip(QStringLiteral("Какие параметры профиля задать контроллеру: прогноз следующего цикла и предложение"));
  connect(AdvisorItem, &QAction::triggered, this, [this] {
    if (!AdvisorFrm) {
      const std::string product = LoadTraceability(Paths.IniPath.toStdString(), ComputerName()).values.product;
      AdvisorFrm = new TProfileAdvisorFrm(this, DataFolderPath(), Utf8Path(Paths.ReportDir.toStdString()), product);
      AdvisorFrm->Reload();
    }
    AdvisorFrm->show();
    AdvisorFrm->raise();
    AdvisorFrm->activateWindow();
  });
}
