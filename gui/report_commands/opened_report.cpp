/*
 * Turns a stored report into what a window shows. OpenReportFile reads the file into the caller's
 * sample storage, or shows an error box and returns nullopt. RecordProfilePanel builds the profile
 * panel from a cycle record, and ShowReportAnalysis fills the analysis window. CorrectReportLot
 * changes the lot in the record through the lot dialog and then reads the record back into the
 * caller's optional. None of these functions keep state: the caller holds the record, and a
 * corrected record reaches the window only when the caller passes it to ShowReportAnalysis again.
 */
#include "gui/report_commands/opened_report.h"

#include <QCheckBox>

#include "quality/analysis/analysis_text.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"
#include "gui/lot_dialog/tlotfrm.h"
#include "quality/record/quality_json.h"
#include "recording/reports/report_names.h"

std::optional<LoadedReport> OpenReportFile(MessageBoxes& boxes, QWidget* parent, const std::filesystem::path& reportFile,
                                           LStorage& samples) {
  // The loader is given the folder and the report name separately, and the name is derived from
  // the file's name.
  const std::string name(ReportNameOfFile(Utf8Text(reportFile.filename())));
  const std::optional<LoadedReport> loaded = LoadReport(reportFile.parent_path(), name, samples);
  const QString path = QString::fromStdString(Utf8Text(reportFile));
  // There are two failures: the loader returns nullopt for a file it cannot read, or it reads a
  // file whose shape is NotReport. Each shows its own error box, and in both cases the caller gets
  // nullopt.
  if (!loaded) {
    boxes.Inform(parent, MessageBoxes::Icon::Error, QString(),
                 QStringLiteral("Нумогу прочитать файл отчета:\n%1\nвозможно он открыт другой программой.").arg(path));
    return std::nullopt;
  }
  if (loaded->shape == ReportShape::NotReport) {
    boxes.Inform(parent, MessageBoxes::Icon::Error, QString(), QStringLiteral("Файл не является отчетом:\n%1").arg(path));
    return std::nullopt;
  }
  return loaded;
}

ProfilePanel RecordProfilePanel(const CycleRecord& record) {
  // A recorded cycle with no profile in force gives an empty panel, not an error.
  const std::optional<ThermalProfile> profile = RecordedCycleOf(record).cycle.ProfileInForce();
  return profile ? ShowProfile(ProfileFrame(*profile)) : EmptyProfilePanel();
}

void ShowReportAnalysis(TAnalysisFrm& window, const std::string& cycleStamp, const StoredCycleAnalysis& analysis,
                        const std::optional<CycleRecord>& record, bool markable) {
  QString subject = QStringLiteral("Отчет %1").arg(QString::fromStdString(cycleStamp));
  // What the analysis rests on (the record, or the report's times alone) and, when today's
  // settings judge otherwise, their answer: under the subject, on lines of their own.
  for (const std::string& note : StoredAnalysisNotes(analysis)) subject += QLatin1Char('\n') + QString::fromStdString(note);
  window.ShowAnalysis(subject, analysis.analysis);
  // A kept report shows what its record says; a report without one has no judgement.
  window.ShowQuality(record ? record->processWindow : std::nullopt, record ? record->traceability : std::nullopt,
                     record.has_value());
  // The recorded deviation from a reference run, and the button that marks this report.
  window.ShowReference(record ? record->reference : std::nullopt, {}, markable);
}

void CorrectReportLot(MessageBoxes& boxes, QWidget* parent, const std::filesystem::path& reportFile,
                      std::optional<CycleRecord>& record) {
  // With no record, no dialog is opened and record is left untouched.
  if (!record) return;
  TLotFrm dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Исправление партии отчета"));
  dialog.OneCycleBox->hide();
  // The dialog starts from the record's lot, or from a default Traceability when the record has
  // none.
  dialog.SetValues({record->traceability.value_or(Traceability{}), false});
  if (dialog.exec() != QDialog::Accepted) return;
  // The record is read from disk again only after a successful rewrite. On failure the caller's
  // record stays as it was, and a warning is shown through Notify.
  if (CorrectRecordTraceability(RecordPathFor(reportFile), dialog.Values().values))
    record = ReadCycleRecord(RecordPathFor(reportFile));
  else
    boxes.Notify(parent, MessageBoxes::Icon::Warning, QStringLiteral("Исправление партии"),
                 QStringLiteral("Партию отчета исправить не удалось: запись анализа цикла не удалось переписать."));
}
