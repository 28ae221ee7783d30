/*
 * Startup helpers for the window program: they derive its folders from the executable's path, stop
 * a second instance and install Qt's Russian texts.
 */
#include "app/gshell.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/qt/single_instance.h"

namespace {
QString FolderText(const std::filesystem::path& folder) {
  // The empty last component adds a trailing separator, and native separators then become '/'.
  return QDir::fromNativeSeparators(QString::fromStdU16String((folder / "").u16string()));  // "/" as in AppDir
}
}  // namespace

AppPaths SetAppPaths(const QString& executablePath, const QString& settingsFileName,
                     const DataFolderRule& dataFolderOf, const std::filesystem::path& userDataFolder) {
  // Without any slash this is -1, so AppDir becomes empty.
  int slash = executablePath.lastIndexOf(QLatin1Char('/'));
  // "/dir/./exe": the component before the last slash is a single dot; drop it with its slash.
  if (slash >= 2 && executablePath[slash - 1] == QLatin1Char('.') && executablePath[slash - 2] == QLatin1Char('/'))
    slash -= 2;
  AppPaths p;
  // Example: in "/opt/lorn/./lorn" the last slash is at 11 and moves to 9, giving "/opt/lorn/".
  p.AppDir = executablePath.left(slash + 1);
  p.DataDir = FolderText(dataFolderOf(p.AppDir.toStdU16String()));
  p.IniPath = p.DataDir + settingsFileName;
  p.ReportDir = p.DataDir + QStringLiteral("Report/");
  if (!userDataFolder.empty()) {
    p.FallbackReportDir = FolderText(userDataFolder) + QStringLiteral("Report/");
    // Compared after cleanPath, so a trailing slash or dot components cannot hide that both are
    // the same folder.
    if (QDir::cleanPath(p.FallbackReportDir) == QDir::cleanPath(p.ReportDir))
      p.FallbackReportDir = FolderText(userDataFolder) + QStringLiteral("Report-fallback/");
  }
  return p;
}

bool OtherInstanceRunning(SingleInstance& instance) {
  // Success means this process is the first instance and holds the lock.
  if (instance.TryBecomePrimary()) return false;
  instance.RequestShow();  // no answer in time: end quietly all the same
  return true;
}

bool InstallRussianTexts() {
  // Parented to the application so it lives as long as the application does; it is deleted here
  // only when loading fails.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (!qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  return QCoreApplication::installTranslator(qt);
}
