/*
 * Turns a CycleAnalysis into Russian display text. AnalysisRows builds the rows in a fixed order,
 * names each check by the judged channel and the profile's kind, and formats values and limits in
 * each check's unit. OverallVerdictText sums the checks up in one line and tells profile failures
 * apart from a failed deviation from the reference run. StoredAnalysisNotes explains a stored
 * cycle's basis and clock steps, and lists the rows that today's settings change.
 */
#include "quality/analysis/analysis_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {
// Indexed by channel number, so a.channel must lie within 0..ChannelCount−1, as AnalyseCycle sets
// it.
const std::array<const char*, ChannelCount> ChannelNames{"Tr", "Ti", "Te"};

std::string Degrees(double v) { return NumberText(v) + " °C"; }
std::string Seconds(double v) { return NumberText(v) + " с"; }
std::string Rate(double v) { return NumberText(v) + " °C/с"; }

std::string CheckName(CheckKind kind, const std::string& channel, const std::optional<ThermalProfile>& profile) {
  // A drying profile is checked against Tс rather than Tп, so the peak check's name follows the
  // profile's kind.
  const bool drying = profile && profile->kind == ProfileKind::Drying;
  switch (kind) {
    case CheckKind::PeakReached: return "Пик " + channel + (drying ? " не ниже Tс" : " не ниже Tп");
    case CheckKind::PeakNotOver: return "Пик " + channel + " без перегрева";
    case CheckKind::TimeAboveMelting: return "Время " + channel + " выше Tп";
    case CheckKind::Soak: return "Время активации флюса " + channel;
    case CheckKind::DryingTime: return "Время сушки " + channel;
    case CheckKind::HeatingRate: return "Скорость нагрева " + channel;
    case CheckKind::CoolingRate: return "Скорость охлаждения " + channel;
    case CheckKind::ReferenceDeviation: return "Отклонение " + channel + " от эталона";
  }
  return {};
}

std::string CheckValue(CheckKind kind, double v) {
  switch (kind) {
    case CheckKind::PeakReached:
    case CheckKind::PeakNotOver: return Degrees(v);
    // Deviation values always show two decimals, while the other kinds go through NumberText.
    case CheckKind::ReferenceDeviation: return DecimalText(v, 2) + " °C";  // as the deviation's own lines
    case CheckKind::HeatingRate:
    case CheckKind::CoolingRate: return Rate(v);
    default: return Seconds(v);
  }
}

void AddChannelRows(std::vector<AnalysisRow>& rows, const std::string& ch, const ChannelMetrics& m) {
  rows.push_back({ch + ": пик", Degrees(m.peak), {}, {}});
  rows.push_back({ch + ": время до пика", DurationText(m.peakSeconds), {}, {}});
  // Optional measures appear only when the metrics could compute them, so the number of rows per
  // channel varies between cycles.
  if (m.secondsAboveMelting) rows.push_back({ch + ": выше Tп", Seconds(*m.secondsAboveMelting), {}, {}});
  if (m.soakSeconds) rows.push_back({ch + ": в полосе Ta", Seconds(*m.soakSeconds), {}, {}});
  if (m.secondsAtDrying) rows.push_back({ch + ": при Tс", Seconds(*m.secondsAtDrying), {}, {}});
  if (m.maxHeatingRate) rows.push_back({ch + ": макс. нагрев", Rate(*m.maxHeatingRate), {}, {}});
  if (m.maxCoolingRate) rows.push_back({ch + ": макс. охлаждение", Rate(*m.maxCoolingRate), {}, {}});
}
}  // namespace

std::string VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "норма";
    case Verdict::Fail: return "не норма";
    case Verdict::Pending: return "ожидается";
    case Verdict::Unknown: break;
  }
  return "нет данных";
}

std::string OverallVerdictText(const CycleAnalysis& a) {
  if (!a.metrics) return "Нет данных цикла";
  // failed(true) asks whether the reference deviation failed, and failed(false) whether any
  // profile check did.
  const auto failed = [&a](bool reference) {
    return std::any_of(a.checks.begin(), a.checks.end(), [reference](const Check& c) {
      return c.verdict == Verdict::Fail && (c.kind == CheckKind::ReferenceDeviation) == reference;
    });
  };
  const std::string channel = ChannelNames[a.channel];
  const std::string referenceFailed = "отклонение " + channel + " от эталона выше предела";
  // Without a profile there are no profile checks, so only a deviation added by AddCheck can have
  // failed.
  if (!a.profile)
    return failed(true) ? "Не соответствует эталону: " + referenceFailed + "; соответствие профилю оценить нельзя"
                        : "Соответствие профилю оценить нельзя: профиль не получен";
  if (a.verdict == Verdict::Fail) {
    if (!failed(true)) return "Не соответствует профилю";
    if (failed(false)) return "Не соответствует профилю и эталону";
    // "профиль соблюден" is added only when every profile check passed; a pending or unknown check
    // leaves it out.
    const bool profileMet = std::all_of(a.checks.begin(), a.checks.end(), [](const Check& c) {
      return c.kind == CheckKind::ReferenceDeviation || c.verdict == Verdict::Pass;
    });
    return "Не соответствует эталону: " + referenceFailed + (profileMet ? "; профиль соблюден" : "");
  }
  // Reached only when the verdict is not Fail; Unknown falls through to the insufficient-data
  // line.
  switch (a.verdict) {
    case Verdict::Pass: return "Соответствует профилю";
    case Verdict::Pending: return "Цикл идет: проверки, которые еще могут выполниться, ожидают";
    case Verdict::Fail:
    case Verdict::Unknown: break;
  }
  return "Соответствие профилю оценить нельзя: недостаточно данных";
}

