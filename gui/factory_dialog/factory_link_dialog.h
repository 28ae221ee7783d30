#pragma once
// "Связь с фабрикой": edits the factory link's settings (on/off, broker, address, CFX handle,
// heartbeat period, whether deleted cycles are sent, gzip, user name and password) and shows the link's
// state. OK is refused, with a word why, while the link is on without a broker. The caller saves
// and applies what it returns.
#include <QDialog>
#include <QString>
#include <functional>

#include "factory/publisher/factory_settings.h"
#include "factory/publisher/link_status_text.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TFactoryLinkDlg : public QDialog {
  Q_OBJECT
 public:
  // status: the link's state now, asked again while the dialog is open.
  TFactoryLinkDlg(QWidget* parent, const FactorySettings& settings, std::function<LinkStatusText()> status);
  FactorySettings Settings() const;

  QCheckBox* Enabled = nullptr;
  QLineEdit *Broker = nullptr, *Address = nullptr, *Handle = nullptr, *User = nullptr, *Password = nullptr;
  QSpinBox* Heartbeat = nullptr;
  QCheckBox *PublishDeleted = nullptr, *Gzip = nullptr;
  QLabel* State = nullptr;

 private:
  void ShowState();
  void TryAccept();
  // What keeps the settings from being accepted, "" when nothing.
  QString Problem() const;
  std::function<LinkStatusText()> status_;
  std::string defaultHandle_;  // the handle of the oven's name, in force while none is typed
  QString refusal_;
};
