/*
 * Opens a stored report in a window of its own, laid out like the main window's top panel above a
 * temperature chart. Open builds the window, loads the report into Samples and reads the cycle
 * record next to it, if there is one. ShowReport then fills the description, the profile panel,
 * the reference curve and the readout. The menu passes the samples, stamp, description and record
 * to the shared report commands. The analysis window is made on first use and refreshed each time
 * it is shown or its lot is corrected. The window deletes itself on close.
 */
#include "gui/viewer/tviewerfrm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "quality/analysis/analysis_settings.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "gui/chart_panel/anchors.h"
#include "gui/chart_panel/chart_panel.h"
#include "quality/golden/reference_in_force.h"
#include "output/export/report_analysis.h"
#include "platform/core/system_files.h"
#include "gui/report_commands/opened_report.h"

namespace {
// The main window's proportions: a top panel of 792 x 115 above the chart.
constexpr QSize TopDesignSize(792, 115);
// The window's height is this client area plus the menu bar's height, added in the constructor.
constexpr int ClientHeight = 573;
}  // namespace

// Returns nullptr when the file cannot be loaded; otherwise the window is already shown and frees
// itself on close.
TViewerFrm* TViewerFrm::Open(QWidget* parent, const std::filesystem::path& reportFile, ViewerServices services) {
  auto* viewer = new TViewerFrm(parent, services);
  // The report loads straight into the window's Samples, which is why the window is built before
  // the file is read.
  const std::optional<LoadedReport> loaded = OpenReportFile(services.boxes, parent, reportFile, viewer->Samples);
  if (!loaded) {
    // Deleted before it is ever shown, so a failed open leaves no window behind.
    delete viewer;
    return nullptr;
  }
  viewer->ReportFile = reportFile;
  viewer->CycleStamp = loaded->cycleStamp;
  viewer->Record = ReadCycleRecord(RecordPathFor(reportFile));  // none, or malformed: the samples alone
  viewer->ShowReport(loaded->description);
  viewer->show();
  return viewer;
}

TViewerFrm::TViewerFrm(QWidget* parent, ViewerServices services)
    : QMainWindow(parent, Qt::Window), services_(std::move(services)) {
  setAttribute(Qt::WA_DeleteOnClose);
  if (parent) setFont(parent->font());
  Samples.SetColumns(SampleColumnTypes, 4);
  CreateMenu();
  CreateControls();
  statusBar()->setSizeGripEnabled(false);  // the menu items' hints, as in the main window
  statusBar()->setFixedHeight(19);
  resize(TopDesignSize.width(), ClientHeight + menuBar()->sizeHint().height());
}

void TViewerFrm::CreateControls() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* top = new QWidget(central);
  top->setFixedHeight(TopDesignSize.height());
  auto* chartPanel = new QWidget(central);
  column->addWidget(top);
  column->addWidget(chartPanel, 1);
  setCentralWidget(central);

  // The boxes where the main window has them: the report's last temperatures and its profile
  // kind, the profile's parameters, the row under the mouse.
  auto* layout = new Anchors(top, TopDesignSize);
  // CreatePanelBoxes fills the Label array that ShowReport, ApplyProfilePanel and the readout
  // write into.
  const PanelBoxes boxes = CreatePanelBoxes(top, *layout, QStringLiteral(" Последние данные отчета "), Label);
  GroupBox1 = boxes.GroupBox1;
  GroupBox2 = boxes.GroupBox2;
  GroupBox3 = boxes.GroupBox3;
  ShowAdvancedLabels(services_.advancedLabels, Label);

  auto* caption = new QLabel(QStringLiteral("Описание цикла:"), top);
  caption->adjustSize();
  // Positions are given in the 792 x 115 design coordinates, and the anchors move the caption with
  // the panel's bottom edge.
  layout->Add(caption, QRect(QPoint(8, 94), caption->size()), AnchorLeft | AnchorBottom);
  Edit1 = new QLineEdit(top);
  Edit1->setReadOnly(true);
  layout->Add(Edit1, QRect(124, 91, 661, 22), AnchorLeft | AnchorRight | AnchorBottom);

  ChartArea = new TemperatureChartPanel(chartPanel, Chart, Samples);
  // Returns no lines when the menu item is unchecked, when there is no record, or when the record
  // has no profile in force.
  ChartArea->profileLines = [this] {
    if (!Items.ProfileLines->isChecked() || !Record) return std::vector<TargetTemperature>{};
    const std::optional<ThermalProfile> profile = RecordedCycleOf(*Record).cycle.ProfileInForce();
    return profile ? ProfileTargets(*profile) : std::vector<TargetTemperature>{};
  };
  // Selecting a row on the chart updates the readout boxes to show that row.
  ChartArea->onRowSelected = [this](const RowSelection&) { RefreshReadout(); };
}

