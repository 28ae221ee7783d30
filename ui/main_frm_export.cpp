// Printing and export of the current data: the printed page, the page and the analysis as PDF,
// the chart as PNG, the samples as CSV.
#include <QLineEdit>

#include "analysis/analysis_settings.h"
#include "chart_panel/chart_panel.h"
#include "export/report_analysis.h"
#include "record/cycle_record.h"
#include "reports/report_names.h"
#include "ui/main_frm.h"

std::optional<CycleRecord> TMainFrm::CurrentRecord() const {
  // The current data's report (recorded or loaded) is named after its cycle's start; the record
  // of a finished cycle lies beside it.
  const std::filesystem::path reportFile =
      ReportFilePath(Paths.ReportDir.toStdString(), StampFileName(Recorder.CycleStamp()));
  return ReadCycleRecord(RecordPathFor(reportFile));
}

ShownCycle TMainFrm::Shown() const {
  return {Samples, Recorder.CycleStamp(), Edit1->text().toStdString(), CurrentRecord()};
}

void TMainFrm::N6Click() { commands_.Print(this, Shown()); }

void TMainFrm::SavePdfClick() {
  commands_.SavePdf(this, Shown(), [this] {
    // The analysis as the analysis window shows it, with the settings of this moment.
    analysisSettings_ = LoadAnalysisSettings(Paths.IniPath.toStdString());
    return AnalysisLines(CurrentAnalysis());
  });
}

void TMainFrm::SavePngClick() { commands_.SavePng(this, Shown(), chartPanel_->View()); }

void TMainFrm::SaveCsvClick() { commands_.SaveCsv(this, Shown()); }
