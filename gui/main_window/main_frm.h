#pragma once
// TMainFrm: the program's main window. It owns the program-wide state of the monitor (the sample
// table, the cycle recorder, the link to the controller, the chart state) and runs every handler
// on the window thread; the reader thread reaches it only through blocking hand-offs.
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "quality/analysis/conformance.h"
#include "quality/analysis/cycle_collector.h"
#include "recording/cycle/cycle_recorder.h"
#include "recording/cycle/lstorage.h"
#include "controller/reader/comtread.h"
#include "controller/reader/link_state.h"
#include "output/export/export_names.h"
#include "quality/golden/reference_in_force.h"
#include "platform/hid/hid_backend.h"
#include "quality/record/cycle_record.h"
#include "gui/report_commands/report_commands.h"
#include "gui/main_window/app_paths.h"
#include "quality/analysis/thermal_profile.h"
#include "output/chart/chart_state.h"
#include "output/panel_texts/link_watch.h"

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;
class MessageBoxes;
class PaintBox;
class TOpnRep;
class TAnalysisFrm;
class TViewerFrm;
class TCycleStatisticsFrm;
class TProfileAdvisorFrm;
class Canvas;
class TemperatureChartPanel;
class FactoryPublisher;
struct StorageNotice;
struct FactorySettings;
struct ProfilePanel;

// What the window uses of the system; tests put their own in.
struct MainFrmServices {
  MessageBoxes* boxes = nullptr;
  HidBackend* hid = nullptr;
  CycleRecorder::Clock clock;  // local date-time in days
  // Whether a serial device can be opened now; empty: ProbeSerialPort.
  std::function<bool(const std::string& device)> probePort;
  // Where to save an exported file: the proposed path and the dialog's file filter in, the chosen
  // path out (empty when cancelled). Empty: the system's save dialog.
  std::function<QString(const QString& proposed, const QString& filter)> askSavePath;
  // Monotonic time for the link indication and the samples' times (called on the reader's thread
  // too); empty: the steady clock.
  std::function<std::chrono::milliseconds()> steadyClock;
  // The factory broker's credentials file; empty: the one in the user's settings folder.
  std::filesystem::path credentialsPath;
};

class TMainFrm : public QMainWindow, public ReaderHost, public RecorderView {
  Q_OBJECT
 public:
  TMainFrm(const AppPaths& paths, MainFrmServices services);
  ~TMainFrm() override;

  // Menu and button handlers.
  void N3Click();
  void NCOM1Click(QAction* item);
  void N4Click();
  // Opens the report `name` of the folder, as "Открыть" does with the one chosen: in a viewer
  // window of its own while reading is on (the cycle being recorded goes on undisturbed), else in
  // this window.
  void OpenStoredReport(const std::filesystem::path& folder, const std::string& name);
  QList<TViewerFrm*> Viewers() const;  // the viewer windows open now
  void N6Click();
  // Export of the current data: the printed page as PDF, the chart as PNG, the samples as CSV.
  void SavePdfClick();
  void SavePngClick();
  void SaveCsvClick();
  void AnalysisItemClick();
  void FactoryItemClick();
  void ShowInstance();
  // The system ends the program (a signal, a logout, the console closed): the cycle being recorded
  // ends as if the controller had ended it, every report is kept (nobody is there to answer), the
  // record tells that the cycle was interrupted, and the program quits.
  void EndSession();
  // USB controller arrival and removal notices, with the interface path.
  void DeviceChange(HidChange change, const std::string& interfacePath);

  // Program-wide state (read by tests as well).
  LStorage Samples;
  CycleRecorder Recorder;
  LinkState Link;
  QPointer<COMTread> Reader;
  QString PortName;
  std::string DeviceKey;
  const AppPaths Paths;
  ChartState Chart;
  // What status panel 0 tells about the link; nullopt while reading is off.
  std::optional<LinkIndication> LinkShown;
  CycleCollector Collector;  // the profiles, stages and samples of the recorded cycle, for its analysis

