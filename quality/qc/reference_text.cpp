/*
 * Formats a ReferenceComparison two ways. The readable lines use a decimal comma and units. The
 * CSV facts use a decimal point and put the units in the keys. Both use the same subject,
 * alignment and missing-data wording from the shared helpers.
 */
#include "quality/qc/reference_text.h"

#include <array>
#include <cstdio>

namespace {
// Indexed directly by comparison.channel, which CompareCycleWithReference clamps into
// 0..ChannelCount − 1.
const std::array<const char*, ChannelCount> ChannelNames{"Tr", "Ti", "Te"};

// With a decimal point, as the CSV head writes every number.
std::string PointFixed(double value, int decimals) {
  char text[48];
  // %.*f takes the precision from decimals: (3.14159, 2) gives "3.14".
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// With a decimal comma, as the texts people read write them.
std::string Fixed(double value, int decimals) {
  std::string s = PointFixed(value, decimals);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}
std::string Degrees(double v) { return Fixed(v, 2) + " °C"; }
std::string Seconds(double v) { return Fixed(v, 3) + " с"; }

std::string Subject(const ReferenceComparison& c) {
  return std::string(c.target == ReferenceTarget::Window ? "окна процесса" : "изделия") + " «" + c.targetName + "»";
}

std::string AlignmentText(const ReferenceComparison& c) {
  if (c.alignment == ReferenceAlignment::CycleStart) return "по началу цикла";
  std::string text = "по нижней границе зоны выдержки";
  // The shift is shown only for soak-bottom alignment, and only when one was found.
  if (c.shiftMs) text += ", сдвиг " + Seconds(MsToSeconds(*c.shiftMs));
  return text;
}

std::string MissingText(const ReferenceComparison& c) {
  // A shift without figures means the shifted spans did not overlap; without a shift, the soak
  // bottom is named as the cause.
  return c.shiftMs ? "нет общего участка с эталоном" : "кривая не достигла нижней границы зоны выдержки";
}
}  // namespace

std::vector<std::string> ReferenceLines(const ReferenceComparison& c) {
  // The channel name is taken before the early return because both the missing-data line and the
  // figure lines use it.
  const std::string channel = ChannelNames[c.channel];
  std::vector<std::string> lines{"Эталон " + Subject(c) + ": " + c.report + ", выравнивание " + AlignmentText(c)};
  if (!c.deviation) {
    lines.push_back("Отклонение " + channel + " от эталона: нет данных (" + MissingText(c) + ")");
    return lines;
  }
  const ReferenceDeviation& d = *c.deviation;
  lines.push_back("Наибольшее |ΔT| " + channel + ": " + Degrees(d.maxAbsDelta) + " на " + Seconds(d.maxAtSeconds) +
                  " цикла");
  lines.push_back("СКО ΔT " + channel + ": " + Degrees(d.rmsDelta) + " на общем участке " + Seconds(d.commonSeconds));
  return lines;
}

std::vector<std::pair<std::string, std::string>> ReferenceFacts(const ReferenceComparison& c) {
  std::vector<std::pair<std::string, std::string>> facts{{"Эталон", Subject(c) + ": " + c.report},
                                                         {"Выравнивание по эталону", AlignmentText(c)}};
  if (!c.deviation) {
    facts.emplace_back("Отклонение от эталона", "нет данных (" + MissingText(c) + ")");
    return facts;
  }
  // Unlike ReferenceLines, the facts leave out the length of the common span.
  facts.emplace_back("Наибольшее |ΔT|, °C", PointFixed(c.deviation->maxAbsDelta, 2));
  facts.emplace_back("Время наибольшего |ΔT|, с", PointFixed(c.deviation->maxAtSeconds, 3));
  facts.emplace_back("СКО ΔT, °C", PointFixed(c.deviation->rmsDelta, 2));
  return facts;
}
