/*
 * Reads the quality-control settings from an ini file's process-window section and saves the name
 * of the window in force. It also joins these settings with the analysis settings into what metric
 * measurement needs. Keys that are missing or do not parse leave the defaults.
 */
#include "qc/qc_settings.h"

#include "platform/private_profile.h"
#include "qc/window_store.h"

namespace {
void ReadNumber(const std::string& ini, const char* key, double& value) {
  if (auto parsed = ParseNonNegative(GetPrivateProfileString(ini, ProcessWindowSection, key, ""))) value = *parsed;
}
}  // namespace

QcSettings LoadQcSettings(const std::string& ini) {
  QcSettings s;
  ReadNumber(ini, "Ликвидус", s.liquidus);
  double low = s.soakLow, high = s.soakHigh;
  ReadNumber(ini, "Зона_выдержки_от", low);
  ReadNumber(ini, "Зона_выдержки_до", high);
  // The soak bounds are taken only as a pair with low below high. For example, 200 and 180 replace
  // neither default.
  if (low < high) s.soakLow = low, s.soakHigh = high;
  // A channel below zero, such as the fallback -1, keeps the default second channel.
  const int channel = ParseChannel(GetPrivateProfileString(ini, ProcessWindowSection, "Второй_канал", ""), -1);
  if (channel >= 0) s.secondChannel = channel;
  // An empty name keeps the default window.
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
  return LoadWindow(windowFolder, qc.windowName, error);
}

WindowJudgement JudgeSamples(const std::vector<CycleSample>& samples, const ProcessWindow& window, const std::string& ini) {
  // The ini file is read anew on each call, so changes to it take effect at the next judgement.
  const ProcessMetricSettings settings = MetricSettingsFor(LoadQcSettings(ini), LoadAnalysisSettings(ini));
  return JudgeWindow(window, MeasureProcessMetrics(samples, settings));
}