std::string ProfileText(const std::optional<ThermalProfile>& p) {
  if (!p || p->kind == ProfileKind::Unknown) return "не получен";
  // Profile figures are whole numbers, printed with std::to_string and followed by their unit.
  const auto t = [](const char* name, int v, const char* unit) { return std::string(name) + " = " + std::to_string(v) + unit; };
  switch (p->kind) {
    case ProfileKind::Standard:
      return "Стандартный: " + t("Ta", p->activationTemp, " °C, ") + t("ta", p->activationTime, " c, ") +
             t("Tп", p->meltingTemp, " °C, ") + t("tп", p->meltingTime, " c, ") + t("To", p->coolingTemp, " °C");
    case ProfileKind::Drying: return "Сушка: " + t("Tс", p->dryingTemp, " °C, ") + t("tс", p->dryingTime, " c");
    case ProfileKind::Accelerated:
      return "Ускоренный: " + t("Vн", p->initialRate, " °C/м, ") + t("Tн", p->initialTemp, " °C, ") +
             t("Va", p->activationRate, " °C/м, ") + t("Ta", p->activationTemp, " °C, ") + t("Vп", p->meltingRate, " °C/м, ") +
             t("Tп", p->meltingTemp, " °C, ") + t("To", p->coolingTemp, " °C");
    case ProfileKind::Unknown: break;
  }
  return {};
}

std::string RowText(const AnalysisRow& row) {
  std::string line = row.metric + ": " + row.value;
  if (!row.target.empty()) line += " (" + row.target + ")";
  if (row.verdict) line += " — " + VerdictText(*row.verdict);
  return line;
}

std::vector<std::string> StoredAnalysisNotes(const StoredCycleAnalysis& stored) {
  std::vector<std::string> notes;
  switch (stored.basis) {
    case AnalysisBasis::ExactTimes: break;
    case AnalysisBasis::RecordReportTimes:
      notes.push_back("В записи цикла нет времени отсчетов: пересчет по времени отчета (целые секунды)");
      break;
    case AnalysisBasis::ReportTimes:
      notes.push_back("Записи цикла нет: анализ по времени отчета (целые секунды)");
      break;
  }
  // stepMs is negated so that a backward step reads as a positive number of seconds.
  for (const ClockStep& step : stored.clockSteps)
    notes.push_back("Часы переведены назад на " + NumberText(-MsToSeconds(step.stepMs)) + " с на " +
                    DurationText(MsToSeconds(step.atMs)) + " цикла: это не смена часа, время продолжено");
  if (stored.today) {
    notes.push_back("Итог записан при окончании цикла; по текущим настройкам итог другой: " +
                    OverallVerdictText(*stored.today));
    const std::vector<AnalysisRow> recorded = AnalysisRows(stored.analysis);
    // Rows compare by every field, so a row whose value, target or verdict changed is listed with
    // today's text; rows found only in the recorded analysis are not listed.
    for (const AnalysisRow& row : AnalysisRows(*stored.today))
      if (std::find(recorded.begin(), recorded.end(), row) == recorded.end())
        notes.push_back("По текущим настройкам: " + RowText(row));
  }
  return notes;
}

std::vector<AnalysisRow> AnalysisRows(const CycleAnalysis& a) {
  std::vector<AnalysisRow> rows;
  // The profile row comes first even without metrics, so the list is never empty.
  rows.push_back({"Профиль", ProfileText(a.profile), {}, {}});
  if (!a.metrics) return rows;
  const std::string judged = ChannelNames[a.channel];
  // A missing value shows as a dash; the target is the limit in the value's own format, prefixed
  // by ≥ or ≤ according to atLeast.
  for (const Check& c : a.checks)
    rows.push_back({CheckName(c.kind, judged, a.profile), c.value ? CheckValue(c.kind, *c.value) : "—",
                    (c.atLeast ? "≥ " : "≤ ") + CheckValue(c.kind, c.limit), c.verdict});
  const CycleMetrics& m = *a.metrics;
  rows.push_back({"Длительность цикла", DurationText(m.durationSeconds), {}, {}});
  double without = 0;
  // Example: gaps from 10 to 25 s and from 40 to 42 s give 2 intervals totalling 17 s.
  for (const FrameGap& g : m.gaps) without += g.toSeconds - g.fromSeconds;
  rows.push_back({"Интервалы без кадров",
                  m.gaps.empty() ? "нет" : std::to_string(m.gaps.size()) + ", всего " + Seconds(without), {}, {}});
  for (int c = 0; c < ChannelCount; ++c) AddChannelRows(rows, ChannelNames[c], m.channels[c]);
  // Stage durations appear only when the metrics record them, one row per stage from 0 to
  // ProfileStageCount−1.
  if (m.stageSeconds)
    for (int s = 0; s < ProfileStageCount; ++s)
      rows.push_back({"Стадия " + std::to_string(s), DurationText((*m.stageSeconds)[s]), {}, {}});
  return rows;
}