  // Controls.
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
              *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr,
              *SpeedButton7 = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
  std::array<QLabel*, 30> Label{};  // Label[1] .. Label[29]
  QLineEdit* Edit1 = nullptr;
  PaintBox* PaintBox3 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr;
  std::array<QLabel*, 4> StatusPanel{};
  QMenu *N1 = nullptr, *N2 = nullptr, *N5 = nullptr;
  QMenu* QualityMenu = nullptr;  // "Качество": process windows, the lot, the factory link
  QAction *N3 = nullptr, *N4 = nullptr, *N6 = nullptr;
  QAction *NSavePdf = nullptr, *NSavePng = nullptr, *NSaveCsv = nullptr;
  QAction *AnalysisItem = nullptr, *ProfileLinesItem = nullptr;
  TAnalysisFrm* AnalysisFrm = nullptr;  // the analysis window, made on first use
  QAction* StatisticsItem = nullptr;              // "Качество" → "Статистика циклов…"
  TCycleStatisticsFrm* StatisticsFrm = nullptr;  // the statistics window, made on first use
  QAction* AdvisorItem = nullptr;                 // "Качество" → "Подбор профиля…"
  TProfileAdvisorFrm* AdvisorFrm = nullptr;       // the advisor's window, made on first use
  QAction* FactoryItem = nullptr;
  QLabel* FactoryPanel = nullptr;       // the factory link's state; shown while the link is on
  std::unique_ptr<FactoryPublisher> factory_;
  QActionGroup* PortGroup = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  bool event(QEvent* event) override;            // hints into status panel 3

 private:
  // ReaderHost: hand-offs from the reader thread.
  void OnStatus(const FrameBuffer& frame) override;
  void ShowProfile(const FrameBuffer& frame) override;
  bool LogSample(COMTread& reader) override;
  void AppendSample(const COMTread& reader) override;

  // RecorderView.
  void ShowRecording(bool recording) override;
  void ShowLidOpen(bool open) override;
  void ShowGlyph(int glyphIndex) override;
  void CycleStarted() override;
  std::string Description() override;
  void ReportClosed() override;
  void ReportFinished(const std::string& reportPath) override;
  void QuestionPending() override;
  void ReportDiscarded(const std::string& reportPath) override;
  void ReportFolderRefused(const std::string& folder, const std::string& fallbackPath) override;
  void ReportWriteFailing(const std::string& reportPath, bool failing) override;
  void ReportIncomplete(const std::string& reportPath, const std::string& restPath) override;

  // Where the report's files go when their disk refuses them: the operator is told in status
  // panel 3 and, when the notice asks for one, in a box that does not stop the reading.
  void TellAboutReport(const StorageNotice& notice);
  // The record beside the report, else in the fallback folder; the operator is told when it is not beside.
  void KeepRecord(const std::string& reportPath, const CycleRecord& record);

  // The end-of-cycle questions, asked one at a time outside the reader's hand-offs.
  void AskPendingQuestions();
  bool AskKeepReport(const std::string& reportPath);

  // Edit1's text; the user may type at most DescriptionMaxLength characters.
  static constexpr int DescriptionMaxLength = 90;
  void ShowDescription(const QString& text);

  // Chart, readout and profile panel.
  void SetUpChart();
  void RefreshReadout();
  void SampleAppended();
  void ClearSelection();
  void ApplyProfilePanel(const ProfilePanel& panel);

  // Cycle analysis.
  void CreateAnalysisMenu();
  void RefreshAnalysis();      // now, when the analysis window is open
  void RefreshAnalysisSoon();  // for a live sample or profile: at a bounded rate, several coalesced
  // Of the data the chart shows: the live cycle, or the loaded report with its record when it has one.
  StoredCycleAnalysis CurrentAnalysis() const;
  std::optional<ThermalProfile> ShownProfile() const;
  std::vector<TargetTemperature> ProfileLines() const;  // drawn on the chart when the menu item is on
  std::string LinkSource() const;
  void ShowLoadedReport(const std::filesystem::path& reportPath);
  void ShowLiveProfilePanel();  // the last live profile again, after a record's
  void CycleCollecting(bool recording);

  // The factory link.
  void SetUpFactoryLink();
  void ApplyFactorySettings(const FactorySettings& settings);
  void RefreshFactoryPanel();
  std::filesystem::path CredentialsPath() const;
  // Quality: process windows, the lot in force and its place in each cycle's record.
  void CreateQualityItems();
  void ProcessWindowItemClick();
  void LotItemClick();
  void CreateStatisticsItem();
  void StatisticsItemClick();
  void CreateAdvisorItem();
  void ShowLotInStatusBar(const Traceability& values);
  void TakeCycleTraceability();                   // at a cycle's start
  void AddQualityToRecord(CycleRecord& record) const;  // at its end
  void RefreshQuality();   // the analysis window's process-window part for the live cycle
  void CorrectLoadedLot();  // rewrites the loaded report's record with a corrected lot
  std::filesystem::path DataFolderPath() const;
  // The reference run: the one in force for the product (else the process window), its curve under
  // the chart's curves, and the cycle's deviation from it in the analysis and the record.
  void CreateReferenceItem();
  void ReferenceItemClick(const std::filesystem::path& proposedReport);
  void ReloadReference();  // at start, at a cycle's start, after the quality dialogs
  void RefreshReferenceCurve();  // the curve for what the chart shows
  void FollowReferenceAlignment();  // a live sample: the alignment at the soak band's bottom may be known now
  std::optional<ReferenceComparison> LiveReferenceComparison() const;
  void RefreshReferenceView();  // the analysis window's part

