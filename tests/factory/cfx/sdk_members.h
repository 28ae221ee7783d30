/*
 * Each table is a function-local static inside an inline function, so it is built on first call
 * and exists as one object shared by every translation unit, returned by reference. Check reads
 * the tables together. A type text naming a class is looked up in the class table, an "enum:" type
 * in the enum sets and a "state" type in the code set. Keys the class table lacks are matched
 * against the extension sets. Keys are exact strings, so member names and enum names are both
 * compared with case.
 */
#pragma once
// The IPC-CFX SDK 2.1.1's classes as its serialiser writes them: each member's exact name and JSON
// type, enums with their names. The messages this program writes are checked against it, so that
// a renamed, invented or mistyped member fails.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sdk {

// Types: "string", "guid", "date", "timespan", "int", "number", "bool", "state" (ResourceState: a
// string of digits), "enum:<Enum>", "object:<Class>", "array:<Class>", "poly:<BaseClass>"
// (an object with "$type" first); a leading '?' lets the value be null.
using Members = std::map<std::string, std::string>;

// Keys are either a message body's full MessageName or a structure's short name, matching what
// Check takes from "$type" after dropping ", CFX". CFXEnvelope is the class a whole message is
// checked as, and its MessageBody then picks its own class. A class named in some type text but
// absent here yields only a "not in the table" fault, so any non-null value of it fails.
inline const std::map<std::string, Members>& Classes() {
  // To add a member, enter its exact JSON name and type text here. A member written in any other
  // spelling or case is reported as no such member of its class.
  static const std::map<std::string, Members> classes{
      {"CFXEnvelope",
       {{"MessageName", "string"}, {"Version", "string"}, {"TimeStamp", "date"}, {"UniqueID", "guid"},
        {"Source", "?string"}, {"Target", "?string"}, {"RequestID", "?string"}, {"MessageBody", "poly:Message"}}},
      {"CFX.Production.WorkStarted",
       {{"PrimaryIdentifier", "?string"}, {"HermesIdentifier", "?string"}, {"TransactionID", "guid"},
        {"Lane", "?int"}, {"UnitCount", "int"}, {"Units", "array:UnitPosition"}, {"RecipeName", "?string"},
        {"Revision", "?string"}, {"RelevantSurface", "enum:Surface"},
        {"WorkOrderIdentifier", "?object:WorkOrderIdentifier"}}},
      {"CFX.Production.WorkCompleted",
       {{"TransactionID", "guid"}, {"Result", "enum:WorkResult"}, {"PrimaryIdentifier", "?string"},
        {"HermesIdentifier", "?string"}, {"UnitCount", "int"}, {"Units", "array:UnitPosition"},
        {"PerformanceImpacts", "?array:PerformanceImpact"}}},
      {"CFX.Production.Processing.UnitsProcessed",
       {{"TransactionId", "guid"}, {"OverallResult", "enum:ProcessingResult"},
        {"CommonProcessData", "?poly:ProcessData"}, {"UnitProcessData", "array:ProcessedUnit"}}},
      {"ProcessedUnit",
       {{"UnitIdentifier", "?string"}, {"UnitPositionNumber", "?int"}, {"UnitResult", "enum:ProcessingResult"},
        {"UnitProcessData", "?poly:ProcessData"}}},
      {"CFX.Structures.ReflowProfiling.ReflowProfilingProcessData",
       {{"TimeDateUnitIn", "date"}, {"TimeDateUnitOut", "date"}, {"ProductName", "?string"}, {"Barcode", "?string"},
        {"RecipeName", "?string"}, {"ProcessWindowName", "?string"}, {"LotID", "?string"}, {"OvenName", "?string"},
        {"Lane", "int"}, {"ConveyorSpeedSetpoint", "number"}, {"MeasuredConveyorSpeed", "number"},
        {"Result", "enum:TestResult"}, {"ProductionUnitPWI", "number"}, {"ZoneData", "array:ReflowZoneData"}}},
      {"CFX.Structures.SolderReflow.ReflowProcessData",
       {{"ConveyorSpeed", "number"}, {"ConveyorSpeedSetpoint", "number"}, {"ZoneData", "array:ReflowZoneData"}}},
      {"ReflowZoneData",
       {{"Zone", "?object:ReflowZone"}, {"Setpoints", "?array:ReflowSetPoint"}, {"Readings", "array:ReflowReading"}}},
      {"ReflowZone",
       {{"ReflowZoneType", "enum:ReflowZoneType"}, {"StageSequence", "int"}, {"StageName", "?string"},
        {"StageType", "enum:StageType"}}},
      {"ReflowSetPoint",
       {{"SubZone", "enum:ReflowSubZoneType"}, {"SetpointType", "enum:ReflowSetpointType"}, {"Setpoint", "?number"}}},
      {"ReflowReading",
       {{"SubZone", "enum:ReflowSubZoneType"}, {"ReadingType", "enum:ReflowReadingType"}, {"ReadingValue", "?number"}}},
      {"UnitPosition",
       {{"UnitIdentifier", "?string"}, {"PositionNumber", "int"}, {"PositionName", "?string"}, {"X", "number"},
        {"Y", "number"}, {"Z", "?number"}, {"Rotation", "number"}, {"FlipX", "bool"}, {"FlipY", "bool"},
        {"Status", "enum:UnitStatus"}}},
      {"CFX.Heartbeat",
       {{"CFXHandle", "?string"}, {"HeartbeatFrequency", "timespan"}, {"ActiveFaults", "?array:Fault"},
        {"ActiveRecipes", "?array:ActiveRecipe"}}},
      {"ActiveRecipe", {{"Lane", "?int"}, {"Stage", "?object:Stage"}, {"RecipeIdentifier", "?string"}, {"Recipe", "?object:Recipe"}}},
      {"CFX.EndpointConnected",
       {{"CFXHandle", "?string"}, {"RequestNetworkUri", "?string"}, {"RequestTargetAddress", "?string"}}},
      {"CFX.EndpointShuttingDown", {{"CFXHandle", "?string"}}},
      {"CFX.Production.OperatorActivated", {{"Operator", "?object:Operator"}}},
      {"CFX.Production.OperatorDeactivated", {{"Operator", "?object:Operator"}}},
      {"Operator",
       {{"OperatorIdentifier", "?string"}, {"ActorType", "enum:ActorType"}, {"LastName", "?string"},
        {"FirstName", "?string"}, {"LoginName", "?string"}}},
      {"CFX.ResourcePerformance.StationStateChanged",
       {{"OldState", "state"}, {"OldStateDuration", "?timespan"}, {"NewState", "state"}, {"RelatedFault", "?object:Fault"}}},
      {"CFX.ResourcePerformance.FaultOccurred", {{"Fault", "object:Fault"}}},
      {"CFX.ResourcePerformance.FaultCleared", {{"FaultOccurrenceId", "guid"}, {"Operator", "?object:Operator"}}},
      {"Fault",
       {{"TransactionID", "?guid"}, {"Cause", "enum:FaultCause"}, {"Severity", "enum:FaultSeverity"},
        {"FaultCode", "?string"}, {"FaultOccurrenceId", "guid"}, {"Lane", "?int"}, {"Stage", "?object:Stage"},
        {"SideLocation", "enum:SideLocation"}, {"AccessType", "enum:AccessType"}, {"Description", "?string"},
        {"DescriptionTranslations", "object:Translations"}, {"OccurredAt", "date"}, {"DueDateTime", "?date"}}},
  };
  return classes;
}

