// The reference run in the window: "Качество" → "Эталон…" and the analysis window's button, the
// reference in force for the current product or process window, its curve under the chart's
// curves, and the cycle's deviation from it in the analysis window and the record.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "gui/analysis_dialog/tanalysisfrm.h"
#include "gui/reference_dialog/treferencefrm.h"
#include "platform/core/computer_name.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"
#include "quality/qc/qc_settings.h"
#include "quality/qc/window_store.h"
#include "gui/main_window/main_frm.h"
#include "gui/chart_panel/chart_panel.h"

void TMainFrm::CreateReferenceItem() {
  QAction* item = QualityMenu->addAction(QStringLiteral("Эталон…"));
  item->setStatusTip(QStringLiteral("Отчет-эталон изделия или окна процесса: его кривая на графике и отклонение цикла от него"));
  connect(item, &QAction::triggered, this, [this] {
    ReferenceItemClick(showingReport_ ? loadedReportPath_ : lastReportPath_);
  });
  ReloadReference();
}

void TMainFrm::ReferenceItemClick(const std::filesystem::path& proposedReport) {
  const std::string ini = Paths.IniPath.toStdString();
  std::vector<std::string> windows;
  for (const ProcessWindow& w : ListWindows(DataFolderPath() / WindowFolderName).windows) windows.push_back(w.name);
  const std::string product = showingReport_ && loadedRecord_ && loadedRecord_->traceability
                                  ? loadedRecord_->traceability->product
                                  : LoadTraceability(ini, ComputerName()).values.product;
  TReferenceFrm dialog(AnalysisFrm && AnalysisFrm->isActiveWindow() ? static_cast<QWidget*>(AnalysisFrm) : this,
                       DataFolderPath(), Utf8Path(Paths.ReportDir.toStdString()), windows, proposedReport, product,
                       LoadQcSettings(ini).windowName);
  connect(&dialog, &TReferenceFrm::changed, this, [this] { ReloadReference(); });
  dialog.exec();
}

void TMainFrm::ReloadReference() {
  const std::string ini = Paths.IniPath.toStdString();
  // While a cycle runs, its own lot decides; between cycles, the lot in force for the next one.
  const std::string product =
      Recorder.Recording() ? cycleTraceability_.product : LoadTraceability(ini, ComputerName()).values.product;
  referenceSettings_ = LoadReferenceSettings(DataFolderPath());
  reference_ = FindReferenceInForce(DataFolderPath(), product, LoadQcSettings(ini).windowName);
  if (!reference_.problem.empty() && reference_.problem != referenceProblemTold_) {
    StatusPanel[3]->setText(QString::fromStdString(reference_.problem));
    services_.boxes->Notify(this, MessageBoxes::Icon::Warning, QStringLiteral("Эталон"),
                            QString::fromStdString(reference_.problem));
  }
  referenceProblemTold_ = reference_.problem;
  RefreshReferenceCurve();
  RefreshAnalysis();
}

std::optional<ReferenceComparison> TMainFrm::LiveReferenceComparison() const {
  if (!reference_.reference || Collector.Data().samples.empty()) return std::nullopt;
  return CompareWithLoadedReference(Collector.Data().samples, *reference_.reference, referenceSettings_);
}

void TMainFrm::RefreshReferenceCurve() {
  referenceCurve_.clear();
  referenceAligned_ = false;
  if (showingReport_) {
    // A kept report is shown over the reference its record names, laid as it was then.
    if (loadedRecord_) referenceCurve_ = RecordedReferenceCurve(*loadedRecord_, loadedReportPath_);
    referenceAligned_ = true;
  } else if (reference_.reference) {
    const std::vector<CurvePoint> reference = ChannelCurve(reference_.reference->samples, referenceSettings_.channel);
    // Until the cycle reaches the soak band's bottom, the reference is laid at the cycle's start.
    const std::optional<std::int64_t> aligned =
        AlignmentShift(ChannelCurve(Collector.Data().samples, referenceSettings_.channel), reference, referenceSettings_);
    referenceAligned_ = aligned.has_value();
    referenceCurve_ = reference;
    for (CurvePoint& p : referenceCurve_) p.ms += aligned.value_or(0);
  }
  std::string name;
  if (showingReport_ && loadedRecord_ && loadedRecord_->reference) name = loadedRecord_->reference->targetName;
  if (!showingReport_ && reference_.reference) name = reference_.reference->mark.name;
  chartPanel_->SetReferenceCurve(referenceCurve_.empty() ? nullptr : &referenceCurve_, name);
}

void TMainFrm::FollowReferenceAlignment() {
  if (referenceAligned_ || !reference_.reference || showingReport_) return;
  const std::vector<CycleSample>& samples = Collector.Data().samples;
  if (samples.empty()) return;
  if (samples.size() == 1 || samples.back().temps[referenceSettings_.channel] >= referenceSettings_.soakBottom)
    RefreshReferenceCurve();
}

void TMainFrm::RefreshReferenceView() {
  if (showingReport_) {
    AnalysisFrm->ShowReference(loadedRecord_ ? loadedRecord_->reference : std::nullopt, {}, true);
    return;
  }
  AnalysisFrm->ShowReference(LiveReferenceComparison(), reference_.problem,
                             !lastReportPath_.empty() && !Recorder.Recording());
}
