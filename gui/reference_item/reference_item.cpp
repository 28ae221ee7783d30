// The reference run in the window: "Качество" → "Эталон…" and the analysis window's button, the
// reference in force for the current product or process window, its curve under the chart's
// curves, and the cycle's deviation from it in the analysis window and the record.
#include "gui/reference_item/reference_item.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include "gui/analysis_dialog/tanalysisfrm.h"
#include "gui/reference_dialog/treferencefrm.h"
#include "platform/core/computer_name.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"
#include "quality/analysis/cycle_collector.h"
#include "quality/qc/qc_settings.h"
#include "quality/qc/window_store.h"

ReferenceItem::ReferenceItem(const WindowParts& context) : CycleObserver(context) {
  QAction* item = context_.qualityMenu.addAction(QStringLiteral("Эталон…"));
  item->setStatusTip(QStringLiteral("Отчет-эталон изделия или окна процесса: его кривая на графике и отклонение цикла от него"));
  connect(item, &QAction::triggered, this, [this] { ReferenceItemClick(ProposedReport()); });
  ReloadReference();
}

std::filesystem::path ReferenceItem::ProposedReport() const {
  return context_.showingReport ? context_.loadedReportPath : context_.lastReportPath;
}

void ReferenceItem::AnalysisWindowMade(TAnalysisFrm& window) {
  connect(&window, &TAnalysisFrm::markReferenceClicked, this, [this] { ReferenceItemClick(ProposedReport()); });
}

void ReferenceItem::ReferenceItemClick(const std::filesystem::path& proposedReport) {
  const std::string ini = context_.iniPath;
  std::vector<std::string> windows;
  for (const ProcessWindow& w : ListWindows(context_.dataFolder / WindowFolderName).windows) windows.push_back(w.name);
  const std::optional<CycleRecord>& loaded = context_.loadedRecord;
  const std::string product = context_.showingReport && loaded && loaded->traceability
                                  ? loaded->traceability->product
                                  : LoadTraceability(ini, ComputerName()).values.product;
  TAnalysisFrm* analysis = context_.analysisFrm;
  TReferenceFrm dialog(analysis && analysis->isActiveWindow() ? static_cast<QWidget*>(analysis) : &context_.window,
                       context_.dataFolder, context_.reportFolder, windows, proposedReport, product,
                       LoadQcSettings(ini).windowName);
  connect(&dialog, &TReferenceFrm::changed, this, [this] { ReloadReference(); });
  dialog.exec();
}

void ReferenceItem::CycleStarted(const std::string& /*reportName*/) {
  ReloadReference();  // the cycle's product may have another reference
}

void ReferenceItem::InForceChanged() { ReloadReference(); }

void ReferenceItem::ReloadReference() {
  const std::string ini = context_.iniPath;
  // While a cycle runs, its own lot decides; between cycles, the lot in force for the next one.
  const std::string product =
      context_.recorder.Recording() ? context_.cycleTraceability.product : LoadTraceability(ini, ComputerName()).values.product;
  referenceSettings_ = LoadReferenceSettings(context_.dataFolder);
  reference_ = FindReferenceInForce(context_.dataFolder, product, LoadQcSettings(ini).windowName);
  if (!reference_.problem.empty() && reference_.problem != referenceProblemTold_) {
    context_.messagePanel.setText(QString::fromStdString(reference_.problem));
    context_.boxes.Notify(&context_.window, MessageBoxes::Icon::Warning, QStringLiteral("Эталон"),
                          QString::fromStdString(reference_.problem));
  }
  referenceProblemTold_ = reference_.problem;
  RefreshReferenceCurve();
  context_.refreshAnalysis();
}

std::optional<ReferenceComparison> ReferenceItem::LiveReferenceComparison() const {
  if (!reference_.reference || context_.collector.Data().samples.empty()) return std::nullopt;
  return CompareWithLoadedReference(context_.collector.Data().samples, *reference_.reference, referenceSettings_);
}

void ReferenceItem::AddToAnalysis(CycleAnalysis& analysis, bool running) const {
  if (const std::optional<ReferenceComparison> reference = LiveReferenceComparison())
    AddDeviationCheck(analysis, *reference, running);
}

void ReferenceItem::AddToRecord(CycleRecord& record) const { record.reference = LiveReferenceComparison(); }

void ReferenceItem::ReportShown() { RefreshReferenceCurve(); }

void ReferenceItem::RefreshReferenceCurve() {
  referenceCurve_.clear();
  referenceAligned_ = false;
  if (context_.showingReport) {
    // A kept report is shown over the reference its record names, laid as it was then.
    if (context_.loadedRecord) referenceCurve_ = RecordedReferenceCurve(*context_.loadedRecord, context_.loadedReportPath);
    referenceAligned_ = true;
  } else if (reference_.reference) {
    const std::vector<CurvePoint> reference = ChannelCurve(reference_.reference->samples, referenceSettings_.channel);
    // Until the cycle reaches the soak band's bottom, the reference is laid at the cycle's start.
    const std::optional<std::int64_t> aligned =
        AlignmentShift(ChannelCurve(context_.collector.Data().samples, referenceSettings_.channel), reference, referenceSettings_);
    referenceAligned_ = aligned.has_value();
    referenceCurve_ = reference;
    for (CurvePoint& p : referenceCurve_) p.ms += aligned.value_or(0);
  }
  std::string name;
  if (context_.showingReport && context_.loadedRecord && context_.loadedRecord->reference)
    name = context_.loadedRecord->reference->targetName;
  if (!context_.showingReport && reference_.reference) name = reference_.reference->mark.name;
  context_.setReferenceCurve(referenceCurve_.empty() ? nullptr : &referenceCurve_, name);
}

void ReferenceItem::SampleArrived() { FollowReferenceAlignment(); }

void ReferenceItem::FollowReferenceAlignment() {
  if (referenceAligned_ || !reference_.reference || context_.showingReport) return;
  const std::vector<CycleSample>& samples = context_.collector.Data().samples;
  if (samples.empty()) return;
  // The cycle's first sample at or above the band's bottom fixes its alignment for good, so it is
  // tried at the first sample and whenever the curve rises to the band, not at every later frame.
  const int c = referenceSettings_.channel;
  const bool rises = samples.back().temps[c] >= referenceSettings_.soakBottom &&
                     (samples.size() == 1 || samples[samples.size() - 2].temps[c] < referenceSettings_.soakBottom);
  if (samples.size() == 1 || rises) RefreshReferenceCurve();
}

void ReferenceItem::ShowInAnalysis(TAnalysisFrm& window) const {
  if (context_.showingReport) {
    window.ShowReference(context_.loadedRecord ? context_.loadedRecord->reference : std::nullopt, {}, true);
    return;
  }
  window.ShowReference(LiveReferenceComparison(), reference_.problem,
                       !context_.lastReportPath.empty() && !context_.recorder.Recording());
}
