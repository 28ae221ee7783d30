// Cycle analysis in the window: the collector fed by the hand-offs, the record written beside each
// finished report, the analysis window, the profile lines on the chart, and the profile of a loaded
// report in the profile panel.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "quality/analysis/analysis_settings.h"
#include "quality/analysis/analysis_text.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "recording/cycle/time_text.h"
#include "platform/core/private_profile.h"
#include "platform/core/system_files.h"
#include "quality/record/cycle_record.h"
#include "gui/report_commands/opened_report.h"
#include "recording/reports/report_names.h"
#include "output/panel_texts/profile_panel.h"
#include "gui/main_window/main_frm.h"
#include "gui/chart_panel/paint_box.h"

namespace {
// Param.ini: whether the profile's target temperatures are drawn on the chart ("1") or not.
const std::string ProfileLinesKey = "Линии_профиля";

// The open analysis window follows a live cycle at most this often: samples and profiles that
// arrive in between are shown together, so the reader's hand-offs never wait for an analysis.
constexpr int kLiveAnalysisRefreshMs = 250;
}  // namespace

void TMainFrm::CreateAnalysisMenu() {
  const std::string ini = Paths.IniPath.toStdString();
  ProfileLinesItem->setChecked(GetPrivateProfileString(ini, AnalysisSection, ProfileLinesKey, "0") == "1");
  connect(AnalysisItem, &QAction::triggered, this, [this] { AnalysisItemClick(); });
  analysisRefreshTimer_ = new QTimer(this);
  analysisRefreshTimer_->setSingleShot(true);
  analysisRefreshTimer_->setInterval(kLiveAnalysisRefreshMs);
  connect(analysisRefreshTimer_, &QTimer::timeout, this, [this] { RefreshAnalysis(); });
  connect(ProfileLinesItem, &QAction::toggled, this, [this](bool on) {
    WritePrivateProfileString(Paths.IniPath.toStdString(), AnalysisSection, ProfileLinesKey, on ? "1" : "0");
    PaintBox3->update();
  });
}

void TMainFrm::AnalysisItemClick() {
  // The settings are read at each opening, so a quality engineer's change applies without a restart.
  analysisSettings_ = LoadAnalysisSettings(Paths.IniPath.toStdString());
  if (!AnalysisFrm) {
    AnalysisFrm = new TAnalysisFrm(this);
    for (const auto& capability : capabilities_) capability->AnalysisWindowMade(*AnalysisFrm);
  }
  AnalysisFrm->show();
  AnalysisFrm->raise();
  AnalysisFrm->activateWindow();
  RefreshAnalysis();
}

void TMainFrm::RefreshAnalysisSoon() {
  if (!AnalysisFrm || !AnalysisFrm->isVisible() || analysisRefreshTimer_->isActive()) return;
  analysisRefreshTimer_->start();
}

void TMainFrm::RefreshAnalysis() {
  analysisRefreshTimer_->stop();  // whatever was waiting is shown now
  if (!AnalysisFrm || !AnalysisFrm->isVisible()) return;
  if (showingReport_) {
    ShowReportAnalysis(*AnalysisFrm, Recorder.CycleStamp(), CurrentAnalysis(), loadedRecord_);
    for (const auto& capability : capabilities_) capability->ShowInAnalysis(*AnalysisFrm);  // the reference's button marks it
    return;
  }
  QString subject;
  if (!Collector.Data().samples.empty()) {
    subject = QStringLiteral("Цикл %1").arg(QString::fromStdString(Recorder.CycleStamp()));
    if (Recorder.Recording()) subject += QStringLiteral(" (идет запись)");
  } else {
    subject = QStringLiteral("Нет данных цикла");
  }
  const StoredCycleAnalysis analysis = CurrentAnalysis();
  // The notes on what the analysis rests on, under the subject on lines of their own.
  for (const std::string& note : StoredAnalysisNotes(analysis)) subject += QLatin1Char('\n') + QString::fromStdString(note);
  AnalysisFrm->ShowAnalysis(subject, analysis.analysis);
  for (const auto& capability : capabilities_) capability->ShowInAnalysis(*AnalysisFrm);
}

