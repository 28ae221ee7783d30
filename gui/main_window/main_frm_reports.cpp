// Opening a stored report: in this window while reading is off, in a viewer while it is on.
#include <QLabel>
#include <QLineEdit>

#include "gui/chart_panel/chart_panel.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"
#include "gui/report_commands/opened_report.h"
#include "gui/reports_dialog/topnrep.h"
#include "recording/reports/report_names.h"
#include "gui/main_window/main_frm.h"
#include "gui/viewer/tviewerfrm.h"
#include "gui/reference_item/reference_item.h"

std::string TMainFrm::RecordingReportName() const {
  if (!Recorder.ReportOpen()) return {};
  return Utf8Text(Utf8Path(Recorder.ReportPath()).stem());
}

void TMainFrm::N4Click() {
  const std::filesystem::path reportDir = Utf8Path(Paths.ReportDir.toStdString());
  if (!OpnRep) OpnRep = new TOpnRep(reportDir, [this] { return RecordingReportName(); }, this);
  OpnRep->RefreshList();
  if (OpnRep->ReportCount() == 0) {
    services_.boxes->Inform(this, MessageBoxes::Icon::Warning, QString(), QStringLiteral("Файлов с отчетами пока нет."));
    return;
  }
  if (OpnRep->exec() != QDialog::Accepted) return;
  OpenStoredReport(reportDir, OpnRep->SelectedName());
}

void TMainFrm::OpenStoredReport(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path reportFile = ReportFilePath(folder, name);
  if (n3Checked_) {
    // A report open already in a viewer comes forward rather than in a second one.
    for (TViewerFrm* viewer : Viewers())
      if (viewer->ReportFile == reportFile) {
        viewer->raise();
        viewer->activateWindow();
        return;
      }
    // The viewer reads the report into a table of its own; the live table and the cycle being
    // recorded stay as they are.
    TViewerFrm* viewer = TViewerFrm::Open(
        this, reportFile, {*services_.boxes, commands_, Paths.IniPath, advancedLabels_, ProfileLinesItem->isChecked()});
    if (viewer)
      connect(viewer, &TViewerFrm::markReferenceRequested, this,
              [this](const std::filesystem::path& report) {
                if (auto* reference = findChild<ReferenceItem*>()) reference->ReferenceItemClick(report);
              });
    return;
  }
  const std::optional<LoadedReport> loaded = OpenReportFile(*services_.boxes, this, reportFile, Samples);
  if (!loaded) return;
  Recorder.SetCycleStamp(loaded->cycleStamp);
  ShowDescription(QString::fromStdString(loaded->description));
  chartPanel_->ShowFromStart();
  Edit1->setReadOnly(true);
  Label[8]->clear();
  ShowLoadedReport(reportFile);
}

QList<TViewerFrm*> TMainFrm::Viewers() const {
  QList<TViewerFrm*> open;
  for (TViewerFrm* viewer : findChildren<TViewerFrm*>(Qt::FindDirectChildrenOnly))
    if (viewer->isVisible()) open.append(viewer);  // a closed one is deleted a moment later
  return open;
}
