// The serial side: the "Порт" menu, the saved port, and switching reading on and off.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "platform/com_ports.h"
#include "platform/private_profile.h"
#include "platform/qt/message_boxes.h"
#include "platform/serial_port.h"
#include "ui/main_frm.h"
#include "ui/settings_keys.h"

void TMainFrm::ListComPorts() {
  N5->clear();
  const std::string dataDir = Paths.DataDir.toStdString();
  const auto probe = services_.probePort ? services_.probePort : ProbeSerialPort;
  for (const int n : PresentComPorts(dataDir, probe)) {
    auto* item = new QAction(QStringLiteral("COM%1").arg(n), N5);
    item->setData(n);
    item->setCheckable(true);
    item->setActionGroup(PortGroup);
    item->setStatusTip(QString::fromStdString(ComDevicePath(dataDir, n)));
    connect(item, &QAction::triggered, this, [this, item] { NCOM1Click(item); });
    N5->addAction(item);
  }
}

void TMainFrm::ChooseSavedPort() {
  const QString saved = QString::fromStdString(
      GetPrivateProfileString(Paths.IniPath.toStdString(), SettingsSection, PortKey, "COM1"));
  const QList<QAction*> items = N5->actions();
  for (QAction* item : items) {
    if (item->text().remove(QLatin1Char('&')).compare(saved, Qt::CaseInsensitive) == 0) {
      NCOM1Click(item);
      return;
    }
  }
  if (!items.isEmpty()) {
    NCOM1Click(items.first());
    return;
  }
  services_.boxes->Inform(this, MessageBoxes::Icon::Error, QString(),
                          QStringLiteral("Не обнаружено ни одного COM-порта!"));
}

void TMainFrm::NCOM1Click(QAction* item) {
  if (item) {
    PortName = QStringLiteral("COM%1").arg(item->data().toInt());
    item->setChecked(true);
  }
  StatusPanel[0]->setText(PortName);
  WritePrivateProfileString(Paths.IniPath.toStdString(), SettingsSection, PortKey, PortName.toStdString());
}

void TMainFrm::OpenComPort() {
  // The reader opens the port on its own thread and keeps trying while it cannot. Status panel 0
  // shows the port's name once it is open, and meanwhile why it is not (RefreshLink).
  StartReader(ComDevicePath(Paths.DataDir.toStdString(), PortName.mid(3).toInt()));
}

void TMainFrm::N3Click() {
  if (!n3Checked_) {
    N3->setText(QStringLiteral("Выключить"));
    N5->setEnabled(false);
    // A reader switched off a moment ago may still hold the port: the new one opens it only
    // once the old one has let it go.
    StopReaderAndWait(Reader);
    if (!PortName.isEmpty()) OpenComPort();
    ClearSelection();
  } else {
    // Stopped first, so that none of its queued hand-offs starts a cycle during the question.
    if (Reader) Reader->Terminate();
    N3->setText(QStringLiteral("Включить"));
    N5->setEnabled(true);
    if (Recorder.Recording()) Recorder.ToggleRecording();
  }
  SetReadingChecked(!n3Checked_);
  AskPendingQuestions();  // a cycle ended here is asked about at once
}

void TMainFrm::SetReadingChecked(bool checked) {
  if (!checked) StopLinkWatch();  // reading off: panel 0 has nothing to tell about the link
  // The menu item and the toggle button always show the same state.
  n3Checked_ = checked;
  N3->setChecked(checked);
  SpeedButton1->setChecked(checked);
}
