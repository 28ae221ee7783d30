// Where a cycle's files go when their folder or disk refuses them: the recorder's notices passed on
// to the capabilities (which tell the operator), and each record kept beside its report, else in
// the fallback folder.
#include "recording/cycle/storage_notices.h"
#include "platform/core/system_files.h"
#include "quality/record/durable_record.h"
#include "gui/main_window/main_frm.h"

void TMainFrm::TellAboutReport(const StorageNotice& notice) {
  for (const auto& capability : capabilities_) capability->StorageTrouble(notice);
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
