// The dialog "Связь с фабрикой" shows the settings it was given and returns what the user changed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gui/factory_dialog/factory_link_dialog.h"

namespace {

// The given settings come back unchanged, and the status callback's first text heads the State
// label. The given " pass " keeps its spaces, while an address typed with spaces comes back
// trimmed.
TEST(FactoryLinkDialog, ShowsTheSettingsAndReturnsTheEditedOnes) {
  const FactorySettings given{true, "amqp://mes:5672", "/queue/cfx", "lorn.oven-1", true, 60, true, "oven1", " pass ", false};
  TFactoryLinkDlg dialog(nullptr, given, [] { return LinkStatusText{"Фабрика: связь есть", "Брокер принимает сообщения"}; });
  EXPECT_EQ(dialog.Settings(), given);
  EXPECT_TRUE(dialog.State->text().startsWith(QStringLiteral("Фабрика: связь есть")));

  dialog.Gzip->setChecked(true);
  dialog.PublishDeleted->setChecked(false);
  dialog.Heartbeat->setValue(0);
  dialog.Address->setText(QStringLiteral("  /queue/ovens "));
  FactorySettings edited = given;
  edited.gzip = true;
  edited.publishDeleted = false;
  edited.heartbeatSeconds = 0;
  edited.address = "/queue/ovens";
  EXPECT_EQ(dialog.Settings(), edited);
  dialog.Heartbeat->setValue(86400);  // beyond what the standard allows: held at 5 min
  EXPECT_EQ(dialog.Settings().heartbeatSeconds, 300);
}

// A handle equal to the default shows only as placeholder text, yet still comes back, marked as
// not typed. Switching on with no broker makes Ok leave the dialog open and rejected, with a
// prompt in State. Once a broker is typed, Ok accepts.
TEST(FactoryLinkDialog, RefusesToSwitchOnWithoutABroker) {
  FactorySettings given;
  given.handle = "lorn.Печь_1";  // the default of the oven's name, not typed
  TFactoryLinkDlg dialog(nullptr, given, [] { return LinkStatusText{"Фабрика: выключено", ""}; });
  EXPECT_TRUE(dialog.Handle->text().isEmpty());
  EXPECT_EQ(dialog.Handle->placeholderText(), QStringLiteral("lorn.Печь_1"));
  EXPECT_FALSE(dialog.Settings().handleTyped);
  EXPECT_EQ(dialog.Settings().handle, "lorn.Печь_1");
  dialog.Enabled->setChecked(true);
  dialog.show();
  // Clicked through the meta-object system here and directly further down; both clicks reach the
  // same check.
  QMetaObject::invokeMethod(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), "click");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.State->text().startsWith(QStringLiteral("Укажите брокер"))) << dialog.State->text().toStdString();
  dialog.Broker->setText(QStringLiteral("amqp://mes:5672"));
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
