// The window "Статистика циклов" in the main window: its item of the menu "Качество", and a click
// on a cycle there opening the report as "Открыть" does.
#include <QAction>
#include <QMenu>

#include "platform/core/system_files.h"
#include "quality/qc/qc_settings.h"
#include "gui/spc_window/tcyclestatisticsfrm.h"
#include "gui/main_window/main_frm.h"

void TMainFrm::CreateStatisticsItem() {
  StatisticsItem = QualityMenu->addAction(QStringLiteral("Статистика циклов…"));
  StatisticsItem->setStatusTip(QStringLiteral("Контрольные карты и воспроизводимость показателей по многим циклам"));
  connect(StatisticsItem, &QAction::triggered, this, [this] { StatisticsItemClick(); });
}

void TMainFrm::StatisticsItemClick() {
  if (!StatisticsFrm) {
    StatisticsFrm = new TCycleStatisticsFrm(this, Utf8Path(Paths.ReportDir.toStdString()),
                                            LoadQualitySettings(DataFolderPath()),
                                            [this](const std::filesystem::path& folder, const std::string& name) {
                                              OpenStoredReport(folder, name);
                                            });
    StatisticsFrm->Compute();
  }
  StatisticsFrm->show();
  StatisticsFrm->raise();
  StatisticsFrm->activateWindow();
}
