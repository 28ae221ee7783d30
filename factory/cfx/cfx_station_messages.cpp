/*
 * Builds the endpoint-level CFX messages: connection, shutdown, heartbeat, station state changes
 * and the controller-link fault. Each message gets a fresh random UniqueID, unlike the cycle
 * messages, and is wrapped by MakeCfxMessage. A ControllerFault's occurrenceId is written into
 * FaultOccurred and FaultCleared, and into any heartbeat or state change given that fault, which
 * lets a consumer pair them.
 */
#include "factory/cfx/cfx_station_messages.h"

#include <QJsonArray>
#include <cmath>
#include <cstdio>

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Writes the enum's SEMI code as decimal text: Idle gives "2200".
QString StateCode(StationState state) { return QString::number(static_cast<int>(state)); }

// The SDK's Fault: the link to the controller lost. No fault cause names a lost communication
// link; the cable, the port or the controller's power are electrical, and the oven cannot be
// watched while it lasts (an error: a stoppage of the monitored work).
QJsonObject FaultBody(const ControllerFault& fault) {
  return {{"TransactionID", QJsonValue::Null},
          {"Cause", "ElectricalFailure"},
          {"Severity", "Error"},
          {"FaultCode", "LORN-CONTROLLER-LINK"},
          {"FaultOccurrenceId", fault.occurrenceId.toString(QUuid::WithoutBraces)},
          {"Lane", QJsonValue::Null},
          {"Stage", QJsonValue::Null},
          {"SideLocation", "Unknown"},
          {"AccessType", "Unknown"},
          {"Description", "No answer from the oven controller"},
          {"DescriptionTranslations", QJsonObject{{"ru-RU", QStringLiteral("Нет связи с контроллером печи")}}},
          {"OccurredAt", CfxTimeStamp(fault.occurredAt)},
          {"DueDateTime", QJsonValue::Null}};
}

}  // namespace

QString TimeSpanText(double seconds) {
  // Clamps negative input to 0 and rounds to 100 ns ticks: 1.5 s is 15000000 ticks, or 1 whole
  // second.
  const long long ticks = std::llround(std::max(0.0, seconds) * 1e7);  // 100 ns, as .NET counts
  const long long whole = ticks / 10000000;
  char text[48];
  // From one day up the day count leads, followed by a dot: 90000 s gives "1.01:00:00". Below a
  // day, 300 s gives "00:05:00".
  int n = whole >= 86400 ? std::snprintf(text, sizeof text, "%lld.%02lld:%02lld:%02lld", whole / 86400,
                                         whole / 3600 % 24, whole / 60 % 60, whole % 60)
                         : std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                                         whole % 60);
  // A nonzero remainder is appended as seven digits after the n characters already written, so 1.5
  // s gives "00:00:01.5000000".
  if (const long long fraction = ticks % 10000000) std::snprintf(text + n, sizeof text - n, ".%07lld", fraction);
  return QString::fromLatin1(text);
}

CfxMessage HeartbeatMessage(const CfxEndpoint& endpoint, double nowDateTime, const HeartbeatFacts& facts) {
  QJsonValue faults = QJsonValue::Null;
  // Faults not known stay null; known faults give an empty array when there is none, or a
  // one-element array when there is a fault.
  if (facts.faultsKnown) {
    QJsonArray known;
    if (facts.fault) known.append(FaultBody(*facts.fault));
    faults = known;
  }
  QJsonValue recipes = QJsonValue::Null;
  // With no running recipe, ActiveRecipes is null rather than an empty list.
  if (!facts.activeRecipe.empty())
    recipes = QJsonArray{QJsonObject{{"Lane", 1}, {"Stage", QJsonValue::Null},
                                     {"RecipeIdentifier", Text(facts.activeRecipe)}, {"Recipe", QJsonValue::Null}}};
  // HeartbeatFrequency is the endpoint's period as TimeSpan text: 300 gives "00:05:00".
  const QJsonObject body{{"CFXHandle", Text(endpoint.handle)},
                         {"HeartbeatFrequency", TimeSpanText(endpoint.heartbeatSeconds)},
                         {"ActiveFaults", faults},
                         {"ActiveRecipes", recipes}};
  return MakeCfxMessage(endpoint.handle, HeartbeatName, CfxTimeStamp(nowDateTime), QUuid::createUuid(), body);
}

CfxMessage EndpointConnectedMessage(const CfxEndpoint& endpoint, double nowDateTime) {
  const QJsonObject body{{"CFXHandle", Text(endpoint.handle)},
                         {"RequestNetworkUri", QJsonValue::Null},
                         {"RequestTargetAddress", QJsonValue::Null}};
  return MakeCfxMessage(endpoint.handle, EndpointConnectedName, CfxTimeStamp(nowDateTime), QUuid::createUuid(), body);
}

CfxMessage EndpointShuttingDownMessage(const CfxEndpoint& endpoint, double nowDateTime) {
  return MakeCfxMessage(endpoint.handle, EndpointShuttingDownName, CfxTimeStamp(nowDateTime), QUuid::createUuid(),
                        QJsonObject{{"CFXHandle", Text(endpoint.handle)}});
}

CfxMessage StationStateChangedMessage(const CfxEndpoint& endpoint, double nowDateTime, StationState oldState,
                                      std::optional<double> oldStateSeconds, StationState newState,
                                      const std::optional<ControllerFault>& relatedFault) {
  // OldStateDuration is null when the old state's length is unknown. RelatedFault carries the full
  // fault body, the same one FaultOccurred sends.
  const QJsonObject body{{"OldState", StateCode(oldState)},
                         {"OldStateDuration", oldStateSeconds ? QJsonValue(TimeSpanText(*oldStateSeconds))
                                                              : QJsonValue(QJsonValue::Null)},
                         {"NewState", StateCode(newState)},
                         {"RelatedFault", relatedFault ? QJsonValue(FaultBody(*relatedFault)) : QJsonValue::Null}};
  return MakeCfxMessage(endpoint.handle, StationStateChangedName, CfxTimeStamp(nowDateTime), QUuid::createUuid(), body);
}

CfxMessage FaultOccurredMessage(const CfxEndpoint& endpoint, const ControllerFault& fault) {
  // Stamped with the time the fault occurred, not the time the message is built.
  return MakeCfxMessage(endpoint.handle, FaultOccurredName, CfxTimeStamp(fault.occurredAt), QUuid::createUuid(),
                        QJsonObject{{"Fault", FaultBody(fault)}});
}

CfxMessage FaultClearedMessage(const CfxEndpoint& endpoint, double nowDateTime, const ControllerFault& fault) {
  // Clears by occurrence id only, so the pairing holds only if this is the same fault that
  // FaultOccurredMessage was given.
  return MakeCfxMessage(endpoint.handle, FaultClearedName, CfxTimeStamp(nowDateTime), QUuid::createUuid(),
                        QJsonObject{{"FaultOccurrenceId", fault.occurrenceId.toString(QUuid::WithoutBraces)},
                                    {"Operator", QJsonValue::Null}});
}
