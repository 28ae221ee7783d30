// Where a cycle's files go when their folder or disk refuses them, and what the operator is told:
// the report goes on in the fallback folder or in memory, and the reading never waits for a box.
#include <QLabel>

#include "recording/cycle/storage_notices.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"
#include "quality/record/durable_record.h"
#include "gui/main_window/main_frm.h"

namespace {
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
}  // namespace

void TMainFrm::TellAboutReport(const StorageNotice& notice) {
  const QString text = Text(notice.text);
  StatusPanel[3]->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  if (notice.box) services_.boxes->Notify(this, MessageBoxes::Icon::Warning, QStringLiteral("Запись отчета"), text);
}

void TMainFrm::ReportFolderRefused(const std::string& folder, const std::string& fallbackPath) {
  TellAboutReport(FolderRefusedNotice(folder, fallbackPath));
}

void TMainFrm::ReportWriteFailing(const std::string& reportPath, bool failing) {
  TellAboutReport(WriteFailingNotice(reportPath, failing));
}

void TMainFrm::ReportIncomplete(const std::string& reportPath, const std::string& restPath) {
  TellAboutReport(IncompleteNotice(reportPath, restPath));
}

void TMainFrm::KeepRecord(const std::string& reportPath, const CycleRecord& record) {
  const std::filesystem::path report = Utf8Path(reportPath);
  const std::filesystem::path kept = KeepRecordDurably(report, Utf8Path(Recorder.RestPath()), Utf8Path(Recorder.FallbackDir()), record);
  if (kept != RecordPathFor(report)) TellAboutReport(RecordMovedNotice(reportPath, kept.empty() ? std::string() : Utf8Text(kept)));
}
