// The program's folders, its Russian platform texts and its log file.
#include "app/gshell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/message_log.h"
#include "platform/core/system_files.h"

// The rule here returns the folder it is given, so the data folder is the program's own; the cases
// cover a ./ step, the root folder and a dot inside a folder name, which stays.
TEST(SetAppPaths, DerivesTheFoldersAndDropsASingleDotFolder) {
  struct Case {
    const char* exe;
    const char* appDir;
  };
  const DataFolderRule beside = [](const std::filesystem::path& folder) { return folder; };
  for (const Case& c : {Case{"/opt/lorn/lorn", "/opt/lorn/"}, Case{"/opt/tools/./lorn", "/opt/tools/"},
                        Case{"/lorn", "/"}, Case{"/a.b/lorn", "/a.b/"}}) {
    // Every derived path keeps a trailing slash, so file names are joined by plain concatenation.
    const AppPaths p = SetAppPaths(QString::fromUtf8(c.exe), QStringLiteral("Param.ini"), beside);
    EXPECT_EQ(p.AppDir, QString::fromUtf8(c.appDir)) << c.exe;
    EXPECT_EQ(p.DataDir, p.AppDir);
    EXPECT_EQ(p.IniPath, p.AppDir + QStringLiteral("Param.ini"));
    EXPECT_EQ(p.ReportDir, p.AppDir + QStringLiteral("Report/"));
  }
}

TEST(SetAppPaths, KeepsSettingsAndReportsInTheFolderTheRulePicks) {
  std::filesystem::path askedFor;
  const DataFolderRule userFolder = [&](const std::filesystem::path& folder) {
    askedFor = folder;
    return Utf8Path("/home/оператор/.local/share/lorn");  // a narrow literal is ANSI on Windows
  };
  const AppPaths p = SetAppPaths(QStringLiteral("/usr/bin/lorn"), QStringLiteral("Param.ini"), userFolder);
  // The rule is asked with the executable's folder, trailing slash included, and the slash is
  // added to what it returns.
  EXPECT_EQ(askedFor, std::filesystem::path("/usr/bin/"));
  EXPECT_EQ(p.AppDir, QStringLiteral("/usr/bin/"));
  EXPECT_EQ(p.DataDir, QStringLiteral("/home/оператор/.local/share/lorn/"));
  EXPECT_EQ(p.IniPath, QStringLiteral("/home/оператор/.local/share/lorn/Param.ini"));
  EXPECT_EQ(p.ReportDir, QStringLiteral("/home/оператор/.local/share/lorn/Report/"));
}

TEST(SetAppPaths, TheFallbackReportFolderIsInTheUsersDataFolderAndNeverTheReportFolderItself) {
  const std::filesystem::path user = Utf8Path("/home/оператор/.local/share/lorn");
  const DataFolderRule beside = [](const std::filesystem::path& folder) { return folder; };
  const DataFolderRule inUserFolder = [&](const std::filesystem::path&) { return user; };
  // With the data beside the program, the fallback is Report/ in the user's folder.
  EXPECT_EQ(SetAppPaths(QStringLiteral("/opt/x/lorn"), QStringLiteral("Param.ini"), beside, user).FallbackReportDir,
            QStringLiteral("/home/оператор/.local/share/lorn/Report/"));
  // When the data folder already is the user's folder, its Report/ is the report folder itself, so
  // the fallback becomes Report-fallback/.
  EXPECT_EQ(SetAppPaths(QStringLiteral("/usr/bin/lorn"), QStringLiteral("Param.ini"), inUserFolder, user).FallbackReportDir,
            QStringLiteral("/home/оператор/.local/share/lorn/Report-fallback/"));
  // No user folder means no fallback folder.
  EXPECT_TRUE(SetAppPaths(QStringLiteral("/opt/x/lorn"), QStringLiteral("Param.ini"), beside, {}).FallbackReportDir.isEmpty());
}

TEST(RussianTexts, ThePlatformsOwnTextsAreTranslated) {
  ASSERT_TRUE(InstallRussianTexts());
  // The edit field's context menu and the standard buttons.
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Копировать"));
  // Only checks that some translation took place, not its wording.
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(MessageLog, QtsWarningsLandInTheFileAndAnOversizedLogMovesAside) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lorn.log"));
  const auto read = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A log already over the 1024-byte limit given below.
    old.write(QByteArray(2048, 'x'));
  }
  LogMessagesToFile(path, 1024);
  qWarning("порт занят: %s", "COM7");
  // Restores Qt's default handler, so messages after this test no longer go to the temporary file.
  qInstallMessageHandler(nullptr);
  // The oversized log moves whole to the name ending in ".1".
  EXPECT_EQ(read(path + QStringLiteral(".1")), QString(2048, QLatin1Char('x')));
  const QString log = read(path);
  // Lines end in CR LF; the text before " warning:" is not checked.
  EXPECT_TRUE(log.endsWith(QString::fromUtf8(" warning: порт занят: COM7\r\n"))) << log.toStdString();
  // A single CR LF: the new log holds only the warning line.
  EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1);
}