  // Link indication in status panel 0 while reading is on.
  void SetUpLinkWatch();
  void StartLinkWatch(const QString& portName);  // portName: shown once the port is open; empty for USB
  void StopLinkWatch();
  void RefreshLink();
  void ShowFiguresStale(bool stale);  // Label3..5 greyed: no packet arrives
  LinkReading ReadLinkHealth() const;
  std::chrono::milliseconds SteadyNow() const;

  // USB controller.
  void FindHidDevice();
  void TakeController(std::shared_ptr<OpenedHidDevice> device);

  void CreateControls();
  void CreateMenu();
  void CreateStatusBar();
  void ApplyInterfaceLevel();
  void ListComPorts();
  void ChooseSavedPort();
  QAction* NewPortItem(int number, const QString& text, const QString& hint);
  QAction* AddAbsentPort(int number);  // the saved port, listed while its device is missing
  void SelectPort(QAction* item);      // PortName and the menu's mark; Param.ini is left as it is
  void OpenComPort();
  void SetReadingChecked(bool checked);
  void StartReader(COMTread::DevicePathSource serialDevicePath);
  std::string RecordingReportName() const;
  ShownCycle Shown() const;  // the current data, as printed and exported
  // The record of the current data's cycle, beside its report, when there is one.
  std::optional<CycleRecord> CurrentRecord() const;

  MainFrmServices services_;
  ReportCommands commands_;  // printing and export, of this window's data and of the viewers'
  bool n3Checked_ = false;         // reading shows as on: N3 checked, SpeedButton1 down
  bool serialSwitchedOn_ = false;  // the serial switch: N3 reads "Выключить", N5 is disabled
  bool closing_ = false;
  bool sessionEnding_ = false;     // EndSession runs
  bool cycleInterrupted_ = false;  // the cycle ended now is ended by EndSession, not the controller
  bool askingQuestions_ = false;
  bool advancedLabels_ = false;    // the interface level "OTK": differences and rate shown
  std::array<QIcon, 2> lampIcons_;  // SpeedButton1's two pictures, made once
  TemperatureChartPanel* chartPanel_ = nullptr;  // the chart's controls in Panel1 and their wiring
  LinkWatch linkWatch_{DefaultNoDataLimit};
  QTimer* linkTimer_ = nullptr;
  QString linkPortName_;
  TOpnRep* OpnRep = nullptr;  // the report list, made on first use
  AnalysisSettings analysisSettings_;
  QTimer* analysisRefreshTimer_ = nullptr;   // a pending live refresh of the analysis window
  bool showingReport_ = false;               // Samples holds a loaded report, not the last cycle
  std::optional<CycleRecord> loadedRecord_;  // that report's record, when it has a readable one
  bool panelShowsRecord_ = false;            // the profile panel shows a loaded record's profile
  QTimer* heartbeatTimer_ = nullptr;
  Traceability cycleTraceability_;           // the lot in force when the current cycle started
  std::filesystem::path loadedReportPath_;   // the loaded report, while showingReport_
  QLabel* lotStatus_ = nullptr;              // the lot in force, at the status bar's right end
  ReferenceInForce reference_;               // the reference run in force and why none is, read when it may change
  ReferenceSettings referenceSettings_;
  std::string referenceProblemTold_;         // the operator is told once of a reference that cannot be used
  std::vector<CurvePoint> referenceCurve_;   // drawn under the chart's curves; on the cycle's clock
  bool referenceAligned_ = false;            // referenceCurve_ has its shift (not the start's stand-in)
  std::filesystem::path lastReportPath_;     // the last cycle's kept report, offered as a reference
  std::optional<CycleRecord> lastRecord_;    // that cycle's record, wherever it was kept
};
