#include "factory/cfx/cfx_messages.h"

#include <QJsonArray>
#include <QUuid>
#include <cstdio>

#include "quality/record/record_json.h"

namespace {

// The namespace of the name-based UUIDs of this program's messages.
const QUuid IdNamespace{"6b1f3c52-8f0e-4b7d-9a41-2c5e7d0b9f13"};

QUuid NamedId(const QUuid& transaction, const char* messageName) {
  return QUuid::createUuidV5(transaction, QByteArray(messageName));
}

// Local time with its offset, "+00:00" in UTC too, as .NET writes a local DateTime.
QString TimeStamp(double days) {
  QString iso = DateTimeToIso(days);
  if (iso.endsWith(u'Z')) iso.replace(iso.size() - 1, 1, QStringLiteral("+00:00"));
  return iso;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }
QJsonValue TextOrNull(const std::string& s) { return s.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Text(s)); }

// The boards of a cycle as UnitPositions, one per barcode.
QJsonArray Units(const std::vector<std::string>& barcodes) {
  QJsonArray units;
  for (std::size_t i = 0; i < barcodes.size(); ++i)
    units.append(QJsonObject{{"UnitIdentifier", Text(barcodes[i])}, {"PositionNumber", int(i + 1)},
                             {"PositionName", QJsonValue::Null}, {"X", 0.0}, {"Y", 0.0}, {"Rotation", 0.0},
                             {"FlipX", false}, {"FlipY", false}, {"IsSkipped", false}});
  return units;
}

std::string FirstOf(const std::vector<std::string>& barcodes) { return barcodes.empty() ? std::string() : barcodes.front(); }

const char* TestResultName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "Passed";
    case Verdict::Fail: return "Failed";
    default: return "Error";  // the cycle could not be judged
  }
}

