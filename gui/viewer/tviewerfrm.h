#pragma once
// TViewerFrm: a stored report in a window of its own. It holds its own copy of the report's
// samples and shows them as the main window shows a report: the chart with zoom, scroll and the
// readout of the row under the mouse, the profile its record names, the description; its "Отчет"
// menu prints and exports that report and opens its analysis. Several may be open at once, each
// on its own; the main window opens them while it reads, so that the cycle it records goes on.
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "output/chart/chart_state.h"
#include "gui/chart_panel/panel_labels.h"
#include "recording/cycle/lstorage.h"
#include "quality/analysis/stored_analysis.h"
#include "quality/qc/reference_run.h"
#include "quality/record/cycle_record.h"
#include "gui/report_commands/report_commands.h"
#include "gui/report_commands/report_menu.h"

class TemperatureChartPanel;
class MessageBoxes;
class QGroupBox;
class QLineEdit;
class TAnalysisFrm;

// What a viewer uses of the program; everything outlives the viewer.
struct ViewerServices {
  MessageBoxes& boxes;
  ReportCommands& commands;  // shared with the main window: one folder of the last export
  QString iniPath;           // Param.ini: the analysis settings, read at each analysis
  bool advancedLabels;       // the interface level "OTK": differences and rate shown
  bool profileLines;         // the profile lines drawn at first
};

class TViewerFrm : public QMainWindow {
  Q_OBJECT
 public:
  // Opens the report in a new viewer owned by parent (deleted when closed) and shows it; when the
  // file cannot be read or is no report, says so and returns nullptr.
  static TViewerFrm* Open(QWidget* parent, const std::filesystem::path& reportFile, ViewerServices services);

  void AnalysisItemClick();

  LStorage Samples;  // the report's own copy
  ChartState Chart;
  std::filesystem::path ReportFile;
  std::string CycleStamp;  // "yyyy.mm.dd hh:mm:ss"
  std::optional<CycleRecord> Record;
  std::vector<CurvePoint> ReferenceCurve;  // the recorded reference run's curve, or empty

  TemperatureChartPanel* ChartArea = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
  PanelLabels Label{};
  QLineEdit* Edit1 = nullptr;  // the description, read only
  ReportMenuItems Items;
  TAnalysisFrm* AnalysisFrm = nullptr;  // made on first use

 signals:
  // "Сделать эталоном…" in this viewer's analysis: the marks are the main window's to change.
  void markReferenceRequested(const std::filesystem::path& reportFile);

 private:
  TViewerFrm(QWidget* parent, ViewerServices services);
  void CreateControls();
  void CreateMenu();
  void ShowReport(const std::string& description);
  void RefreshReadout();
  void RefreshAnalysis();
  StoredCycleAnalysis Analysis() const;  // with the settings Param.ini holds now
  ShownCycle Shown() const;

  ViewerServices services_;
};
