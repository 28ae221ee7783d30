#pragma once
// The deviation from the reference run as the analysis window, lorn-report show, the PDF's
// analysis block and the CSV head say it (Russian, decimal comma, at the record's precision:
// °C to 0.01, seconds to 0.001, so the texts and the record agree number for number).
#include <string>
#include <utility>
#include <vector>

#include "quality/qc/reference_deviation.h"

// "Эталон изделия «X»: <report>, выровнен по началу цикла", then the figures (or why there are none).
std::vector<std::string> ReferenceLines(const ReferenceComparison& comparison);
// The CSV head's facts: the reference, the alignment and its shift, the three figures.
std::vector<std::pair<std::string, std::string>> ReferenceFacts(const ReferenceComparison& comparison);