void PutOptional(QJsonObject& o, const char* key, const std::optional<double>& value) {
  o.insert(QLatin1String(key), value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
}

// The judged channel's measures. The SDK's class has no member for them; its reader skips members it
// does not know, so they travel beside the standard ones.
QJsonObject ThermalMetrics(const CycleFacts& facts) {
  QJsonObject o{{"Channel", Text(facts.channel)}};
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

QJsonObject ReflowProfilingProcessData(const CycleFacts& facts) {
  QJsonObject data{{"$type", "CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX"},
                   {"TimeDateUnitIn", TimeStamp(facts.startDateTime)},
                   {"TimeDateUnitOut", TimeStamp(facts.endDateTime)},
                   {"ProductName", TextOrNull(facts.product)},
                   {"Barcode", TextOrNull(FirstOf(facts.barcodes))},
                   {"RecipeName", TextOrNull(facts.recipe)},
                   {"ProcessWindowName", TextOrNull(facts.processWindow)},
                   {"LotID", TextOrNull(facts.lot)},
                   {"OvenName", TextOrNull(facts.ovenName)},
                   {"Lane", 1},
                   {"Result", TestResultName(facts.verdict)},
                   {"ZoneData", QJsonArray()},
                   {"ThermalMetrics", ThermalMetrics(facts)}};
  if (facts.pwi) data.insert("ProductionUnitPWI", *facts.pwi);
  return data;
}

}  // namespace

QString TimeSpanText(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  if (seconds >= 86400) std::snprintf(text, sizeof text, "%d.%02d:%02d:%02d", seconds / 86400, seconds / 3600 % 24,
                                      seconds / 60 % 60, seconds % 60);
  return QString::fromLatin1(text);
}

QUuid CycleTransactionId(const CfxEndpoint& endpoint, const std::string& stamp) {
  return QUuid::createUuidV5(IdNamespace, QByteArray::fromStdString(endpoint.handle + "\n" + stamp));
}

CfxMessage WorkStartedMessage(const CfxEndpoint& endpoint, const std::string& stamp, double startDateTime,
                              const std::string& primaryIdentifier) {
  const QUuid transaction = CycleTransactionId(endpoint, stamp);
  const QJsonObject body{{"PrimaryIdentifier", TextOrNull(primaryIdentifier)},
                         {"HermesIdentifier", QJsonValue::Null},
                         {"TransactionID", transaction.toString(QUuid::WithoutBraces)},
                         {"Lane", 1},
                         {"Stage", QJsonValue::Null},
                         {"Units", QJsonArray()}};
  return MakeCfxMessage(endpoint.handle, WorkStartedName, TimeStamp(startDateTime),
                        NamedId(transaction, WorkStartedName), body);
}

std::vector<CfxMessage> CycleStartMessages(const CfxEndpoint& endpoint, const std::string& stamp, double startDateTime,
                                           const std::string& primaryIdentifier, const std::string& operatorName) {
  std::vector<CfxMessage> messages;
  if (!operatorName.empty()) {
    // The lot holds the operator as typed, one name: it identifies them on this line.
    const QJsonObject person{{"OperatorIdentifier", Text(operatorName)}, {"ActorType", "Human"},
                             {"LastName", Text(operatorName)}, {"FirstName", QJsonValue::Null},
                             {"LoginName", QJsonValue::Null}};
    messages.push_back(MakeCfxMessage(endpoint.handle, OperatorActivatedName, TimeStamp(startDateTime),
                                      NamedId(CycleTransactionId(endpoint, stamp), OperatorActivatedName),
                                      QJsonObject{{"Operator", person}}));
  }
  messages.push_back(WorkStartedMessage(endpoint, stamp, startDateTime, primaryIdentifier));
  return messages;
}

std::vector<CfxMessage> CycleEndMessages(const CfxEndpoint& endpoint, const CycleFacts& facts) {
  const QUuid transaction = CycleTransactionId(endpoint, facts.stamp);
  const QString transactionText = transaction.toString(QUuid::WithoutBraces);
  const QString end = TimeStamp(facts.endDateTime);
  const QJsonObject processed{{"TransactionId", transactionText},
                              {"OverallResult", facts.verdict == Verdict::Fail ? "Failed" : "Succeeded"},
                              {"RecipeName", TextOrNull(facts.recipe)},
                              {"CommonProcessData", ReflowProfilingProcessData(facts)},
                              {"UnitProcessData", QJsonArray()}};
  const QJsonObject completed{{"TransactionID", transactionText},
                              {"Result", "Completed"},
                              {"PrimaryIdentifier", TextOrNull(FirstOf(facts.barcodes))},
                              {"HermesIdentifier", QJsonValue::Null},
                              {"UnitCount", int(facts.barcodes.size())},
                              {"Units", Units(facts.barcodes)},
                              {"PerformanceImpacts", QJsonArray()}};
  return {MakeCfxMessage(endpoint.handle, UnitsProcessedName, end, NamedId(transaction, UnitsProcessedName), processed),
          MakeCfxMessage(endpoint.handle, WorkCompletedName, end, NamedId(transaction, WorkCompletedName), completed)};
}

std::vector<CfxMessage> CycleMessages(const CfxEndpoint& endpoint, const CycleFacts& facts) {
  std::vector<CfxMessage> messages =
      CycleStartMessages(endpoint, facts.stamp, facts.startDateTime, FirstOf(facts.barcodes), facts.operatorName);
  for (CfxMessage& m : CycleEndMessages(endpoint, facts)) messages.push_back(std::move(m));
  return messages;
}

CfxMessage HeartbeatMessage(const CfxEndpoint& endpoint, double nowDateTime) {
  const QJsonObject body{{"CFXHandle", Text(endpoint.handle)},
                         {"HeartbeatFrequency", TimeSpanText(endpoint.heartbeatSeconds)},
                         {"ActiveFaults", QJsonArray()},
                         {"ActiveRecipes", QJsonArray()}};
  return MakeCfxMessage(endpoint.handle, HeartbeatName, TimeStamp(nowDateTime), QUuid::createUuid(), body);
}

CfxMessage EndpointConnectedMessage(const CfxEndpoint& endpoint, double nowDateTime) {
  const QJsonObject body{{"CFXHandle", Text(endpoint.handle)},
                         {"RequestNetworkUri", QJsonValue::Null},
                         {"RequestTargetAddress", QJsonValue::Null}};
  return MakeCfxMessage(endpoint.handle, EndpointConnectedName, TimeStamp(nowDateTime), QUuid::createUuid(), body);
}
