// Quality in the window: the "Качество" menu's dialogs, the lot in force in the status bar, and
// the lot and the process-window judgement in each cycle's record.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "platform/core/computer_name.h"
#include "platform/core/system_files.h"
#include "gui/lot_dialog/tlotfrm.h"
#include "gui/report_commands/opened_report.h"
#include "quality/qc/qc_settings.h"
#include "gui/window_dialog/tprocesswindowfrm.h"
#include "quality/qc/window_store.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "gui/main_window/main_frm.h"

void TMainFrm::CreateQualityItems() {
  QAction* windows = QualityMenu->addAction(QStringLiteral("Окно процесса…"));
  windows->setStatusTip(QStringLiteral("Пределы показателей цикла и окно, по которому оцениваются циклы"));
  QAction* lot = QualityMenu->addAction(QStringLiteral("Партия…"));
  lot->setStatusTip(QStringLiteral("Изделие, партия, оператор и штрихкоды плат"));
  connect(windows, &QAction::triggered, this, [this] { ProcessWindowItemClick(); });
  connect(lot, &QAction::triggered, this, [this] { LotItemClick(); });
  CreateStatisticsItem();
  lotStatus_ = new QLabel(statusBar());
  statusBar()->addPermanentWidget(lotStatus_);
  ShowLotInStatusBar(LoadTraceability(Paths.IniPath.toStdString(), ComputerName()).values);
}

std::filesystem::path TMainFrm::DataFolderPath() const { return Utf8Path(Paths.DataDir.toStdString()); }

void TMainFrm::ProcessWindowItemClick() {
  TProcessWindowFrm dialog(this, DataFolderPath() / WindowFolderName, Paths.IniPath.toStdString());
  dialog.exec();
  ReloadReference();  // the window in force may have changed
}

void TMainFrm::LotItemClick() {
  const std::string ini = Paths.IniPath.toStdString();
  TLotFrm dialog(this);
  dialog.SetValues(LoadTraceability(ini, ComputerName()));
  if (dialog.exec() != QDialog::Accepted) return;
  SaveTraceability(ini, dialog.Values());
  ShowLotInStatusBar(dialog.Values().values);
  ReloadReference();  // the product may have another reference
}

void TMainFrm::ShowLotInStatusBar(const Traceability& values) {
  const QString text = QString::fromStdString(TraceabilityStatusText(values));
  lotStatus_->setText(text);
  lotStatus_->setVisible(!text.isEmpty());  // without a lot the status bar stays as it was
}

void TMainFrm::TakeCycleTraceability() {
  const std::string ini = Paths.IniPath.toStdString();
  cycleTraceability_ = TakeTraceabilityForCycle(ini, ComputerName());
  ShowLotInStatusBar(LoadTraceability(ini, ComputerName()).values);  // one-cycle barcodes are gone now
}

void TMainFrm::AddQualityToRecord(CycleRecord& record) const {
  record.traceability = cycleTraceability_;
  // Judged against the window in force as it is now, and kept with its limits in the record.
  record.processWindow = JudgeAgainstWindowInForce(Collector.Data().samples, LoadQualitySettings(DataFolderPath()));
  // A profile advice set on the controller for this cycle: its prediction beside what was measured.
  record.advice = TakePendingAdvice(DataFolderPath(), Collector.Data().ProfileInForce());
}

void TMainFrm::RefreshQuality() {
  if (Collector.Data().samples.empty()) {
    AnalysisFrm->ShowQuality(std::nullopt, std::nullopt, false);
    return;
  }
  AnalysisFrm->ShowQuality(JudgeAgainstWindowInForce(Collector.Data().samples, LoadQualitySettings(DataFolderPath())),
                           cycleTraceability_, false);
}

void TMainFrm::CorrectLoadedLot() {
  if (!showingReport_) return;
  CorrectReportLot(*services_.boxes, AnalysisFrm, loadedReportPath_, loadedRecord_);
  RefreshAnalysis();
}
