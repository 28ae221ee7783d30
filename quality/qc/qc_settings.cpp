/*
 * Reads the process-window values of the INI file into QcSettings, writes the chosen window's name
 * back, and gathers what judging a cycle needs. LoadQualitySettings reads Param.ini from the data
 * folder once. It merges the QC values with the analysis settings' channel and rate window and
 * records the windows folder. JudgeAgainstWindowInForce then loads the named window at call time
 * and judges the measured metrics against it. A value that is absent or does not parse leaves the
 * default in place.
 */
#include "quality/qc/qc_settings.h"

#include "platform/core/private_profile.h"
#include "platform/core/system_files.h"
#include "quality/qc/window_store.h"

namespace {
// The target is overwritten only when ParseNonNegative yields a number; an empty or unparsable
// entry leaves the caller's default untouched.
void ReadNumber(const std::string& ini, const char* key, double& value) {
  if (auto parsed = ParseNonNegative(GetPrivateProfileString(ini, ProcessWindowSection, key, ""))) value = *parsed;
}
}  // namespace

QcSettings LoadQcSettings(const std::string& ini) {
  QcSettings s;
  ReadNumber(ini, "Ликвидус", s.liquidus);
  // Both ends are read into locals first, so a pair out of order (e.g. 200 then 150) is dropped as
  // a whole instead of changing just one end.
  double low = s.soakLow, high = s.soakHigh;
  ReadNumber(ini, "Зона_выдержки_от", low);
  ReadNumber(ini, "Зона_выдержки_до", high);
  // Equal ends fail too: 180 and 180 keep the 150..200 default.
  if (low < high) s.soakLow = low, s.soakHigh = high;
  // -1 is the fallback handed to ParseChannel; only a result of 0 or more sets secondChannel,
  // otherwise it stays nullopt.
  const int channel = ParseChannel(GetPrivateProfileString(ini, ProcessWindowSection, "Второй_канал", ""), -1);
  if (channel >= 0) s.secondChannel = channel;
  // An empty value keeps BuiltInWindowName from the struct's default.
  const std::string window = GetPrivateProfileString(ini, ProcessWindowSection, "Окно", "", 1024);
  if (!window.empty()) s.windowName = window;
  return s;
}

bool SaveWindowInForce(const std::string& ini, const std::string& windowName) {
  return WritePrivateProfileString(ini, ProcessWindowSection, "Окно", windowName);
}

ProcessMetricSettings MetricSettingsFor(const QcSettings& qc, const AnalysisSettings& analysis) {
  ProcessMetricSettings s;
  s.channel = analysis.conformance.channel;
  s.secondChannel = qc.secondChannel;
  s.liquidus = qc.liquidus;
  s.soakLow = qc.soakLow;
  s.soakHigh = qc.soakHigh;
  s.rateWindowSeconds = analysis.metrics.rateWindowSeconds;
  return s;
}

std::optional<ProcessWindow> WindowInForce(const QcSettings& qc, const std::filesystem::path& windowFolder,
                                           std::string* error) {
  // The window file is read on every call, so an edited window takes effect at the next judgement
  // without reloading the settings.
  return LoadWindow(windowFolder, qc.windowName, error);
}

QualitySettings LoadQualitySettings(const std::filesystem::path& dataFolder) {
  const std::string ini = Utf8Text(dataFolder / "Param.ini");
  QualitySettings s;
  s.qc = LoadQcSettings(ini);
  s.metrics = MetricSettingsFor(s.qc, LoadAnalysisSettings(ini));
  s.windowFolder = dataFolder / WindowFolderName;
  return s;
}

std::optional<WindowJudgement> JudgeAgainstWindowInForce(const std::vector<CycleSample>& samples,
                                                         const QualitySettings& settings, bool running,
                                                         std::string* error) {
  // When the window cannot be loaded, the samples are not measured at all; error carries what
  // LoadWindow reported.
  const std::optional<ProcessWindow> window = WindowInForce(settings.qc, settings.windowFolder, error);
  if (!window) return std::nullopt;
  return JudgeWindow(*window, MeasureProcessMetrics(samples, settings.metrics), running);
}
