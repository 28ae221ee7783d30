#pragma once
// Starts and ends work cycles from the controller's status and records every sample of a running
// cycle twice: as a line of the cycle's report file and as a row of the sample table.
//
// Threads: everything runs on the window thread except LogSample, which runs on the reader thread
// between the status hand-off and the sample hand-off. Recording is atomic; the report file is
// guarded by ReportWriter, so a cycle ended by the user can never receive a line after its
// description or a line into a closed file.
//
// The end of a cycle completes and closes its file at once and only queues the keep-or-delete
// question (QuestionPending); the window asks it once the status hand-off has returned, so the
// reader never waits for the user, and answers it with AnswerQuestion.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "recording/cycle/lstorage.h"
#include "recording/cycle/pending_reports.h"
#include "recording/cycle/report_writer.h"

// What the recorder needs of the window.
class RecorderView {
 public:
  virtual ~RecorderView() = default;
  virtual void ShowRecording(bool recording) = 0;  // status panel 1: "OK" / "нет"
  virtual void ShowLidOpen(bool open) = 0;         // status panel 2: "Открыт" / "Закрыт"
  virtual void ShowGlyph(int glyphIndex) = 0;      // SpeedButton1's lamp picture, 0 or 1
  virtual void CycleStarted() = 0;                 // description field emptied and editable, no selected row
  virtual std::string Description() = 0;           // the description typed so far, UTF-8
  virtual void ReportClosed() = 0;                 // description field read-only again
  // The report at reportPath was completed and closed, before its keep-or-delete question.
  virtual void ReportFinished(const std::string& /*reportPath*/) {}
  // A finished report waits for its question (NextQuestion); ask it after the current hand-off.
  virtual void QuestionPending() = 0;
  // The report at reportPath was deleted at the user's answer.
  virtual void ReportDiscarded(const std::string& /*reportPath*/) {}

  // The report folder refused the new report; it is written at fallbackPath instead (empty when
  // the fallback folder refused it too: the cycle is then in the window only).
  virtual void ReportFolderRefused(const std::string& folder, const std::string& fallbackPath) = 0;
  // The disk refused lines of the report (failing), which memory now holds; or took them all
  // again (not failing).
  virtual void ReportWriteFailing(const std::string& reportPath, bool failing) = 0;
  // The cycle ended with lines the report's disk still refused: the report stops short, and the
  // rest of the cycle is a report of its own at restPath (empty when it could not be kept).
  virtual void ReportIncomplete(const std::string& reportPath, const std::string& restPath) = 0;
};

// One sample as the reader thread hands it to the window thread.
struct SampleValues {
  double Elapsed = 0;  // days since CycleStart
  std::int32_t TrValue = 0, TiValue = 0, TeValue = 0;
};

inline constexpr int StageCount = 6;

class CycleRecorder {
 public:
  using Clock = std::function<double()>;  // local date-time in days

  CycleRecorder(LStorage& samples, RecorderView& view, Clock now);

  void SetReportDir(std::string reportDir) { reportDir_ = std::move(reportDir); }
  // Where reports go when the report folder refuses them (it ends with '/'; empty: nowhere).
  void SetFallbackDir(std::string fallbackDir) { fallbackDir_ = std::move(fallbackDir); }
  const std::string& FallbackDir() const { return fallbackDir_; }

  // Window thread.
  // One status packet: whether the lid is open, whether the controller runs a cycle, its stage.
  void OnStatus(bool lidOpen, bool running, std::uint8_t stage);
  void ChangeRecording();
  void ToggleRecording();
  void CreateReport();
  void EndCycle();
  // Appends one row to the sample table and notes it for the current stage.
  void AppendSample(const SampleValues& sample);

  // The oldest finished report whose keep-or-delete question waits, and the user's answer to it:
  // No deletes exactly the file the question named.
  std::optional<PendingReports::Question> NextQuestion() const { return pending_.Next(); }
  void AnswerQuestion(std::uint64_t id, bool keep);
  // Nobody is there to answer (the program is ending): every waiting report is kept.
  void KeepPendingReports() { pending_.KeepAll(); }

  // Reader thread: writes the sample line of a recorded cycle; nullopt when no cycle is recorded.
  std::optional<SampleValues> LogSample(std::uint16_t tr, std::uint16_t ti, std::uint16_t te);

  bool Recording() const { return recording_; }
  bool ReportOpen() const { return file_.IsOpen(); }
  const std::string& ReportPath() const { return reportPath_; }
  // The rest of the last cycle's report, kept apart because its disk refused it; empty when none.
  const std::string& RestPath() const { return restPath_; }
  const std::string& CycleStamp() const { return cycleStamp_; }
  double CycleStart() const { return cycleStart_; }  // local date-time in days
  void SetCycleStamp(std::string stamp) { cycleStamp_ = std::move(stamp); }
  int CurrentStage() const { return currentStage_; }
  const std::array<std::int32_t, StageCount>& StageRow() const { return stageRow_; }
  int GlyphIndex() const { return glyphIndex_; }

 private:
  LStorage& samples_;
  RecorderView& view_;
  Clock now_;
  bool CreateReportIn(const std::string& folder);
  void KeepRest(const ReportWriter::Finished& finished);
  // Tells the view when the disk starts or stops refusing the report's lines (window thread).
  void NoteWriteFailures();

  std::string reportDir_;
  std::string fallbackDir_;

  std::atomic<bool> recording_{false};
  ReportWriter file_;
  std::string reportPath_;
  std::string reportStamp_;
  std::string restPath_;
  bool writeFailing_ = false;
  PendingReports pending_;
  std::atomic<double> cycleStart_{0};
  std::string cycleStamp_;
  int currentStage_ = 0;
  std::array<std::int32_t, StageCount> stageRow_{};
  int glyphIndex_ = 0;
};