// Values must match one of these names exactly, so "fail" is not a UnitStatus. An enum type
// missing from this map rejects every value given for it.
inline const std::map<std::string, std::set<std::string>>& Enums() {
  // An enum written as a JSON number also fails, with an empty name in the fault, because Check
  // reads the value as text first: 1 gives "\"\" is not a UnitStatus".
  static const std::map<std::string, std::set<std::string>> enums{
      {"ProcessingResult", {"Succeeded", "Failed", "Error", "Aborted", "Skipped"}},
      {"TestResult", {"Passed", "Failed", "Error", "Aborted", "Skipped"}},
      {"WorkResult", {"Completed", "Failed", "Aborted", "Skipped"}},
      {"UnitStatus", {"Pass", "Fail", "Scrap", "Skip"}},
      {"ActorType", {"Human", "Robot", "RemoteSystem"}},
      {"StageType", {"Work", "Buffer"}},
      {"Surface", {"Unspecified", "PrimarySurface", "SecondarySurface"}},
      {"ReflowZoneType", {"PreHeat", "Soak", "Reflow", "Cool", "Prepare", "Vacuum"}},
      {"ReflowSubZoneType", {"WholeZone", "Top", "Bottom"}},
      {"ReflowSetpointType",
       {"Temperature", "O2", "Vacuum", "VacuumHoldTime", "HoldTime", "PowerLevel", "Level", "Position", "Slope"}},
      {"ReflowReadingType",
       {"Temperature", "O2", "Power", "PowerLevel", "Vacuum", "VacuumHoldTime", "ConvectionRate", "HoldTime"}},
      {"FaultSeverity", {"Information", "Warning", "Error", "Alarm"}},
      {"FaultCause",
       {"LoadError", "UnloadError", "AutoSafetyStop", "SafetyStop", "QualityCheck", "RemoteStop", "MechanicalFailure",
        "SoftwareFailure", "PowerFailure", "MissingDocumentation", "Refill", "MsdExpired", "MaterialExpired",
        "MissingComponent", "ElectricalFailure", "ServicesFailure", "ProcessError", "RejectedComponent"}},
      {"SideLocation", {"Unknown", "Right", "Left", "Both"}},
      {"AccessType", {"Unknown", "Ignore", "Local", "Remote"}},
  };
  return enums;
}

// ResourceState codes (SEMI E10/E58) the SDK knows.
inline const std::set<int>& StateCodes() {
  // A "state" value passes only if its integer is in this set and its text has no leading zero or
  // sign. For example, "2200" and "5000" pass, while "+2200" and "5001" fail.
  static const std::set<int> codes{1000, 1100, 1200, 1300, 1400, 2000, 2100, 2200, 2201, 2202, 2300, 2400, 2500,
                                   3000, 3100, 3200, 4000, 4100, 4200, 4300, 4400, 4500, 4600, 4700, 5000, 5100,
                                   5200, 5300, 5400, 5500, 5600, 6000, 6100, 6200, 6300, 6400, 6500};
  return codes;
}

// Members this program adds beside the SDK's, documented as its extensions.
inline const std::map<std::string, std::set<std::string>>& Extensions() {
  // Only this one class has an extension. A listed name is accepted without any check of its
  // value's type, and every other unknown key still faults.
  static const std::map<std::string, std::set<std::string>> extensions{
      {"CFX.Structures.SolderReflow.ReflowProcessData", {"LornThermalMetrics"}}};
  return extensions;
}

// Every place where value breaks the SDK's class: "path: what".
std::vector<std::string> Check(const QJsonValue& value, const std::string& type, const std::string& path);

}  // namespace sdk
