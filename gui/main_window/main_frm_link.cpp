// Status panel 0 while reading is on: its colour and hint tell whether packets arrive, why the
// port is not open while the reader keeps trying, and the damaged frames of the session. The
// window polls the reader's LinkHealth; a serial port's name shows once the port is open. While
// the panel says nothing arrives, the three current temperatures are greyed: they are the last
// ones received, not live.
#include <QLabel>
#include <QTimer>

#include "platform/core/private_profile.h"
#include "gui/main_window/main_frm.h"
#include "gui/main_window/settings_keys.h"

namespace {

constexpr int kLinkPollMs = 250;
const QColor StaleFigureColor(160, 160, 160);

}  // namespace

void TMainFrm::SetUpLinkWatch() {
  const std::string limit = GetPrivateProfileString(Paths.IniPath.toStdString(), LinkSection, NoDataSecondsKey,
                                                    std::to_string(DefaultNoDataLimit.count()));
  linkWatch_ = LinkWatch(NoDataLimitFromSetting(limit));
  linkTimer_ = new QTimer(this);
  linkTimer_->setInterval(kLinkPollMs);
  connect(linkTimer_, &QTimer::timeout, this, [this] { RefreshLink(); });
}

std::chrono::milliseconds TMainFrm::SteadyNow() const {
  if (services_.steadyClock) return services_.steadyClock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

LinkReading TMainFrm::ReadLinkHealth() const {
  const LinkHealth& h = Link.Health;
  return {h.PortOpen, h.WasOpen, h.PortError, h.PacketsHandedOn, h.DamagedFrames};
}

void TMainFrm::StartLinkWatch(const QString& portName) {
  linkPortName_ = portName;
  linkWatch_.Start(ReadLinkHealth(), SteadyNow());
  linkTimer_->start();
  for (const auto& capability : capabilities_) capability->ReadingSwitched(true);
  RefreshLink();
}

void TMainFrm::StopLinkWatch() {
  linkTimer_->stop();
  for (const auto& capability : capabilities_) capability->ReadingSwitched(false);
  LinkShown.reset();
  QLabel* panel = StatusPanel[0];
  panel->setToolTip({});
  panel->setStatusTip({});
  panel->setAutoFillBackground(false);
  ShowFiguresStale(false);
}

void TMainFrm::ShowFiguresStale(bool stale) {
  // A disabled label draws in its palette's disabled text colour, in the same place and size.
  if (Label[3]->isEnabled() != stale) return;
  for (int i : {3, 4, 5}) {
    QLabel* figure = Label[i];
    QPalette palette = figure->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, StaleFigureColor);
    figure->setPalette(palette);
    figure->setEnabled(!stale);
  }
}

void TMainFrm::RefreshLink() {
  const LinkReading reading = ReadLinkHealth();
  // The port's name shows only once it has been opened.
  if (reading.wasOpen && !linkPortName_.isEmpty()) StatusPanel[0]->setText(linkPortName_);
  const LinkIndication shown = linkWatch_.Look(reading, SteadyNow());
  ShowFiguresStale(shown.level != LinkLevel::Good);
  if (LinkShown == shown) return;
  LinkShown = shown;
  for (const auto& capability : capabilities_) capability->ControllerAnswering(shown.level == LinkLevel::Good);

  QLabel* panel = StatusPanel[0];
  const QString hint = QString::fromStdString(shown.hint);
  panel->setToolTip(hint);
  panel->setStatusTip(hint);
  // Nothing to say: the panel looks as it always does. Silence is amber, a port not open red.
  panel->setAutoFillBackground(shown.level != LinkLevel::Good);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, shown.level == LinkLevel::Fault ? QColor(255, 140, 140) : QColor(255, 210, 90));
  panel->setPalette(palette);
}
