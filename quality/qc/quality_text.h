#pragma once
// The process-window judgement and the lot as the analysis window, lorn-report show, the PDF's
// analysis block and the CSV head say them (Russian, decimal comma).
#include <string>
#include <utility>
#include <vector>

#include "quality/qc/traceability.h"
#include "quality/qc/window_judgement.h"

std::string MetricCaption(ProcessMetric metric);  // "Пик", "Время выше ликвидуса", ...
// A figure at the resolution it is judged (RoundMetric), with its unit: "3,01 °C/с", "59,999 с".
std::string MetricValueText(ProcessMetric metric, double value);
// "PWI 83,89 % — норма"; while the cycle runs "PWI ожидается — …", the verdict fail or pending.
std::string PwiHeadline(const WindowJudgement& judgement);
// "235..250 °C", "не более 3 °C/с", "не менее 60 с": each limit as it was written.
std::string LimitsText(ProcessMetric metric, const MetricLimits& limits);
// "106,11 %" (two decimals, as the record keeps it); "нет" without a figure.
std::string PwiText(const std::optional<double>& pwi);
// "PWI 106,11 % (хуже всего: Время выше ликвидуса)".
std::string PwiSummary(const WindowJudgement& judgement);

// The block of lines: the window's name with the PWI and verdict, then one line per metric
// "caption: value (limits), индекс N % — verdict".
std::vector<std::string> WindowJudgementLines(const WindowJudgement& judgement);
// "Печь: …", "Изделие: …", "Партия: …", "Оператор: …", "Штрихкоды: a, b" (empty values left out).
std::vector<std::pair<std::string, std::string>> TraceabilityFacts(const Traceability& values);
// The CSV head's facts of the judgement: window, PWI, worst metric (its key) and verdict.
std::vector<std::pair<std::string, std::string>> WindowJudgementFacts(const WindowJudgement& judgement);
