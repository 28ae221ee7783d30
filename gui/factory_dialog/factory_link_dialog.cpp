#include "gui/factory_dialog/factory_link_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "factory/cfx/cfx_station_messages.h"

namespace {
QString Text(const std::string& s) { return QString::fromStdString(s); }
std::string Std(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
}  // namespace

TFactoryLinkDlg::TFactoryLinkDlg(QWidget* parent, const FactorySettings& s, std::function<LinkStatusText()> status)
    : QDialog(parent), status_(std::move(status)) {
  setWindowTitle(QStringLiteral("Связь с фабрикой"));
  Enabled = new QCheckBox(QStringLiteral("Отправлять циклы на фабрику (IPC-CFX)"), this);
  Enabled->setChecked(s.enabled);
  Broker = new QLineEdit(Text(s.broker), this);
  Broker->setPlaceholderText(QStringLiteral("amqp://сервер:5672 или amqps://сервер:5671"));
  Address = new QLineEdit(Text(s.address), this);
  Address->setPlaceholderText(QStringLiteral("/queue/cfx"));
  Handle = new QLineEdit(Text(s.handle), this);
  Heartbeat = new QSpinBox(this);
  Heartbeat->setRange(0, LongestHeartbeatSeconds);
  Heartbeat->setSuffix(QStringLiteral(" с"));
  Heartbeat->setSpecialValueText(QStringLiteral("не отправлять"));
  Heartbeat->setValue(s.heartbeatSeconds);
  PublishDeleted = new QCheckBox(QStringLiteral("Отправлять и циклы, отчет которых не сохранен"), this);
  PublishDeleted->setChecked(s.publishDeleted);
  Gzip = new QCheckBox(QStringLiteral("Сжимать сообщения (gzip)"), this);
  Gzip->setChecked(s.gzip);
  User = new QLineEdit(Text(s.user), this);
  User->setPlaceholderText(QStringLiteral("пусто: без имени (ANONYMOUS)"));
  Password = new QLineEdit(Text(s.password), this);
  Password->setEchoMode(QLineEdit::Password);
  State = new QLabel(this);
  State->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Брокер:"), Broker);
  form->addRow(QStringLiteral("Адрес:"), Address);
  form->addRow(QStringLiteral("Имя CFX:"), Handle);
  form->addRow(QStringLiteral("Пульс:"), Heartbeat);
  form->addRow(QStringLiteral("Пользователь:"), User);
  form->addRow(QStringLiteral("Пароль:"), Password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Enabled);
  layout->addLayout(form);
  layout->addWidget(PublishDeleted);
  layout->addWidget(Gzip);
  layout->addWidget(State);
  layout->addWidget(buttons);

  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] { ShowState(); });
  timer->start(1000);
  ShowState();
}

void TFactoryLinkDlg::ShowState() {
  const LinkStatusText shown = status_();
  State->setText(Text(shown.text) + QStringLiteral("\n") + Text(shown.hint));
}

FactorySettings TFactoryLinkDlg::Settings() const {
  FactorySettings s;
  s.enabled = Enabled->isChecked();
  s.broker = Std(Broker);
  s.address = Std(Address);
  s.handle = Std(Handle);
  s.heartbeatSeconds = Heartbeat->value();
  s.publishDeleted = PublishDeleted->isChecked();
  s.gzip = Gzip->isChecked();
  s.user = Std(User);
  s.password = Password->text().toStdString();  // spaces may belong to a password
  return s;
}
