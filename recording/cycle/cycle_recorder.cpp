#include "recording/cycle/cycle_recorder.h"

#include <algorithm>
#include <utility>

#include "recording/cycle/report_format.h"
#include "recording/cycle/report_place.h"
#include "platform/core/system_files.h"

CycleRecorder::CycleRecorder(LStorage& samples, RecorderView& view, Clock now)
    : samples_(samples), view_(view), now_(std::move(now)) {}

void CycleRecorder::OnStatus(bool lidOpen, bool running, std::uint8_t stage) {
  view_.ShowLidOpen(lidOpen);
  glyphIndex_ = 1 - glyphIndex_;
  view_.ShowGlyph(glyphIndex_);
  if (recording_ != running) ChangeRecording();
  currentStage_ = stage;
}

void CycleRecorder::ChangeRecording() {
  if (!recording_) CreateReport();
  ToggleRecording();
}

void CycleRecorder::CreateReport() {
  const double start = now_();
  cycleStart_ = start;
  const ReportName name = MakeReportName(start);
  cycleStamp_ = name.cycleStamp;
  reportStamp_ = name.stamp;
  restPath_.clear();
  writeFailing_ = false;
  MakeFolder(reportDir_);  // one level; an existing folder is fine
  if (CreateReportIn(reportDir_)) return;
  const std::string refusedPath = reportPath_;
  // The fallback folder is made with its parents: the user's data folder may not exist yet.
  const bool kept = !fallbackDir_.empty() && fallbackDir_ != reportDir_ && MakeFolders(fallbackDir_) &&
                    CreateReportIn(fallbackDir_);
  if (!kept) reportPath_ = refusedPath;
  view_.ReportFolderRefused(reportDir_, kept ? reportPath_ : std::string());
}

bool CycleRecorder::CreateReportIn(const std::string& folder) {
  reportPath_ = folder + FreeReportFileName(folder, reportStamp_);
  if (!file_.Create(reportPath_, ReportHeader)) return false;
  pending_.Replaced(reportPath_);
  return true;
}

void CycleRecorder::ToggleRecording() {
  recording_ = !recording_;
  view_.ShowRecording(recording_);
  if (recording_) {
    samples_.Clear();
    view_.CycleStarted();
  } else {
    EndCycle();
  }
}

void CycleRecorder::EndCycle() {
  const ReportWriter::Finished finished = file_.Finish(DescriptionLine(view_.Description()));
  if (!finished.wasOpen) return;
  if (!finished.held.empty()) KeepRest(finished);
  view_.ReportFinished(reportPath_);
  pending_.Add(reportPath_);
  view_.ReportClosed();
  view_.QuestionPending();
}

void CycleRecorder::KeepRest(const ReportWriter::Finished& finished) {
  // The rest becomes a report of its own, header first (the part of it the disk took is in the
  // cut report already), in the fallback folder; its times stay the cycle's elapsed times.
  const std::string_view header = ReportHeader.substr(0, std::min(finished.onDisk, ReportHeader.size()));
  if (!fallbackDir_.empty())
    restPath_ = WriteWholeReport(fallbackDir_, reportStamp_, std::string(header) + finished.held).value_or("");
  if (finished.onDisk == 0 && !restPath_.empty()) {
    // Nothing reached the report folder: the rest is the whole report, and no empty file stays.
    RemoveFile(reportPath_);
    reportPath_ = std::exchange(restPath_, std::string());
    view_.ReportFolderRefused(reportDir_, reportPath_);
    return;
  }
  view_.ReportIncomplete(reportPath_, restPath_);
}

void CycleRecorder::AnswerQuestion(std::uint64_t id, bool keep) {
  if (const std::optional<std::string> discarded = pending_.Answer(id, keep)) view_.ReportDiscarded(*discarded);
}

void CycleRecorder::AppendSample(const SampleValues& sample) {
  const std::int32_t n = samples_.RowCount;
  // The controller's stages are 0..5; a sample of any other stage belongs to none of them.
  if (currentStage_ >= 0 && currentStage_ < StageCount) stageRow_[currentStage_] = n;
  samples_.SetDateTime(ColTime, n, sample.Elapsed);
  std::int32_t* row = samples_.Row(n);  // taken after SetDateTime, which may move the rows
  row[ColTr] = sample.TrValue;
  row[ColTi] = sample.TiValue;
  row[ColTe] = sample.TeValue;
  NoteWriteFailures();
}

void CycleRecorder::NoteWriteFailures() {
  const bool failing = file_.HeldBytes() > 0;
  if (failing == writeFailing_) return;
  writeFailing_ = failing;
  view_.ReportWriteFailing(reportPath_, failing);
}

std::optional<SampleValues> CycleRecorder::LogSample(std::uint16_t tr, std::uint16_t ti, std::uint16_t te) {
  if (!recording_) return std::nullopt;
  SampleValues s;
  s.Elapsed = now_() - cycleStart_;
  s.TrValue = tr;
  s.TiValue = ti;
  s.TeValue = te;
  // The recording may be ended from the window thread at any moment; the check is repeated under
  // the file's lock so the line is written only into the cycle it belongs to.
  file_.WriteIf([this] { return recording_.load(); }, SampleLine(s.Elapsed, s.TrValue, s.TiValue, s.TeValue));
  return s;
}
