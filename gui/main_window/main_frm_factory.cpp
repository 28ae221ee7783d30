// The factory link in the window: the item "Связь с фабрикой…" of the menu "Качество", the state
// in a status bar panel of its own (shown only while the link is on), the heartbeat timer, and the
// cycle's start, record and answer handed to the publisher.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "gui/factory_dialog/factory_link_dialog.h"
#include "factory/publisher/factory_publisher.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"
#include "gui/main_window/main_frm.h"

namespace {
constexpr int FactoryPollMs = 1000;
}

void TMainFrm::SetUpFactoryLink() {
  factory_ = MakeAmqpPublisher(Utf8Path(Paths.DataDir.toStdString()), services_.clock);
  FactoryItem = QualityMenu->addAction(QStringLiteral("Связь с фабрикой…"));
  FactoryItem->setStatusTip(QStringLiteral("Отправка циклов на фабрику: брокер, адрес, имя CFX"));
  connect(FactoryItem, &QAction::triggered, this, [this] { FactoryItemClick(); });

  FactoryPanel = new QLabel(statusBar());
  FactoryPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A fixed width, the text elided: the panel never widens the window, whose size is fixed.
  FactoryPanel->setFixedWidth(FactoryPanel->fontMetrics().horizontalAdvance(QStringLiteral("Фабрика: подключение")) + 12);
  FactoryPanel->hide();
  statusBar()->addPermanentWidget(FactoryPanel);
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, [this] { RefreshFactoryPanel(); });
  poll->start(FactoryPollMs);
  heartbeatTimer_ = new QTimer(this);
  connect(heartbeatTimer_, &QTimer::timeout, this, [this] { factory_->Heartbeat(); });

  ApplyFactorySettings(LoadFactorySettings(Paths.IniPath.toStdString(), CredentialsPath()));
}

std::filesystem::path TMainFrm::CredentialsPath() const {
  return services_.credentialsPath.empty() ? DefaultCredentialsPath() : services_.credentialsPath;
}

void TMainFrm::ApplyFactorySettings(const FactorySettings& settings) {
  factory_->Apply(settings);
  heartbeatTimer_->stop();
  if (const int period = factory_->HeartbeatMilliseconds()) heartbeatTimer_->start(period);
  RefreshFactoryPanel();
}

void TMainFrm::FactoryItemClick() {
  // As Param.ini has them now: an untyped handle's default follows the oven's name.
  TFactoryLinkDlg dialog(this, LoadFactorySettings(Paths.IniPath.toStdString(), CredentialsPath()),
                         [this] { return factory_->StatusText(); });
  if (dialog.exec() != QDialog::Accepted) return;
  const FactorySettings settings = dialog.Settings();
  if (!SaveFactorySettings(Paths.IniPath.toStdString(), CredentialsPath(), settings))
    services_.boxes->Inform(this, MessageBoxes::Icon::Error, QStringLiteral("Связь с фабрикой"),
                           QStringLiteral("Не удается сохранить настройки."));
  ApplyFactorySettings(settings);
}

void TMainFrm::RefreshFactoryPanel() {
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
