// The dialog "Связь с фабрикой" shows the settings it was given and returns what the user changed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gui/factory_dialog/factory_link_dialog.h"

namespace {

TEST(FactoryLinkDialog, ShowsTheSettingsAndReturnsTheEditedOnes) {
  const FactorySettings given{true, "amqp://mes:5672", "/queue/cfx", "lorn.oven-1", 60, true, "oven1", " pass ", false};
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
}

}  // namespace
