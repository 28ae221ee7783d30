/*
 * Builds the reflow parts of the cycle messages. One part is the common ReflowProcessData, with
 * zone setpoints from the profile and the thermal metrics. The other is the per-board
 * ReflowProfilingProcessData, built only when a process window judged the cycle. ReflowZones walks
 * a fixed parameter-to-zone table over the profile's JSON, grouping consecutive parameters of one
 * zone type into a zone.
 */
#include "factory/cfx/reflow_process_data.h"

#include "factory/cfx/cfx_envelope.h"
#include "factory/cfx/cfx_results.h"
#include "quality/record/record_json.h"

namespace {

// Gives one profile parameter's place: its zone, its setpoint kind, and the factor its integer
// value is multiplied by. Slopes are divided by 60, so Vn=120 becomes 2.
struct ZoneOf {
  const char* key;       // the profile's parameter, as the record names it
  const char* zoneType;  // ReflowZoneType
  const char* setpointType;
  double scale;  // to the SDK's unit
};
// In the order of the stages; a profile kind has only some of them.
constexpr ZoneOf ParameterZones[] = {
    {"Tn", "PreHeat", "Temperature", 1}, {"Vn", "PreHeat", "Slope", 1 / 60.0},
    {"Ta", "Soak", "Temperature", 1},    {"Va", "Soak", "Slope", 1 / 60.0},    {"ta", "Soak", "HoldTime", 1},
    {"Tp", "Reflow", "Temperature", 1},  {"Vp", "Reflow", "Slope", 1 / 60.0},  {"tp", "Reflow", "HoldTime", 1},
    {"To", "Cool", "Temperature", 1},    {"Tc", "Soak", "Temperature", 1},     {"tc", "Soak", "HoldTime", 1},
};

QJsonValue TextOrNull(const std::string& s) {
  return s.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromStdString(s));
}

// Absent values are written as explicit nulls, so the key is always present.
void PutOptional(QJsonObject& o, const char* key, const std::optional<double>& value) {
  o.insert(QLatin1String(key), value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
}

QJsonObject ThermalMetrics(const CycleFacts& facts) {
  QJsonObject o{{"Channel", QString::fromStdString(facts.channel)}};
  // Without metrics, only the channel name is written.
  if (!facts.metrics) return o;
  const ChannelMetrics& m = *facts.metrics;
  o.insert("PeakTemperature", m.peak);
  o.insert("TimeToPeak", m.peakSeconds);
  PutOptional(o, "TimeAboveLiquidus", m.secondsAboveMelting);
  PutOptional(o, "SoakTime", m.soakSeconds);
  PutOptional(o, "TimeAtDrying", m.secondsAtDrying);
  PutOptional(o, "MaxHeatingRate", m.maxHeatingRate);
  PutOptional(o, "MaxCoolingRate", m.maxCoolingRate);
  return o;
}

}  // namespace

QJsonArray ReflowZones(const std::optional<ThermalProfile>& profile) {
  QJsonArray zones;
  if (!profile || profile->kind == ProfileKind::Unknown) return zones;
  const QJsonObject parameters = ProfileToJson(profile).toObject();
  // A profile that carries Tc names every stage "Drying" instead of its zone type.
  const bool drying = parameters.contains("Tc");
  QString current;
  QJsonArray setpoints;
  const auto close = [&] {
    // With no zone open, as before the first parameter or when there are no parameters, no zone is
    // added.
    if (current.isEmpty()) return;
    // StageSequence counts from 1 in append order: Ta, ta, Tp, tp make Soak zone 1 and Reflow zone
    // 2, each with two setpoints.
    const QJsonObject zone{{"ReflowZoneType", current},
                           {"StageSequence", zones.size() + 1},
                           {"StageName", drying ? QStringLiteral("Drying") : current},
                           {"StageType", "Work"}};
    zones.append(QJsonObject{{"Zone", zone}, {"Setpoints", setpoints}, {"Readings", QJsonArray()}});
    setpoints = QJsonArray();
  };
  for (const ZoneOf& z : ParameterZones) {
    if (!parameters.contains(QLatin1String(z.key))) continue;
    // Grouping follows table order, not zone type, so a Tc preceded by a zone of another type
    // starts a second Soak zone.
    if (current != QLatin1String(z.zoneType)) {
      close();
      current = QLatin1String(z.zoneType);
    }
    setpoints.append(QJsonObject{{"SubZone", "WholeZone"},
                                 {"SetpointType", z.setpointType},
                                 {"Setpoint", parameters.value(QLatin1String(z.key)).toInt() * z.scale}});
  }
  // Closes the last open zone, which the loop never closes itself.
  close();
  return zones;
}

QJsonObject ReflowProcessDataOf(const CycleFacts& facts) {
  // A batch oven: no conveyor, its speeds are the SDK's 0.
  return QJsonObject{{"$type", "CFX.Structures.SolderReflow.ReflowProcessData, CFX"},
                     {"ConveyorSpeed", 0.0},
                     {"ConveyorSpeedSetpoint", 0.0},
                     {"ZoneData", ReflowZones(facts.profile)},
                     {"LornThermalMetrics", ThermalMetrics(facts)}};
}

std::optional<QJsonObject> ReflowProfilingDataOf(const CycleFacts& facts, const std::string& barcode) {
  // A window without a PWI also gives null profiling data; both must be present.
  if (!facts.windowVerdict || !facts.pwi) return std::nullopt;
  return QJsonObject{{"$type", "CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX"},
                     {"TimeDateUnitIn", CfxTimeStamp(facts.start.startDateTime)},
                     {"TimeDateUnitOut", CfxTimeStamp(facts.endDateTime)},
                     {"ProductName", TextOrNull(facts.product)},
                     {"Barcode", TextOrNull(barcode)},
                     {"RecipeName", TextOrNull(RecipeName(facts.profile))},
                     {"ProcessWindowName", TextOrNull(facts.processWindow)},
                     {"LotID", TextOrNull(facts.lot)},
                     {"OvenName", TextOrNull(facts.ovenName)},
                     {"Lane", 1},
                     {"ConveyorSpeedSetpoint", 0.0},
                     {"MeasuredConveyorSpeed", 0.0},
                     {"Result", TestResultName(*facts.windowVerdict)},
                     {"ProductionUnitPWI", *facts.pwi},
                     {"ZoneData", QJsonArray()}};
}
