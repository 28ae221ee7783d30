// Quality in the window: the "Качество" menu's dialogs, the lot in force in the status bar, and
// the lot and the process-window judgement in each cycle's record.
#include "gui/quality_items/quality_items.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

#include "platform/core/computer_name.h"
#include "platform/core/system_files.h"
#include "gui/lot_dialog/tlotfrm.h"
#include "gui/report_commands/opened_report.h"
#include "quality/analysis/cycle_collector.h"
#include "quality/qc/qc_settings.h"
#include "gui/window_dialog/tprocesswindowfrm.h"
#include "quality/qc/window_store.h"
#include "gui/analysis_dialog/tanalysisfrm.h"

QualityItems::QualityItems(const WindowParts& context) : CycleObserver(context) {
  QAction* windows = context_.qualityMenu.addAction(QStringLiteral("Окно процесса…"));
  windows->setStatusTip(QStringLiteral("Пределы показателей цикла и окно, по которому оцениваются циклы"));
  QAction* lot = context_.qualityMenu.addAction(QStringLiteral("Партия…"));
  lot->setStatusTip(QStringLiteral("Изделие, партия, оператор и штрихкоды плат"));
  connect(windows, &QAction::triggered, this, [this] { ProcessWindowItemClick(); });
  connect(lot, &QAction::triggered, this, [this] { LotItemClick(); });
  lotStatus_ = new QLabel(context_.window.statusBar());
  context_.window.statusBar()->addPermanentWidget(lotStatus_);
  ShowLotInStatusBar(LoadTraceability(context_.iniPath, ComputerName()).values);
}

void QualityItems::ProcessWindowItemClick() {
  TProcessWindowFrm dialog(&context_.window, context_.dataFolder / WindowFolderName, context_.iniPath);
  dialog.exec();
  context_.inForceChanged();  // the window in force may have changed
}

void QualityItems::LotItemClick() {
  const std::string ini = context_.iniPath;
  TLotFrm dialog(&context_.window);
  dialog.SetValues(LoadTraceability(ini, ComputerName()));
  if (dialog.exec() != QDialog::Accepted) return;
  SaveTraceability(ini, dialog.Values());
  ShowLotInStatusBar(dialog.Values().values);
  context_.inForceChanged();  // the product may have another reference
}

void QualityItems::ShowLotInStatusBar(const Traceability& values) {
  const QString text = QString::fromStdString(TraceabilityStatusText(values));
  lotStatus_->setText(text);
  lotStatus_->setVisible(!text.isEmpty());  // without a lot the status bar stays as it was
}

void QualityItems::CycleStarted(const std::string& /*reportName*/) {
  const std::string ini = context_.iniPath;
  context_.cycleTraceability = TakeTraceabilityForCycle(ini, ComputerName());
  ShowLotInStatusBar(LoadTraceability(ini, ComputerName()).values);  // one-cycle barcodes are gone now
}

void QualityItems::AddToRecord(CycleRecord& record) const {
  record.traceability = context_.cycleTraceability;
  // Judged against the window in force as it is now, and kept with its limits in the record.
  record.processWindow = JudgeAgainstWindowInForce(context_.collector.Data().samples, LoadQualitySettings(context_.dataFolder));
}

void QualityItems::AnalysisWindowMade(TAnalysisFrm& window) {
  connect(window.QualityView, &WindowJudgementView::CorrectLotClicked, this, [this] { CorrectLoadedLot(); });
}

void QualityItems::ShowInAnalysis(TAnalysisFrm& window) const {
  if (context_.showingReport) return;  // a loaded report's analysis shows its record's judgement
  if (context_.collector.Data().samples.empty()) {
    window.ShowQuality(std::nullopt, std::nullopt, false);
    return;
  }
  window.ShowQuality(JudgeAgainstWindowInForce(context_.collector.Data().samples, LoadQualitySettings(context_.dataFolder),
                                               context_.collector.Collecting()),
                     context_.cycleTraceability, false);
}

void QualityItems::CorrectLoadedLot() {
  if (!context_.showingReport) return;
  CorrectReportLot(context_.boxes, context_.analysisFrm, context_.loadedReportPath, context_.loadedRecord);
  context_.refreshAnalysis();
}
