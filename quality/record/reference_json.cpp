/*
 * Writes the reference comparison of a cycle as a versioned JSON object and reads it back. Writing
 * keeps every key, with null for an absent shift, deviation or limit. Reading rejects objects
 * outside versions 1 to ReferenceJsonVersion and otherwise falls back to defaults member by
 * member.
 */
#include "quality/record/reference_json.h"

#include <array>

#include "quality/analysis/cycle_metrics.h"

namespace {
// Same names in the same order as in record_json.cpp; the channel index is written and read
// through this order.
const std::array<const char*, ChannelCount> ChannelNames{"Tr", "Ti", "Te"};

QJsonValue Number(const std::optional<double>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
std::optional<double> NumberOf(const QJsonValue& value) {
  return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}
}  // namespace

const char* ReferenceTargetName(ReferenceTarget target) {
  // Any value other than Window is named "product".
  return target == ReferenceTarget::Window ? "window" : "product";
}

const char* ReferenceAlignmentName(ReferenceAlignment alignment) {
  return alignment == ReferenceAlignment::SoakBottom ? "soakBottom" : "start";
}

QJsonObject ReferenceComparisonToJson(const ReferenceComparison& c) {
  // d is null when there is no deviation, which makes all four deviation keys null together.
  const ReferenceDeviation* d = c.deviation ? &*c.deviation : nullptr;
  return QJsonObject{
      {"version", ReferenceJsonVersion},
      {"for", ReferenceTargetName(c.target)},
      {"name", QString::fromStdString(c.targetName)},
      {"report", QString::fromStdString(c.report)},
      {"channel", ChannelNames[c.channel]},
      {"alignment", ReferenceAlignmentName(c.alignment)},
      {"shiftSeconds", c.shiftMs ? QJsonValue(MsToSeconds(*c.shiftMs)) : QJsonValue(QJsonValue::Null)},
      {"maxAbsDelta", Number(d ? std::optional(d->maxAbsDelta) : std::nullopt)},
      {"maxAtSeconds", Number(d ? std::optional(d->maxAtSeconds) : std::nullopt)},
      {"rmsDelta", Number(d ? std::optional(d->rmsDelta) : std::nullopt)},
      {"commonSeconds", Number(d ? std::optional(d->commonSeconds) : std::nullopt)},
      {"limit", Number(c.limit ? std::optional(RoundHundredths(*c.limit)) : std::nullopt)},
  };
}

std::optional<ReferenceComparison> ReferenceComparisonFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  const int version = o.value("version").toInt(0);
  if (version < 1 || version > ReferenceJsonVersion) return std::nullopt;
  ReferenceComparison c;
  // Any text other than "window", including a missing member, reads as Product.
  c.target = o.value("for").toString() == QLatin1String("window") ? ReferenceTarget::Window : ReferenceTarget::Product;
  c.targetName = o.value("name").toString().toStdString();
  c.report = o.value("report").toString().toStdString();
  for (int i = 0; i < ChannelCount; ++i)
    if (o.value("channel").toString() == QLatin1String(ChannelNames[i])) c.channel = i;
  // Likewise, anything other than "soakBottom" reads as CycleStart.
  c.alignment = o.value("alignment").toString() == QLatin1String("soakBottom") ? ReferenceAlignment::SoakBottom
                                                                               : ReferenceAlignment::CycleStart;
  if (const auto shift = NumberOf(o.value("shiftSeconds"))) c.shiftMs = SecondsToMs(*shift);
  const auto maxAbs = NumberOf(o.value("maxAbsDelta"));
  const auto maxAt = NumberOf(o.value("maxAtSeconds"));
  const auto rms = NumberOf(o.value("rmsDelta"));
  const auto common = NumberOf(o.value("commonSeconds"));
  // The deviation is kept only when all four numbers are present; a single null discards the other
  // three.
  if (maxAbs && maxAt && rms && common) c.deviation = ReferenceDeviation{*maxAbs, *maxAt, *rms, *common};
  c.limit = NumberOf(o.value("limit"));
  return c;
}
