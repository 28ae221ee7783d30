// lorn-report: the stored reports without a window. pdf and png draw with Qt's painter on the
// offscreen platform, so no display is needed; the other commands need no GUI at all.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "quality/analysis/analysis_settings.h"
#include "factory/publisher/factory_settings.h"
#include "platform/core/command_line.h"
#include "platform/core/computer_name.h"
#include "platform/core/console_text.h"
#include "platform/core/data_folder.h"
#include "quality/qc/qc_settings.h"
#include "quality/qc/traceability.h"
#include "archive/report_tool/report_tool.h"
#include "archive/report_tool/advise_command.h"
#include "archive/report_tool/spc_command.h"
#include "platform/core/system_files.h"

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#endif

namespace {
// Qt's own notes (a missing runtime folder, font fallbacks) are not the tool's output. A fatal one
// (no platform plugin, say) ends the tool here with exit code 1, before Qt would abort: a script
// that runs it unattended gets the reason on standard error, never a box waiting for a click.
void DropQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  std::cerr << "lorn-report: " << message.toStdString() << '\n';
  if (type == QtFatalMsg) {
    std::cerr.flush();
    std::_Exit(ExitFileFailed);
  }
}

int Run(int argc, char** argv);
}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // No system box either: a DLL or a disk that fails is an error code to this tool.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
#endif
  const Utf8Console console;  // Russian text on a Windows console, UTF-8 bytes when redirected
  qInstallMessageHandler(DropQtMessages);
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "lorn-report: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "lorn-report: внутренняя ошибка\n";
  }
  return ExitFileFailed;
}

namespace {
int Run(int argc, char** argv) {
  std::unique_ptr<QCoreApplication> app;
  if (argc > 1 && CommandDraws(argv[1])) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  const std::vector<std::string> args = CommandLineArguments(argc, argv);
  // The window program keeps its reports in Report/ and its settings in Param.ini in its data
  // folder (beside the executable, or the user's when installed); this one reads them there too.
  const QDir dataDir(QString::fromStdU16String(
      DataFolder(QCoreApplication::applicationDirPath().toStdU16String()).u16string()));
  const auto reportDir = Utf8Path(dataDir.filePath("Report").toStdString());

  const ParsedArgs parsed = ParseToolArgs(args, reportDir);
  if (!parsed.args) {
    std::cerr << "lorn-report: " << parsed.error << "\nПодробнее: lorn-report --help\n";
    return ExitUsage;
  }
  const std::string ini = dataDir.filePath("Param.ini").toStdString();
  const AnalysisSettings settings = LoadAnalysisSettings(ini);
  const QualitySettings quality = LoadQualitySettings(Utf8Path(dataDir.absolutePath().toStdString()));
  if (parsed.args->command == ToolCommand::Spc) return RunSpcTool(*parsed.args, std::cout, std::cerr, quality);
  if (parsed.args->command == ToolCommand::Advise) return RunAdviseTool(*parsed.args, std::cout, std::cerr, quality);
  ToolArgs toolArgs = *parsed.args;
  // CSV as the user's spreadsheet opens it unless asked otherwise.
  if (!toolArgs.csvStyle) toolArgs.csvStyle = SystemCsvStyle();
  // The messages name this oven as the window's link does.
  const std::string ovenName = LoadTraceability(ini, ComputerName()).values.oven;
  toolArgs.cfxHandle = LoadFactorySettings(ini, {}, ovenName).handle;
  return RunReportTool(toolArgs, settings, std::cout, std::cerr, quality);
}
}  // namespace
