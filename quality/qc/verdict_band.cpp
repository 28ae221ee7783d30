/*
 * Merges a cycle's analysis verdict with an optional process-window judgement into one band of
 * verdict and text. It also turns a verdict into a printable word and into a background and text
 * colour pair. Only a failing window changes the band, and the band then always fails.
 */
#include "quality/qc/verdict_band.h"

#include "quality/analysis/analysis_text.h"
#include "quality/qc/quality_text.h"

VerdictBand CycleVerdictBand(const CycleAnalysis& analysis, const std::optional<WindowJudgement>& window) {
  VerdictBand band{analysis.verdict, OverallVerdictText(analysis)};
  // An absent window, or one that passes, is pending or is unknown, returns the analysis band
  // unchanged.
  if (!window || window->verdict != Verdict::Fail) return band;
  std::string failed = "окну процесса «" + window->windowName + "»";
  if (window->worst) failed += ": " + MetricCaption(*window->worst);
  // The wording follows the analysis verdict. It is appended after an existing failure, replaces a
  // passing text outright, or goes in front of a pending or unknown text.
  if (analysis.verdict == Verdict::Fail)
    band.text += "; не соответствует " + failed;
  else if (analysis.verdict == Verdict::Pass)
    band.text = "Не соответствует " + failed + "; профиль соблюден";
  else
    band.text = "Не соответствует " + failed + ". " + band.text;
  band.verdict = Verdict::Fail;
  return band;
}

std::string VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "НОРМА";
    case Verdict::Fail: return "НЕ НОРМА";
    case Verdict::Pending: return "ОЖИДАЕТСЯ";
    case Verdict::Unknown: break;
  }
  return "НЕТ ДАННЫХ";
}

VerdictColorPair VerdictBandColors(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return {{0x2E, 0x7D, 0x32}, colors::White};
    case Verdict::Fail: return {{0xC6, 0x28, 0x28}, colors::White};
    case Verdict::Pending: return {{0xE0, 0xE0, 0xE0}, colors::Black};
    case Verdict::Unknown: break;
  }
  return {{0xFF, 0xB3, 0x00}, colors::Black};
}
