// Opening a stored report and printing the current data.
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/message_boxes.h"
#include "platform/system_files.h"
#include "reports/dialog/report_printer.h"
#include "reports/dialog/topnrep.h"
#include "reports/report_loader.h"
#include "reports/report_names.h"
#include "ui/main_frm.h"
#include "ui/paint_box.h"

// Gives the file name of the report being recorded, without its folder or extension, or an empty
// string while no report file is open.
std::string TMainFrm::RecordingReportName() const {
  if (!Recorder.ReportOpen()) return {};
  return Utf8Text(Utf8Path(Recorder.ReportPath()).stem());
}

void TMainFrm::N4Click() {
  const std::filesystem::path reportDir = Utf8Path(Paths.ReportDir.toStdString());
  // The dialog is built on the first use and then kept. The lambda lets it ask for the name of the
  // report being recorded each time it needs it, rather than getting a name that is fixed when the
  // dialog is built.
  if (!OpnRep) OpnRep = new TOpnRep(reportDir, [this] { return RecordingReportName(); }, this);
  // The list is refreshed before the count is checked, so report files added since the last
  // opening are counted and shown.
  OpnRep->RefreshList();
  if (OpnRep->ReportCount() == 0) {
    services_.boxes->Inform(this, MessageBoxes::Icon::Warning, QString(), QStringLiteral("Файлов с отчетами пока нет."));
    return;
  }
  if (OpnRep->exec() != QDialog::Accepted) return;
  OpenStoredReport(reportDir, OpnRep->SelectedName());
}

void TMainFrm::OpenStoredReport(const std::filesystem::path& reportDir, const std::string& name) {
  // Switching reading off ends a recorded cycle with its question; its file is closed when
  // N3Click returns.
  if (n3Checked_) N3Click();

  const std::optional<LoadedReport> loaded = LoadReport(reportDir, name, Samples);
  // There are two kinds of failure: no result at all means the file could not be read, while
  // NotReport means it was read but is not a report. Both return before the cycle stamp, the
  // description or the chart are touched.
  if (!loaded) {
    const QString path = QString::fromStdString(Utf8Text(ReportFilePath(reportDir, name)));
    services_.boxes->Inform(this, MessageBoxes::Icon::Error, QString(),
                            QStringLiteral("Нумогу прочитать файл отчета:\n%1\nвозможно он открыт другой программой.").arg(path));
    return;
  }
  if (loaded->shape == ReportShape::NotReport) {
    const QString path = QString::fromStdString(Utf8Text(ReportFilePath(reportDir, name)));
    services_.boxes->Inform(this, MessageBoxes::Icon::Error, QString(),
                            QStringLiteral("Файл не является отчетом:\n%1").arg(path));
    return;
  }
  Recorder.SetCycleStamp(loaded->cycleStamp);
  ShowDescription(QString::fromStdString(loaded->description));
  Chart.CursorRow = -1;
  Panel1Resize();
  PaintBox3->update();
  Edit1->setReadOnly(true);
  Label[8]->clear();
  ShowLoadedReport(ReportFilePath(reportDir, name));
}

void TMainFrm::N6Click() {
  // With no rows there is nothing to print, so the printer is not reached at all.
  if (Samples.RowCount == 0) {
    services_.boxes->Inform(this, MessageBoxes::Icon::Information, QString(), QStringLiteral("Печатать нечего."));
    return;
  }
  const PrintOutcome outcome =
      PrintReport({Samples, Recorder.CycleStamp(), Edit1->text().toStdString()});
  // Only a missing printer is reported to the operator. Any other outcome ends silently here.
  if (outcome == PrintOutcome::NoPrinter)
    services_.boxes->Inform(nullptr, MessageBoxes::Icon::Error, QStringLiteral("Ошибка"),
                            QStringLiteral("Нет установленных принтеров."));
}
