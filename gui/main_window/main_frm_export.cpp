// Printing and export of the current data: the printed page, the page and the analysis as PDF,
// the chart as PNG, the samples as CSV.
#include <QLineEdit>

#include "quality/analysis/analysis_settings.h"
#include "gui/chart_panel/chart_panel.h"
#include "output/export/report_analysis.h"
#include "quality/record/cycle_record.h"
#include "gui/main_window/main_frm.h"

std::optional<CycleRecord> TMainFrm::CurrentRecord() const {
  // The record of the data shown: a loaded report's own, read with it from beside its file, or the
  // last finished cycle's as it was kept. Not one found by the start time: two reports of one second
  // (" (2)") or a report in the fallback folder would get another cycle's record, or none.
  if (showingReport_) return loadedRecord_;
  if (Recorder.Recording()) return std::nullopt;  // no record yet
  return lastRecord_;
}

ShownCycle TMainFrm::Shown() const {
  return {Samples, Recorder.CycleStamp(), Edit1->text().toStdString(), CurrentRecord()};
}

void TMainFrm::N6Click() { commands_.Print(this, Shown()); }

void TMainFrm::SavePdfClick() {
  commands_.SavePdf(this, Shown(), [this] {
    // The analysis as the analysis window shows it, with the settings of this moment.
    analysisSettings_ = LoadAnalysisSettings(Paths.IniPath.toStdString());
    return CurrentAnalysis();
  });
}

void TMainFrm::SavePngClick() { commands_.SavePng(this, Shown(), chartPanel_->View()); }

void TMainFrm::SaveCsvClick() { commands_.SaveCsv(this, Shown()); }
