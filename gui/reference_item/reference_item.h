#pragma once
// ReferenceItem: the reference run in the window. The item "Эталон…" of the menu "Качество" (and
// the analysis window's button), the reference in force for the current product or process window,
// its curve under the chart's curves, and the cycle's deviation from it in the analysis and the record.
#include <optional>
#include <vector>

#include "gui/cycle_observer/cycle_observer.h"
#include "quality/golden/reference_in_force.h"

class ReferenceItem : public CycleObserver {
  Q_OBJECT
 public:
  explicit ReferenceItem(const WindowParts& context);

  void CycleStarted(const std::string& reportName) override;
  void SampleArrived() override;
  void AddToAnalysis(CycleAnalysis& analysis, bool running) const override;
  void AddToRecord(CycleRecord& record) const override;
  void ReportShown() override;
  void InForceChanged() override;
  void AnalysisWindowMade(TAnalysisFrm& window) override;
  void ShowInAnalysis(TAnalysisFrm& window) const override;
  // "Эталон…" with proposedReport offered (a viewer's "Сделать эталоном…" asks for its report).
  void ReferenceItemClick(const std::filesystem::path& proposedReport);

 private:
  std::filesystem::path ProposedReport() const;  // the report shown, else the last cycle's kept one
  void ReloadReference();  // at start, at a cycle's start, after the quality dialogs
  void RefreshReferenceCurve();  // the curve for what the chart shows
  void FollowReferenceAlignment();  // a live sample: the alignment at the soak band's bottom may be known now
  std::optional<ReferenceComparison> LiveReferenceComparison() const;

  ReferenceInForce reference_;               // the reference run in force and why none is, read when it may change
  ReferenceSettings referenceSettings_;
  std::string referenceProblemTold_;         // the operator is told once of a reference that cannot be used
  std::vector<CurvePoint> referenceCurve_;   // drawn under the chart's curves; on the cycle's clock
  bool referenceAligned_ = false;            // referenceCurve_ has its shift (not the start's stand-in)
};
