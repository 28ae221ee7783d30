// The window "Статистика циклов" in the main window: its item of the menu "Качество", and a click
// on a cycle there opening the report as "Открыть" does.
#include "gui/statistics_item/statistics_item.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include "quality/qc/qc_settings.h"
#include "gui/spc_window/tcyclestatisticsfrm.h"

CycleStatisticsItem::CycleStatisticsItem(const WindowParts& context) : CycleObserver(context) {
  StatisticsItem = context_.qualityMenu.addAction(QStringLiteral("Статистика циклов…"));
  StatisticsItem->setStatusTip(QStringLiteral("Контрольные карты и воспроизводимость показателей по многим циклам"));
  connect(StatisticsItem, &QAction::triggered, this, [this] { StatisticsItemClick(); });
}

void CycleStatisticsItem::StatisticsItemClick() {
  if (!StatisticsFrm) {
    StatisticsFrm = new TCycleStatisticsFrm(&context_.window, context_.reportFolder,
                                            LoadQualitySettings(context_.dataFolder),
                                            [this](const std::filesystem::path& folder, const std::string& name) {
                                              context_.openStoredReport(folder, name);
                                            });
    StatisticsFrm->Compute();
  }
  StatisticsFrm->show();
  StatisticsFrm->raise();
  StatisticsFrm->activateWindow();
}
