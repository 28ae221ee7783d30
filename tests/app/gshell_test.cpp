// The program's folders and its Russian platform texts.
#include "app/gshell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(SetAppPaths, DerivesTheFoldersAndDropsASingleDotFolder) {
  struct Case {
    const char* exe;
    const char* appDir;
  };
  for (const Case& c : {Case{"/opt/lorn/lorn", "/opt/lorn/"}, Case{"/opt/tools/./lorn", "/opt/tools/"},
                        Case{"/lorn", "/"}, Case{"/a.b/lorn", "/a.b/"}}) {
    const AppPaths p = SetAppPaths(QString::fromUtf8(c.exe), QStringLiteral("Param.ini"));
    EXPECT_EQ(p.AppDir, QString::fromUtf8(c.appDir)) << c.exe;
    EXPECT_EQ(p.IniPath, p.AppDir + QStringLiteral("Param.ini"));
    EXPECT_EQ(p.ReportDir, p.AppDir + QStringLiteral("Report/"));
  }
}

TEST(RussianTexts, ThePlatformsOwnTextsAreTranslated) {
  ASSERT_TRUE(InstallRussianTexts());
  // The edit field's context menu and the standard buttons.
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Копировать"));
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
