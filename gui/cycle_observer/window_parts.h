#pragma once
// What a capability may use of the main window: the parent for its dialogs, the menu and status
// panel it adds to, the program's folders, and the state of the cycle shown (read only, except a
// loaded report's record, which the lot correction rewrites).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quality/qc/reference_run.h"
#include "quality/qc/traceability.h"
#include "quality/record/cycle_record.h"
#include "recording/cycle/cycle_recorder.h"

class QLabel;
class QMainWindow;
class QMenu;
class MessageBoxes;
class TAnalysisFrm;
class CycleCollector;

struct WindowParts {
  QMainWindow& window;
  QMenu& qualityMenu;    // "Качество"
  QLabel& messagePanel;  // status panel 3
  MessageBoxes& boxes;
  std::string iniPath;  // Param.ini
  std::filesystem::path dataFolder;
  std::filesystem::path reportFolder;
  std::filesystem::path credentialsPath;  // the factory broker's credentials file
  CycleRecorder::Clock clock;
  const CycleRecorder& recorder;
  const CycleCollector& collector;
  Traceability& cycleTraceability;  // the lot in force when the current cycle started
  const bool& showingReport;        // the window shows a loaded report, not the last cycle
  const std::filesystem::path& loadedReportPath;
  std::optional<CycleRecord>& loadedRecord;  // that report's record, when it has a readable one
  const std::filesystem::path& lastReportPath;  // the last cycle's report, while it may be kept
  TAnalysisFrm* const& analysisFrm;          // the analysis window, null until first opened
  std::function<void()> refreshAnalysis;
  std::function<void(const std::vector<CurvePoint>*, const std::string& name)> setReferenceCurve;  // drawn under the chart's curves, named
  std::function<void(const std::filesystem::path& folder, const std::string& name)> openStoredReport;
  std::function<void()> inForceChanged;  // tells every capability
};