void TViewerFrm::CreateMenu() {
  Items = AddReportMenuItems(menuBar()->addMenu(QStringLiteral("Отчет")));
  Items.ProfileLines->setChecked(services_.profileLines);
  connect(Items.Print, &QAction::triggered, this, [this] { services_.commands.Print(this, Shown()); });
  connect(Items.SavePdf, &QAction::triggered, this,
          [this] { services_.commands.SavePdf(this, Shown(), [this] { return Analysis(); }); });
  connect(Items.SavePng, &QAction::triggered, this,
          [this] { services_.commands.SavePng(this, Shown(), ChartArea->View()); });
  connect(Items.SaveCsv, &QAction::triggered, this, [this] { services_.commands.SaveCsv(this, Shown()); });
  connect(Items.Analysis, &QAction::triggered, this, [this] { AnalysisItemClick(); });
  // Toggling the item repaints the chart, which asks profileLines again.
  connect(Items.ProfileLines, &QAction::toggled, this, [this] { ChartArea->Repaint(); });
}

void TViewerFrm::ShowReport(const std::string& description) {
  setWindowTitle(QStringLiteral("Отчет %1").arg(QString::fromStdString(CycleStamp)));
  Edit1->setText(QString::fromStdString(description));
  Edit1->setCursorPosition(0);
  // These labels are cleared first; only when a record is present does ApplyProfilePanel fill the
  // profile panel.
  for (int i : {8, 12, 13, 14, 15, 16, 17, 18}) Label[i]->clear();
  if (Record) ApplyProfilePanel(RecordProfilePanel(*Record), GroupBox1, Label);  // a report alone does not tell its profile
  // The reference run its record names, dashed under the curves as it was compared.
  if (Record) ReferenceCurve = RecordedReferenceCurve(*Record, ReportFile);
  ChartArea->SetReferenceCurve(ReferenceCurve.empty() ? nullptr : &ReferenceCurve,
                               Record && Record->reference ? Record->reference->targetName : std::string());
  ChartArea->ShowFromStart();
  RefreshReadout();
}

void TViewerFrm::RefreshReadout() {
  // The newest row of a report is its last one, shown as the reading main window shows the newest.
  ApplyReadout(::RefreshReadout(Samples, Chart.CursorRow, true), Label);
}

StoredCycleAnalysis TViewerFrm::Analysis() const {
  // Without a record the analysis gets nullopt and works from the samples alone.
  const std::optional<RecordedCycle> recorded = Record ? std::optional<RecordedCycle>(RecordedCycleOf(*Record)) : std::nullopt;
  // The analysis settings are read from the ini file again on each call.
  return AnalyseStoredCycle(Samples, recorded, LoadAnalysisSettings(services_.iniPath.toStdString()));
}

void TViewerFrm::AnalysisItemClick() {
  // The window and its connections are created once, so later clicks do not connect the same slots
  // twice.
  if (!AnalysisFrm) {
    AnalysisFrm = new TAnalysisFrm(this);
    connect(AnalysisFrm->QualityView, &WindowJudgementView::CorrectLotClicked, this, [this] {
      CorrectReportLot(services_.boxes, AnalysisFrm, ReportFile, Record);
      // Refreshes right after the correction so the analysis window shows the changed record.
      RefreshAnalysis();
    });
    connect(AnalysisFrm, &TAnalysisFrm::markReferenceClicked, this, [this] { emit markReferenceRequested(ReportFile); });
  }
  AnalysisFrm->show();
  AnalysisFrm->raise();
  AnalysisFrm->activateWindow();
  RefreshAnalysis();
}

// Dereferences AnalysisFrm, so it is called only after AnalysisItemClick has created that window.
void TViewerFrm::RefreshAnalysis() { ShowReportAnalysis(*AnalysisFrm, CycleStamp, Analysis(), Record, true); }

// The description is taken from Edit1 at the time of each command.
ShownCycle TViewerFrm::Shown() const { return {Samples, CycleStamp, Edit1->text().toStdString(), Record}; }