StoredCycleAnalysis TMainFrm::CurrentAnalysis() const {
  if (!showingReport_) {
    CycleAnalysis live = AnalyseCycle(Collector.Data(), analysisSettings_);
    for (const auto& capability : capabilities_) capability->AddToAnalysis(live, Collector.Data().running);
    return {std::move(live), std::nullopt, AnalysisBasis::ExactTimes, {}};
  }
  const std::optional<RecordedCycle> recorded =
      loadedRecord_ ? std::optional<RecordedCycle>(RecordedCycleOf(*loadedRecord_)) : std::nullopt;
  return AnalyseStoredCycle(Samples, recorded, analysisSettings_);
}

std::optional<ThermalProfile> TMainFrm::ShownProfile() const {
  if (showingReport_) {
    if (!loadedRecord_) return std::nullopt;  // a report alone does not tell its profile
    return RecordedCycleOf(*loadedRecord_).cycle.ProfileInForce();
  }
  if (auto inForce = Collector.Data().ProfileInForce()) return inForce;
  const std::optional<ThermalProfile>& last = Collector.LastProfile();
  if (last && last->kind != ProfileKind::Unknown) return last;
  return std::nullopt;
}

std::vector<TargetTemperature> TMainFrm::ProfileLines() const {
  if (!ProfileLinesItem->isChecked()) return {};
  const std::optional<ThermalProfile> profile = ShownProfile();
  return profile ? ProfileTargets(*profile) : std::vector<TargetTemperature>{};
}

std::string TMainFrm::LinkSource() const { return Link.HidMode ? "USB" : PortName.toStdString(); }

void TMainFrm::ReportFinished(const std::string& reportPath) {
  Collector.EndCycle();
  const CycleData& data = Collector.Data();
  CycleAnalysis analysis = AnalyseCycle(data, LoadAnalysisSettings(Paths.IniPath.toStdString()));
  for (const auto& capability : capabilities_) capability->AddToAnalysis(analysis, false);
  const std::filesystem::path path = Utf8Path(reportPath);
  lastReportPath_ = path;
  CycleRecord record = MakeCycleRecord(data, analysis, LinkSource(), Utf8Text(path.filename()), Recorder.CycleStart(),
                                       services_.clock());
  for (const auto& capability : capabilities_) capability->AddToRecord(record);
  record.interrupted = cycleInterrupted_;
  KeepRecord(reportPath, record);
  lastRecord_ = record;
  for (const auto& capability : capabilities_) capability->CycleEnded(path, record);
}

void TMainFrm::ReportDiscarded(const std::string& reportPath) {
  std::error_code ignored;
  std::filesystem::remove(RecordPathFor(Utf8Path(reportPath)), ignored);
  if (Utf8Path(reportPath) == lastReportPath_) {
    lastReportPath_.clear();
    lastRecord_.reset();
  }
  // The analysis window no longer shows the discarded cycle, nor offers to mark it.
  if (!Recorder.Recording()) Collector.Discard();
  RefreshAnalysis();
}

void TMainFrm::ShowLoadedReport(const std::filesystem::path& reportPath) {
  showingReport_ = true;
  loadedReportPath_ = reportPath;
  loadedRecord_ = ReadCycleRecord(RecordPathFor(reportPath));  // none, or malformed: the samples alone
  if (loadedRecord_) {
    // The panel shows the profile this report ran, not the last one received live.
    ApplyProfilePanel(RecordProfilePanel(*loadedRecord_));
    panelShowsRecord_ = true;
  } else {
    ShowLiveProfilePanel();  // not an earlier report's profile
    Label[8]->clear();
  }
  for (const auto& capability : capabilities_) capability->ReportShown();
  RefreshAnalysis();
}

void TMainFrm::ShowLiveProfilePanel() {
  if (!panelShowsRecord_) return;
  panelShowsRecord_ = false;
  const std::optional<ThermalProfile>& live = Collector.LastProfile();
  ApplyProfilePanel(live && live->kind != ProfileKind::Unknown ? ::ShowProfile(ProfileFrame(*live)) : EmptyProfilePanel());
}

void TMainFrm::CycleCollecting(bool recording) {
  if (recording) {
    showingReport_ = false;
    loadedRecord_.reset();
    ShowLiveProfilePanel();
    Collector.StartCycle();  // the capabilities are told once the report is open (CycleStarted)
  } else {
    // Shown after the end-of-cycle question has been put, never before it.
    Collector.EndCycle();
    RefreshAnalysisSoon();
  }
}
