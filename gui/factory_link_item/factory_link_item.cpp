// The factory link in the window: the item "Связь с фабрикой…" of the menu "Качество", the state
// in a status bar panel of its own (shown only while the link is on), the heartbeat timer, and the
// cycle's start, record and answer handed to the publisher.
#include "gui/factory_link_item/factory_link_item.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "quality/analysis/cycle_collector.h"
#include "gui/factory_dialog/factory_link_dialog.h"
#include "factory/publisher/factory_publisher.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"

namespace {
constexpr int FactoryPollMs = 1000;
}

FactoryLinkItem::FactoryLinkItem(const WindowParts& context) : CycleObserver(context) {
  factory_ = MakeAmqpPublisher(context_.dataFolder, context_.clock);
  FactoryItem = context_.qualityMenu.addAction(QStringLiteral("Связь с фабрикой…"));
  FactoryItem->setStatusTip(QStringLiteral("Отправка циклов на фабрику: брокер, адрес, имя CFX"));
  connect(FactoryItem, &QAction::triggered, this, [this] { FactoryItemClick(); });

  FactoryPanel = new QLabel(context_.window.statusBar());
  FactoryPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A fixed width, the text elided: the panel never widens the window, whose size is fixed.
  FactoryPanel->setFixedWidth(FactoryPanel->fontMetrics().horizontalAdvance(QStringLiteral("Фабрика: подключение")) + 12);
  FactoryPanel->hide();
  context_.window.statusBar()->addPermanentWidget(FactoryPanel);
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, [this] { RefreshFactoryPanel(); });
  poll->start(FactoryPollMs);
  heartbeatTimer_ = new QTimer(this);
  connect(heartbeatTimer_, &QTimer::timeout, this, [this] { factory_->Heartbeat(); });

  ApplyFactorySettings(LoadFactorySettings(context_.iniPath, context_.credentialsPath));
}

FactoryLinkItem::~FactoryLinkItem() = default;

void FactoryLinkItem::CycleStarted(const std::string& reportName) {
  // The lot was taken for this cycle when its recording began, just before.
  factory_->CycleStarted(reportName, context_.recorder.CycleStart(), context_.cycleTraceability,
                         context_.collector.LastProfile());
}

void FactoryLinkItem::ReadingSwitched(bool on) { factory_->ReadingSwitched(on); }

void FactoryLinkItem::ControllerAnswering(bool answering) { factory_->ControllerAnswering(answering); }

void FactoryLinkItem::ProgramEnding() { factory_->ProgramEnding(); }

void FactoryLinkItem::CycleEnded(const std::filesystem::path& /*reportPath*/, const CycleRecord& record) {
  factory_->CycleRecorded(record);
}

void FactoryLinkItem::CycleAnswered(const std::string& reportPath, bool kept) {
  factory_->CycleAnswered(Utf8Text(Utf8Path(reportPath).filename()), kept);
}

void FactoryLinkItem::ApplyFactorySettings(const FactorySettings& settings) {
  factory_->Apply(settings);
  heartbeatTimer_->stop();
  if (const int period = factory_->HeartbeatMilliseconds()) heartbeatTimer_->start(period);
  RefreshFactoryPanel();
}

void FactoryLinkItem::FactoryItemClick() {
  // As Param.ini has them now: an untyped handle's default follows the oven's name.
  TFactoryLinkDlg dialog(&context_.window, LoadFactorySettings(context_.iniPath, context_.credentialsPath),
                         [this] { return factory_->StatusText(); });
  if (dialog.exec() != QDialog::Accepted) return;
  const FactorySettings settings = dialog.Settings();
  if (!SaveFactorySettings(context_.iniPath, context_.credentialsPath, settings))
    context_.boxes.Inform(&context_.window, MessageBoxes::Icon::Error, QStringLiteral("Связь с фабрикой"),
                          QStringLiteral("Не удается сохранить настройки."));
  ApplyFactorySettings(settings);
}

void FactoryLinkItem::RefreshFactoryPanel() {
  FactoryPanel->setVisible(factory_->Enabled());
  if (!factory_->Enabled()) return;
  const LinkStatusText shown = factory_->StatusText();
  FactoryPanel->setText(FactoryPanel->fontMetrics().elidedText(QString::fromStdString(shown.text), Qt::ElideRight,
                                                                FactoryPanel->contentsRect().width() - 4));
  FactoryPanel->setToolTip(QString::fromStdString(shown.text + "\n" + shown.hint));
  FactoryPanel->setStatusTip(QString::fromStdString(shown.hint));
  FactoryPanel->setAutoFillBackground(shown.level != LinkStatusLevel::Quiet);
  QPalette palette = FactoryPanel->palette();
  palette.setColor(QPalette::Window, shown.level == LinkStatusLevel::Fault ? QColor(255, 140, 140) : QColor(255, 210, 90));
  FactoryPanel->setPalette(palette);
}
