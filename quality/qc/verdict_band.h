#pragma once
// The one verdict a QC engineer reads first: the cycle against its profile and reference (the
// analysis) and against the process window, with what failed named in words. The analysis
// window's band and the PDF's first analysis lines say the same.
#include <optional>
#include <string>

#include "platform/core/canvas.h"
#include "quality/analysis/conformance.h"
#include "quality/qc/window_judgement.h"

struct VerdictBand {
  Verdict verdict = Verdict::Unknown;  // the band's colour
  std::string text;                    // "Не соответствует окну процесса «…»: Время выше ликвидуса"
  friend bool operator==(const VerdictBand&, const VerdictBand&) = default;
};

// The analysis's verdict unless the window fails, which then fails the band and is named; a
// window that passes or cannot judge leaves the analysis's band as it is (its own block says so).
VerdictBand CycleVerdictBand(const CycleAnalysis& analysis, const std::optional<WindowJudgement>& window);

// The verdict in words for a page printed without colour: "НОРМА", "НЕ НОРМА", ...
std::string VerdictWord(Verdict verdict);

// A verdict's colours wherever it is shown on its colour: green, red, amber (cannot be judged),
// neutral grey (not decided yet), and the text's colour on it.
struct VerdictColorPair {
  Color background, text;
};
VerdictColorPair VerdictBandColors(Verdict verdict);
