#pragma once
// CycleObserver: the base of the main window's capabilities, each a feature with its own menu
// items, status-bar panel and dialogs, told of the cycle's life by the window. The window makes its
// capabilities once and passes every event to each in the order it made them; each overrides only
// what it follows.
#include <QMainWindow>
#include <QObject>
#include <filesystem>
#include <string>

#include "gui/cycle_observer/window_parts.h"

class TAnalysisFrm;
struct CycleAnalysis;
struct CycleRecord;
struct StorageNotice;

class CycleObserver : public QObject {
  Q_OBJECT
 public:
  explicit CycleObserver(const WindowParts& context) : QObject(&context.window), context_(context) {}

  // A cycle's recording has started: its report is open (named reportName) and the collector is fresh.
  virtual void CycleStarted(const std::string& /*reportName*/) {}
  // Reading from the controller was switched on or off.
  virtual void ReadingSwitched(bool /*on*/) {}
  // The controller's link changed between answering and silent (or its port closed).
  virtual void ControllerAnswering(bool /*answering*/) {}
  // The program is ending: its last cycle is ended and answered.
  virtual void ProgramEnding() {}
  // A live sample has been added to the collector.
  virtual void SampleArrived() {}
  // The cycle's analysis, live (running) or at its end, before it is shown or recorded.
  virtual void AddToAnalysis(CycleAnalysis& /*analysis*/, bool /*running*/) const {}
  // The cycle has ended: its record, before it is written beside the report.
  virtual void AddToRecord(CycleRecord& /*record*/) const {}
  // The cycle has ended and its record is written (reportPath: its report); the question whether
  // to keep the report is still to come.
  virtual void CycleEnded(const std::filesystem::path& /*reportPath*/, const CycleRecord& /*record*/) {}
  // The operator has answered whether to keep the report of an ended cycle.
  virtual void CycleAnswered(const std::string& /*reportPath*/, bool /*kept*/) {}
  // A cycle's files meet a folder or disk that refuses them.
  virtual void StorageTrouble(const StorageNotice& /*notice*/) {}

  // The window shows a stored report now (the context's showingReport and loadedRecord tell which).
  virtual void ReportShown() {}
  // What is in force for the next cycle (the lot, the process window) may have changed.
  virtual void InForceChanged() {}
  // The analysis window has just been made; then, each time it is refreshed, its part to show.
  virtual void AnalysisWindowMade(TAnalysisFrm& /*window*/) {}
  virtual void ShowInAnalysis(TAnalysisFrm& /*window*/) const {}

 protected:
  const WindowParts& context_;
};
