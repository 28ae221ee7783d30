#pragma once
// The process-window settings in Param.ini's section "Окно_процесса": the liquidus, the soak band,
// the second channel of delta_channels and the window in force. A missing or unreadable value
// keeps its default; numbers take a decimal point or comma.
#include <filesystem>
#include <optional>
#include <string>

#include "quality/analysis/analysis_settings.h"
#include "quality/qc/window_judgement.h"

inline constexpr const char* ProcessWindowSection = "Окно_процесса";

struct QcSettings {
  double liquidus = 217;                 // °C, SAC305
  double soakLow = 150, soakHigh = 200;  // °C; a band whose ends are not in order keeps the default
  std::optional<int> secondChannel;      // `Второй_канал`: Tr, Ti or Te; anything else: none
  std::string windowName = BuiltInWindowName;  // `Окно`; empty or missing: the built-in window
};

QcSettings LoadQcSettings(const std::string& iniPath);
// Writes the name of the window in force; false when Param.ini cannot be written.
bool SaveWindowInForce(const std::string& iniPath, const std::string& windowName);

// The metric settings of a cycle: the judged channel and the rate window from the cycle analysis.
ProcessMetricSettings MetricSettingsFor(const QcSettings& qc, const AnalysisSettings& analysis);

// The window in force, as it is now: from the folder of windows, or nullopt with error set when its
// file is missing or broken (a cycle is then not judged against any window).
std::optional<ProcessWindow> WindowInForce(const QcSettings& qc, const std::filesystem::path& windowFolder,
                                           std::string* error = nullptr);

// Everything judging a cycle needs besides its samples: Param.ini's settings and the folder of windows.
struct QualitySettings {
  QcSettings qc;
  ProcessMetricSettings metrics;        // with the cycle analysis's channel and rate window
  std::filesystem::path windowFolder;   // "windows/" of the data folder
};
QualitySettings LoadQualitySettings(const std::filesystem::path& dataFolder);

// The samples judged against the window in force; nullopt (with error set) when it cannot be read.
// running: the cycle is still being recorded (see JudgeWindow).
std::optional<WindowJudgement> JudgeAgainstWindowInForce(const std::vector<CycleSample>& samples,
                                                         const QualitySettings& settings, bool running = false,
                                                         std::string* error = nullptr);
