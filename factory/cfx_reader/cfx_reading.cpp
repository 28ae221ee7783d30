/*
 * Maps each envelope of a body to a FleetMessage. The class name comes from MessageBody's "$type",
 * else from MessageName. ReadBody then fills the facts struct for the classes the fleet knows and
 * OtherFacts for the rest. Every member read goes through JsonMembers, whose reads throw
 * CfxReadError on a bad value. ReadFleetMessages catches that and drops all messages of the body,
 * so a body is read entirely or not at all.
 */
#include "factory/cfx_reader/cfx_reading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

#include "factory/cfx_reader/cfx_body.h"
#include "factory/cfx_reader/json_members.h"

namespace {

// The order of these lists matters: JsonMembers::Enum maps a number n to the n-th name, so 1 reads
// as "Failed" here and 2 as "Scrap" in UnitStatuses.
const std::initializer_list<const char*> TestResults{"Passed", "Failed", "Error", "Aborted", "Skipped"};
const std::initializer_list<const char*> ProcessingResults{"Succeeded", "Failed", "Error", "Aborted", "Skipped"};
const std::initializer_list<const char*> WorkResults{"Completed", "Failed", "Aborted", "Skipped"};
const std::initializer_list<const char*> UnitStatuses{"Pass", "Fail", "Scrap", "Skip"};
const std::initializer_list<const char*> ActorTypes{"Human", "Robot", "RemoteSystem"};
const std::initializer_list<const char*> Severities{"Information", "Warning", "Error", "Alarm"};
const std::initializer_list<const char*> Causes{
    "LoadError", "UnloadError", "AutoSafetyStop", "SafetyStop", "QualityCheck", "RemoteStop",
    "MechanicalFailure", "SoftwareFailure", "PowerFailure", "MissingDocumentation", "Refill", "MsdExpired",
    "MaterialExpired", "MissingComponent", "ElectricalFailure", "ServicesFailure", "ProcessError", "RejectedComponent"};

// A null QUuid, used as the fallback where a missing id must stay unset rather than get a fresh
// random one.
const QUuid ZeroGuid;

// Null or missing text becomes "".
std::string Or(const std::optional<std::string>& text) { return text.value_or(std::string()); }

// "CFX.Production.WorkStarted, CFX" → "CFX.Production.WorkStarted".
std::string ClassOf(const QString& type) { return type.section(',', 0, 0).trimmed().toStdString(); }

// The class a "$type" names, "" when there is none.
std::string TypeOf(const JsonMembers& o) {
  // "$type" is looked up by exact name on the raw object, unlike members read through Value.
  // Missing gives "", and a non-string fails the message.
  const QJsonValue type = o.object().value("$type");
  if (type.isUndefined()) return {};
  if (!type.isString()) o.Fail("$type", "not a string");
  return ClassOf(type.toString());
}

// A SEMI E10/E58 state: "1100" as the SDK writes it, 1100 as its documents show, "22A0"/"22B0" of old.
int ResourceState(const JsonMembers& o, const char* name) {
  // Missing gives 6000, the StateChangeFacts default. A number is formatted without decimals
  // (1100.0 becomes "1100"). Other text must parse as an integer from 1000 to 6999, so "abc" or
  // 7000 fails the message.
  const QJsonValue v = o.Value(name);
  if (v.isUndefined()) return 6000;
  QString text = v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString().trimmed();
  if (text.compare("22A0", Qt::CaseInsensitive) == 0) return 2201;
  if (text.compare("22B0", Qt::CaseInsensitive) == 0) return 2202;
  bool ok = false;
  const int code = text.toInt(&ok);
  if (!ok || code < 1000 || code > 6999) o.Fail(name, "not a resource state");
  return code;
}

// Both kinds share conveyor, zone and metric reading. The measured conveyor speed is
// "MeasuredConveyorSpeed" in profiling data but "ConveyorSpeed" in oven data. Board-level members
// such as barcode and PWI are read only for profiling data.
ReflowData ReadReflow(const JsonMembers& o, bool profiling) {
  ReflowData d;
  d.profiling = profiling;
  if (profiling) {
    d.product = Or(o.Text("ProductName"));
    d.barcode = Or(o.Text("Barcode"));
    d.recipe = Or(o.Text("RecipeName"));
    d.window = Or(o.Text("ProcessWindowName"));
    d.lot = Or(o.Text("LotID"));
    d.oven = Or(o.Text("OvenName"));
    d.lane = o.Integer("Lane", 0);
    d.conveyorSetpoint = o.Number("ConveyorSpeedSetpoint", 0.0);
    d.conveyorMeasured = o.Number("MeasuredConveyorSpeed", 0.0);
    d.result = o.Enum("Result", TestResults, "Passed");
    // The SDK reads a missing PWI as 0.0; kept as "not measured" here, because 0.0 is a PWI.
    if (o.Has("ProductionUnitPWI")) {
      const double pwi = o.Number("ProductionUnitPWI", 0.0);
      // NumberOf turns the strings "NaN" and "Infinity" into non-finite doubles; these are left
      // unset, so they read as not measured rather than failing.
      if (std::isfinite(pwi)) d.pwi = pwi;
    }
    d.unitIn = o.Date("TimeDateUnitIn");
    d.unitOut = o.Date("TimeDateUnitOut");
  } else {
    d.conveyorSetpoint = o.Number("ConveyorSpeedSetpoint", 0.0);
    d.conveyorMeasured = o.Number("ConveyorSpeed", 0.0);
  }
  const QJsonValue zones = o.Value("ZoneData");
  if (zones.isArray()) {
    // An empty array is kept like a missing one, with zonesJson staying "". Null is not an error
    // either.
    if (!zones.toArray().isEmpty()) d.zonesJson = QJsonDocument(zones.toArray()).toJson(QJsonDocument::Compact).toStdString();
  } else if (!zones.isUndefined() && !zones.isNull()) {
    o.Fail("ZoneData", "not an array");
  }
  // This project's extension beside the SDK's members: the judged channel's metrics (named
  // "ThermalMetrics" by the program's earlier versions).
  std::optional<JsonMembers> metrics = o.Object("LornThermalMetrics");
  // The older name is tried only when the newer one is missing or null, since Object returns
  // nullopt for both.
  if (!metrics) metrics = o.Object("ThermalMetrics");
  if (metrics) {
    for (auto it = metrics->object().constBegin(); it != metrics->object().constEnd(); ++it) {
      // The channel key matches in any case. A non-string channel gives "". Other members are kept
      // only when numeric; strings, booleans and objects are dropped silently, so this extension
      // cannot fail a message.
      if (it.key().compare("Channel", Qt::CaseInsensitive) == 0) d.channel = it.value().toString().toStdString();
      else if (it.value().isDouble()) d.metrics[it.key().toStdString()] = it.value().toDouble();
    }
  }
  return d;
}

// A ProcessData member: reflow data when its "$type" says so; any other ProcessData is none of ours.
std::optional<ReflowData> ReadProcessData(const JsonMembers& owner, const char* name) {
  // Missing or null gives nullopt. So does a ProcessData of any other class, which is not an
  // error. ClassOf has already cut the assembly part off the "$type" before the comparison.
  const std::optional<JsonMembers> data = owner.Object(name);
  if (!data) return std::nullopt;
  const std::string type = TypeOf(*data);
  if (type == "CFX.Structures.ReflowProfiling.ReflowProfilingProcessData") return ReadReflow(*data, true);
  if (type == "CFX.Structures.SolderReflow.ReflowProcessData") return ReadReflow(*data, false);
  return std::nullopt;
}

// Missing "Units" gives an empty list. A unit without PositionNumber gets position 0 rather than
// nullopt, because the fallback overload is used. Status defaults to "Pass", while unitResult and
// data stay empty.
std::vector<BoardFacts> UnitPositions(const JsonMembers& body) {
  std::vector<BoardFacts> boards;
  for (const JsonMembers& u : body.Objects("Units"))
    boards.push_back({u.Integer("PositionNumber", 0), Or(u.Text("UnitIdentifier")), u.Enum("Status", UnitStatuses, "Pass"),
                      {}, std::nullopt});
  return boards;
}

// Without an Operator object only activated is set; the identifier and name strings stay "".
OperatorFacts ReadOperator(const JsonMembers& body, bool activated) {
  OperatorFacts f;
  f.activated = activated;
  if (const std::optional<JsonMembers> o = body.Object("Operator")) {
    f.identifier = Or(o->Text("OperatorIdentifier"));
    f.actorType = o->Enum("ActorType", ActorTypes, "Human");
    f.lastName = Or(o->Text("LastName"));
    f.firstName = Or(o->Text("FirstName"));
    f.loginName = Or(o->Text("LoginName"));
  }
  return f;
}

// A missing FaultOccurrenceId gets a fresh random id, so it cannot match a later FaultCleared. A
// missing Cause reads as "MechanicalFailure" and a missing Severity as "Information". Transaction,
// lane and time stay unset when absent.
FaultFacts ReadFault(const JsonMembers& fault) {
  FaultFacts f;
  f.occurrence = fault.Guid("FaultOccurrenceId", QUuid::createUuid());
  f.cause = fault.Enum("Cause", Causes, "MechanicalFailure");
  f.severity = fault.Enum("Severity", Severities, "Information");
  f.code = Or(fault.Text("FaultCode"));
  f.description = Or(fault.Text("Description"));
  f.faultType = Or(fault.Text("ReflowOvenFaultType"));
  f.transaction = fault.Guid("TransactionID");
  f.lane = fault.Integer("Lane");
  f.occurredAt = fault.Date("OccurredAt");
  return f;
}

// Dispatches on the exact class name; an unknown class becomes OtherFacts, not an error. The
// fallbacks for a missing transaction differ: WorkStarted gets a fresh random GUID, while
// WorkCompleted and UnitsProcessed get the null ZeroGuid.
FleetBody ReadBody(const std::string& name, const JsonMembers& b) {
  if (name == "CFX.Production.WorkStarted") {
    WorkStartedFacts f;
    f.transaction = b.Guid("TransactionID", QUuid::createUuid());
    f.primaryIdentifier = Or(b.Text("PrimaryIdentifier"));
    f.hermesIdentifier = Or(b.Text("HermesIdentifier"));
    f.lane = b.Integer("Lane");
    f.units = UnitPositions(b);
    f.recipe = Or(b.Text("RecipeName"));
    f.revision = Or(b.Text("Revision"));
    if (const std::optional<JsonMembers> order = b.Object("WorkOrderIdentifier")) {
      f.workOrder = Or(order->Text("WorkOrderId"));
      f.batch = Or(order->Text("Batch"));
    }
    return f;
  }
  if (name == "CFX.Production.WorkCompleted") {
    WorkCompletedFacts f;
    f.transaction = b.Guid("TransactionID", ZeroGuid);
    f.result = b.Enum("Result", WorkResults, "Completed");
    f.primaryIdentifier = Or(b.Text("PrimaryIdentifier"));
    f.units = UnitPositions(b);
    return f;
  }
  if (name == "CFX.Production.Processing.UnitsProcessed") {
    UnitsProcessedFacts f;
    // The name is spelled "TransactionId" here; Value's case-insensitive fallback still finds
    // "TransactionID".
    f.transaction = b.Guid("TransactionId", ZeroGuid);
    f.overallResult = b.Enum("OverallResult", ProcessingResults, "Succeeded");
    f.common = ReadProcessData(b, "CommonProcessData");
    // Unlike UnitPositions, a missing position stays nullopt, status stays "", and unitResult
    // defaults to "Succeeded". Each unit's ProcessData is its own "UnitProcessData" member.
    for (const JsonMembers& u : b.Objects("UnitProcessData"))
      f.units.push_back({u.Integer("UnitPositionNumber"), Or(u.Text("UnitIdentifier")), {},
                         u.Enum("UnitResult", ProcessingResults, "Succeeded"), ReadProcessData(u, "UnitProcessData")});
    return f;
  }
  if (name == "CFX.Heartbeat") {
    const std::optional<double> period = b.Seconds("HeartbeatFrequency");
    // Seconds gives nullopt both for null and for missing. Has tells them apart: null fails the
    // message, while missing leaves a period of 0.0.
    if (b.Has("HeartbeatFrequency") && !period) b.Fail("HeartbeatFrequency", "null where a time span must be");
    return HeartbeatFacts{Or(b.Text("CFXHandle")), period.value_or(0.0)};
  }
  if (name == "CFX.EndpointConnected" || name == "CFX.EndpointShuttingDown")
    return EndpointFacts{name == "CFX.EndpointConnected", Or(b.Text("CFXHandle"))};
  if (name == "CFX.Production.OperatorActivated" || name == "CFX.Production.OperatorDeactivated")
    return ReadOperator(b, name == "CFX.Production.OperatorActivated");
  if (name == "CFX.ResourcePerformance.StationStateChanged") {
    StateChangeFacts f;
    f.oldState = ResourceState(b, "OldState");
    f.newState = ResourceState(b, "NewState");
    f.oldStateSeconds = b.Seconds("OldStateDuration");
    // Only the occurrence id is kept. ReadFault still checks the other members, so a bad Cause
    // inside RelatedFault fails the whole message.
    if (const std::optional<JsonMembers> fault = b.Object("RelatedFault")) f.faultOccurrence = ReadFault(*fault).occurrence;
    return f;
  }
  if (name == "CFX.ResourcePerformance.FaultOccurred") {
    const std::optional<JsonMembers> fault = b.Object("Fault");
    // A FaultOccurred without a Fault is read from an empty object, which gives every default and
    // a fresh occurrence id.
    return fault ? ReadFault(*fault) : ReadFault(JsonMembers({}, "Fault"));
  }
  if (name == "CFX.ResourcePerformance.FaultCleared") {
    FaultClearedFacts f;
    f.occurrence = b.Guid("FaultOccurrenceId", ZeroGuid);
    if (const std::optional<JsonMembers> o = b.Object("Operator")) f.operatorIdentifier = Or(o->Text("OperatorIdentifier"));
    return f;
  }
  return OtherFacts{};
}

FleetMessage ReadEnvelope(const QJsonObject& object, const QDateTime& receivedAt) {
  const JsonMembers envelope(object, "envelope");
  const std::optional<JsonMembers> body = envelope.Object("MessageBody");
  std::string name = body ? TypeOf(*body) : std::string();
  if (name.empty()) name = Or(envelope.Text("MessageName"));  // older SDKs wrote no "$type"
  if (name.empty()) throw CfxReadError("no message class: neither MessageBody.$type nor MessageName");
  // A CFX class is "CFX.<Namespace>.<Class>" or "CFX.<Class>"; anything else is no CFX message.
  if (name.rfind("CFX.", 0) != 0 || name.find(' ') != std::string::npos)
    throw CfxReadError("unknown message class \"" + name + "\"");
  FleetMessage m;
  m.name = name;
  // A missing UniqueID gets a fresh id. A missing TimeStamp takes the receipt time in UTC; a
  // present one is already UTC, since ReadCfxDate converts it.
  m.uniqueId = envelope.Guid("UniqueID", QUuid::createUuid());
  m.source = Or(envelope.Text("Source"));
  m.timeStamp = envelope.Date("TimeStamp").value_or(receivedAt.toUTC());
  // A missing MessageBody can get this far only when MessageName named the class; it is then read
  // as an empty object, so that class's defaults apply.
  m.body = ReadBody(name, body ? *body : JsonMembers({}, "envelope.MessageBody"));
  return m;
}

}  // namespace

// A body-level error returns before any envelope is read. The first CfxReadError discards the
// messages already read. Other exceptions are not caught here.
FleetRead ReadFleetMessages(std::string_view bytes, std::string_view contentEncoding, const QDateTime& receivedAt) {
  FleetRead read;
  CfxBody body = ReadCfxBody(bytes, contentEncoding);
  if (!body.error.empty()) {
    read.error = body.error;
    return read;
  }
  try {
    for (const QJsonObject& envelope : body.envelopes) read.messages.push_back(ReadEnvelope(envelope, receivedAt));
  } catch (const CfxReadError& e) {
    read.messages.clear();
    read.error = e.what();
  }
  return read;
}
