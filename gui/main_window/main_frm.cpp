#include "gui/main_window/main_frm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <algorithm>

#include "controller/device/packets.h"
#include "platform/core/private_profile.h"
#include "platform/qt/message_boxes.h"
#include "gui/chart_panel/chart_panel.h"
#include "gui/chart_panel/panel_labels.h"
#include "gui/chart_panel/pictures.h"
#include "gui/main_window/settings_keys.h"
#include "gui/advisor_item/advisor_item.h"
#include "gui/factory_link_item/factory_link_item.h"
#include "gui/quality_items/quality_items.h"
#include "gui/reference_item/reference_item.h"
#include "gui/statistics_item/statistics_item.h"
#include "gui/storage_notices/storage_notices.h"
#include "factory/publisher/factory_settings.h"
#include "gui/viewer/tviewerfrm.h"
#include "platform/core/system_files.h"

TMainFrm::TMainFrm(const AppPaths& paths, MainFrmServices services)
    : Recorder(Samples, *this, services.clock), Paths(paths), services_(std::move(services)),
      commands_(*services_.boxes, services_.askSavePath) {
  setWindowTitle(QStringLiteral("ЛОРН 2.2"));
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(12);
  setFont(font);

  Samples.SetColumns(SampleColumnTypes, 4);
  Recorder.SetReportDir(Paths.ReportDir.toStdString());
  Recorder.SetFallbackDir(Paths.FallbackReportDir.toStdString());

  CreateMenu();
  CreateAnalysisMenu();
  CreateControls();
  CreateStatusBar();
  SetUpChart();
  MakeCapabilities();
  // The client area below the menu bar is 792 x 573 pixels, centred on the desktop.
  resize(792, 573 + menuBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  connect(N3, &QAction::triggered, this, [this] { N3Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { N3Click(); });
  connect(N4, &QAction::triggered, this, [this] { N4Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { N4Click(); });
  connect(N6, &QAction::triggered, this, [this] { N6Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { N6Click(); });
  connect(NSavePdf, &QAction::triggered, this, [this] { SavePdfClick(); });
  connect(NSavePng, &QAction::triggered, this, [this] { SavePngClick(); });
  connect(NSaveCsv, &QAction::triggered, this, [this] { SaveCsvClick(); });

  ListComPorts();
  ChooseSavedPort();
  ApplyInterfaceLevel();
  SetUpLinkWatch();

  for (int i : {8, 12, 13, 14, 15, 16, 17, 18}) Label[i]->clear();
  StatusPanel[2]->clear();
  // Every status packet flips the lamp: the two pictures are made once, not once per packet.
  lampIcons_ = {QIcon(pictures::Lamp(0)), QIcon(pictures::Lamp(1))};
  SpeedButton1->setIconSize(QSize(20, 19));
  ShowGlyph(0);

  if (services_.hid) {
    FindHidDevice();
    services_.hid->StartNotifications(
        [this](HidChange change, const std::string& path) { DeviceChange(change, path); });
  }
}

void TMainFrm::MakeCapabilities() {
  windowParts_.reset(new WindowParts{
      *this, *QualityMenu, *StatusPanel[3], *services_.boxes, Paths.IniPath.toStdString(),
      Utf8Path(Paths.DataDir.toStdString()), Utf8Path(Paths.ReportDir.toStdString()),
      services_.credentialsPath.empty() ? DefaultCredentialsPath() : services_.credentialsPath, services_.clock,
      Recorder, Collector, cycleTraceability_, showingReport_, loadedReportPath_, loadedRecord_, lastReportPath_,
      AnalysisFrm, [this] { RefreshAnalysis(); },
      [this](const std::vector<CurvePoint>* curve, const std::string& name) { chartPanel_->SetReferenceCurve(curve, name); },
      [this](const std::filesystem::path& folder, const std::string& name) { OpenStoredReport(folder, name); },
      [this] {
        for (const auto& capability : capabilities_) capability->InForceChanged();
      }});
  const WindowParts& context = *windowParts_;
  // In the order of their items in the menu "Качество" and their panels in the status bar.
  capabilities_.push_back(std::make_unique<QualityItems>(context));
  capabilities_.push_back(std::make_unique<CycleStatisticsItem>(context));
  capabilities_.push_back(std::make_unique<ReferenceItem>(context));
  capabilities_.push_back(std::make_unique<ProfileAdvisorItem>(context));
  capabilities_.push_back(std::make_unique<FactoryLinkItem>(context));
  capabilities_.push_back(std::make_unique<StorageNotices>(context));
}

TMainFrm::~TMainFrm() {
  // FormDestroy: no hand-off and no device notice may reach a window that is going away.
  closing_ = true;
  if (services_.hid) services_.hid->StopNotifications();
  StopReaderAndWait(Reader);
  // The reader's last write is its ReaderStopped store; this load orders everything the reader
  // did before the window's memory goes (QThread::wait orders it too, out of a race detector's sight).
  Link.ReaderStopped.load(std::memory_order_acquire);
  if (Link.HidHandle) Link.HidHandle->Close();
}

void TMainFrm::StartReader(COMTread::DevicePathSource serialDevicePath) {
  Collector.NewReadingSession();
  Reader = new COMTread(Link, *this, std::move(serialDevicePath));
  Reader->ArrivalClock = services_.steadyClock;
  Reader->start();
  StartLinkWatch(Link.HidMode ? QString() : PortName);
}

void TMainFrm::ApplyInterfaceLevel() {
  const std::string ini = Paths.IniPath.toStdString();
  std::string level = GetPrivateProfileString(ini, SettingsSection, InterfaceLevelKey, "0");
  if (!level.empty() && level[0] == '0') {
    level.clear();
    WritePrivateProfileString(ini, SettingsSection, InterfaceLevelKey, level);
  }
  // Only the exact text "OTK" shows the difference and rate labels.
  advancedLabels_ = level == "OTK";
  ShowAdvancedLabels(advancedLabels_, Label);
}

bool TMainFrm::event(QEvent* e) {
  // ShowHint: the hint of the control or menu item under the mouse goes to status panel 3.
  if (e->type() == QEvent::StatusTip) {
    StatusPanel[3]->setText(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QMainWindow::event(e);
}

void TMainFrm::closeEvent(QCloseEvent* event) {
  // FormClose: stop reading, end a recorded cycle's file, ask every question still waiting, then
  // make sure the reader has ended before the window goes away.
  closing_ = true;
  if (Reader) Reader->Terminate();
  StopLinkWatch();
  if (Link.HidHandle) Link.HidHandle->Close();
  Recorder.EndCycle();
  AskPendingQuestions();
  StopReaderAndWait(Reader);
  for (const auto& capability : capabilities_) capability->ProgramEnding();
  for (TViewerFrm* viewer : Viewers()) viewer->close();
  event->accept();
}

void TMainFrm::EndSession() {
  if (sessionEnding_) return;
  sessionEnding_ = true;  // from now on no question is asked: every report is kept
  // Every frame that has reached the program is recorded; nothing more is read.
  FinishReaderAndWait(Reader);
  if (Recorder.Recording()) {
    cycleInterrupted_ = true;
    Recorder.ToggleRecording();
  }
  Recorder.KeepPendingReports();
  close();
  // Also ends an open question's loop (it counts as Yes) and any box still shown.
  QCoreApplication::quit();
}

void TMainFrm::ShowInstance() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// --- hand-offs from the reader thread ---

void TMainFrm::OnStatus(const FrameBuffer& frame) {
  if (closing_) return;
  const StatusPacket p = StatusPacket::From(frame);
  Recorder.OnStatus(p.Open(), p.Running(), p.Stage);
}

bool TMainFrm::LogSample(COMTread& reader) {
  const StatusPacket p = StatusPacket::From(reader.FrameBuf());
  const std::optional<SampleValues> s = Recorder.LogSample(p.Tr, p.Ti, p.Te);
  if (!s) return false;
  reader.Elapsed = s->Elapsed;
  reader.TrValue = s->TrValue;
  reader.TiValue = s->TiValue;
  reader.TeValue = s->TeValue;
  return true;
}

void TMainFrm::AppendSample(const COMTread& reader) {
  if (closing_) return;
  Recorder.AppendSample({reader.Elapsed, reader.TrValue, reader.TiValue, reader.TeValue});
  Collector.AddSample(reader.ArrivalMs, reader.TrValue, reader.TiValue, reader.TeValue, Recorder.CurrentStage());
  SampleAppended();
  for (const auto& capability : capabilities_) capability->SampleArrived();
  RefreshAnalysisSoon();
}

// --- RecorderView ---

void TMainFrm::ShowRecording(bool recording) {
  StatusPanel[1]->setText(recording ? QStringLiteral("OK") : QStringLiteral("нет"));
  CycleCollecting(recording);
}

void TMainFrm::ShowLidOpen(bool open) {
  StatusPanel[2]->setText(open ? QStringLiteral("Открыт") : QStringLiteral("Закрыт"));
}

void TMainFrm::ShowGlyph(int glyphIndex) { SpeedButton1->setIcon(lampIcons_[glyphIndex]); }

void TMainFrm::CycleStarted() {
  const std::string reportName = Utf8Text(Utf8Path(Recorder.ReportPath()).filename());
  for (const auto& capability : capabilities_) capability->CycleStarted(reportName);
  Edit1->setReadOnly(false);
  ShowDescription(QString());
  ClearSelection();
}

void TMainFrm::ShowDescription(const QString& text) {
  // The limit holds for typing only: a description read from a report is shown whole, and the
  // limit is back at its own value when the field is emptied for the next cycle.
  Edit1->setMaxLength(std::max(DescriptionMaxLength, static_cast<int>(text.size())));
  Edit1->setText(text);
}

std::string TMainFrm::Description() { return Edit1->text().toStdString(); }

void TMainFrm::ReportClosed() { Edit1->setReadOnly(true); }

void TMainFrm::QuestionPending() {
  // Asked once the status hand-off that ended the cycle has returned: the reader goes on reading
  // while the question is open.
  QMetaObject::invokeMethod(this, [this] { AskPendingQuestions(); }, Qt::QueuedConnection);
}

void TMainFrm::AskPendingQuestions() {
  // One question at a time: a cycle that ends while one is open waits for the loop below. While
  // the program ends by the system's request nobody answers: the reports are kept.
  if (askingQuestions_ || sessionEnding_) return;
  askingQuestions_ = true;
  while (const auto question = Recorder.NextQuestion()) {
    const bool kept = AskKeepReport(question->path);
    Recorder.AnswerQuestion(question->id, kept);
    for (const auto& capability : capabilities_) capability->CycleAnswered(question->path, kept);
  }
  askingQuestions_ = false;
}

bool TMainFrm::AskKeepReport(const std::string& reportPath) {
  const QString text = QStringLiteral("Сохранить всю информацию о рабочем цикле в файл:\n%1 ?")
                           .arg(QDir::toNativeSeparators(QString::fromStdString(reportPath)));
  return services_.boxes->AskYesNo(this, QStringLiteral("Сохранение отчета"), text);
}
