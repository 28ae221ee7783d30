/*
 * A dialog built from a FactorySettings that polls the link's state once a second while open and
 * turns its widgets back into a FactorySettings through Settings. OK goes through TryAccept, which
 * runs Problem first. If Problem finds something, the dialog stays open and shows that reason
 * above the state. Cancel closes the dialog directly. The handle field is left empty when the
 * stored handle was not typed, and Settings puts that default back when the field is still empty,
 * so an untyped handle stays untyped after a save.
 */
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
// Trims surrounding spaces; the password is read without it.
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
  // An untyped handle stays empty: the default, shown greyed, follows the oven's name.
  Handle = new QLineEdit(s.handleTyped ? Text(s.handle) : QString(), this);
  // defaultHandle_ is kept only for an untyped handle; when a handle was typed it stays empty.
  if (!s.handleTyped) defaultHandle_ = s.handle;
  // A typed handle gets a generic pattern as its hint. An untyped one shows its own default,
  // greyed.
  Handle->setPlaceholderText(s.handleTyped ? QStringLiteral("lorn.<имя печи>") : Text(s.handle));
  Heartbeat = new QSpinBox(this);
  // The range must be set before setValue. QSpinBox clamps to its range, and its default range
  // tops out at 99, so a stored 120 would otherwise become 99. A stored value above the maximum is
  // clamped to it.
  Heartbeat->setRange(0, LongestHeartbeatSeconds);  // IPC-CFX allows 1 s to 5 min
  Heartbeat->setToolTip(QStringLiteral("От 1 с до 5 мин (300 с), как требует IPC-CFX; 0 — не отправлять"));
  Heartbeat->setSuffix(QStringLiteral(" с"));
  // The special text replaces the number whenever the value equals the minimum, 0.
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
  // OK goes to TryAccept rather than accept, so Problem can keep the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { TryAccept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Enabled);
  layout->addLayout(form);
  layout->addWidget(PublishDeleted);
  layout->addWidget(Gzip);
  layout->addWidget(State);
  layout->addWidget(buttons);

  // The timer is a child of the dialog, so it ends with it. The first ShowState fills the label at
  // once instead of after a second.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] { ShowState(); });
  timer->start(1000);
  ShowState();
}

void TFactoryLinkDlg::ShowState() {
  // status_ is asked again on every tick, and its text and hint are shown on two lines.
  const LinkStatusText shown = status_();
  const QString state = Text(shown.text) + QStringLiteral("\n") + Text(shown.hint);
  // Once TryAccept has set refusal_, every later tick keeps it above the state.
  State->setText(refusal_.isEmpty() ? state : refusal_ + QStringLiteral("\n") + state);
}

void TFactoryLinkDlg::TryAccept() {
  if (const QString problem = Problem(); !problem.isEmpty()) {
    refusal_ = problem;
    ShowState();
    return;
  }
  accept();
}

QString TFactoryLinkDlg::Problem() const {
  // The first check applies only while the link is on and the trimmed broker is empty.
  if (Enabled->isChecked() && Broker->text().trimmed().isEmpty())
    return QStringLiteral("Укажите брокер, например amqp://сервер:5672, или снимите отметку «Отправлять циклы».");
  const QString broker = Broker->text().trimmed();
  if (!broker.isEmpty() && !broker.startsWith(QLatin1String("amqp://")) && !broker.startsWith(QLatin1String("amqps://")))
    return QStringLiteral("Брокер указывается как amqp://сервер:порт или amqps://сервер:порт.");
  return {};
}

FactorySettings TFactoryLinkDlg::Settings() const {
  FactorySettings s;
  s.enabled = Enabled->isChecked();
  s.broker = Std(Broker);
  s.address = Std(Address);
  s.handle = Std(Handle);
  // "Typed" means the trimmed field is not empty. A field holding only spaces counts as untyped
  // and takes the default.
  s.handleTyped = !s.handle.empty();
  if (!s.handleTyped) s.handle = defaultHandle_;
  s.heartbeatSeconds = Heartbeat->value();
  s.publishDeleted = PublishDeleted->isChecked();
  s.gzip = Gzip->isChecked();
  s.user = Std(User);
  s.password = Password->text().toStdString();  // spaces may belong to a password
  return s;
}
