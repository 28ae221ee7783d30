// The serial side: the "Порт" menu, the saved port, and switching reading on and off.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "platform/core/com_ports.h"
#include "platform/core/private_profile.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/serial_port.h"
#include "gui/main_window/main_frm.h"
#include "gui/main_window/settings_keys.h"

void TMainFrm::ListComPorts() {
  N5->clear();
  const std::string dataDir = Paths.DataDir.toStdString();
  const auto probe = services_.probePort ? services_.probePort : ProbeSerialPort;
  for (const int n : PresentComPorts(dataDir, probe))
    N5->addAction(NewPortItem(n, QStringLiteral("COM%1").arg(n), QString::fromStdString(ComDeviceName(dataDir, n))));
}

QAction* TMainFrm::NewPortItem(int number, const QString& text, const QString& hint) {
  auto* item = new QAction(text, N5);
  item->setData(number);
  item->setCheckable(true);
  item->setActionGroup(PortGroup);
  item->setStatusTip(hint);
  connect(item, &QAction::triggered, this, [this, item] { NCOM1Click(item); });
  return item;
}

void TMainFrm::ChooseSavedPort() {
  const std::string saved = GetPrivateProfileString(Paths.IniPath.toStdString(), SettingsSection, PortKey, "");
  const QString savedName = QString::fromStdString(saved.empty() ? "COM1" : saved);
  const QList<QAction*> items = N5->actions();
  for (QAction* item : items) {
    if (item->text().remove(QLatin1Char('&')).compare(savedName, Qt::CaseInsensitive) == 0) {
      NCOM1Click(item);
      return;
    }
  }
  if (const int absent = ComPortNumber(saved)) {
    // The saved port's device is not there yet (an adapter not plugged in): the choice stays, in
    // the menu and in Param.ini, and the reader opens it once it appears.
    SelectPort(AddAbsentPort(absent));
    if (!items.isEmpty()) return;
  } else if (!items.isEmpty()) {
    NCOM1Click(items.first());
    return;
  }
  services_.boxes->Inform(this, MessageBoxes::Icon::Error, QString(),
                          QStringLiteral("Не обнаружено ни одного COM-порта!"));
}

QAction* TMainFrm::AddAbsentPort(int number) {
  const QString device = QString::fromStdString(ComDeviceName(Paths.DataDir.toStdString(), number));
  QAction* item = NewPortItem(number, QStringLiteral("COM%1 (нет устройства)").arg(number),
                              QStringLiteral("%1: устройство не найдено; порт будет открыт, когда оно появится").arg(device));
  // In the order of the numbers, as the present ports are.
  const QList<QAction*> items = N5->actions();
  const auto after = std::find_if(items.begin(), items.end(), [number](QAction* a) { return a->data().toInt() > number; });
  N5->insertAction(after == items.end() ? nullptr : *after, item);
  return item;
}

void TMainFrm::NCOM1Click(QAction* item) {
  SelectPort(item);
  WritePrivateProfileString(Paths.IniPath.toStdString(), SettingsSection, PortKey, PortName.toStdString());
}

void TMainFrm::SelectPort(QAction* item) {
  if (item) {
    PortName = QStringLiteral("COM%1").arg(item->data().toInt());
    item->setChecked(true);
  }
  StatusPanel[0]->setText(PortName);
}

void TMainFrm::OpenComPort() {
  // The reader opens the port on its own thread and keeps trying while it cannot. Status panel 0
  // shows the port's name once it is open, and meanwhile why it is not (RefreshLink).
  // Named at every attempt: a port whose link or adapter appears later is read once it is there.
  StartReader([dataDir = Paths.DataDir.toStdString(), number = PortName.mid(3).toInt()] {
    return ComDevicePath(dataDir, number);
  });
}

void TMainFrm::N3Click() {
  if (!n3Checked_) {
    N3->setText(QStringLiteral("Выключить"));
    N5->setEnabled(false);
    serialSwitchedOn_ = true;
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
    serialSwitchedOn_ = false;
    if (Recorder.Recording()) Recorder.ToggleRecording();
  }
  SetReadingChecked(!n3Checked_);
  AskPendingQuestions();  // a cycle ended here is asked about at once
}

void TMainFrm::SetReadingChecked(bool checked) {
  if (!checked) StopLinkWatch();  // reading off: panel 0 has nothing to tell about the link
  // The menu item and the toggle button always show the same state. The item carries a mark only
  // while reading is on; while it is off there is no empty check box either.
  n3Checked_ = checked;
  N3->setCheckable(checked);
  N3->setChecked(checked);
  SpeedButton1->setChecked(checked);
}
