#pragma once
#include <QString>

// The program's folders, derived from the executable's location. Every folder ends with '/'.
struct AppPaths {
  QString AppDir;     // the executable's folder
  QString IniPath;    // DataDir + "Param.ini"
  QString ReportDir;  // DataDir + "Report/"
  QString DataDir;    // where Param.ini, Report/ and ports/ live: AppDir, or the user's data folder
  // Where reports go when ReportDir refuses them: in the user's data folder; empty when none.
  QString FallbackReportDir;
};
