#pragma once
// What the fleet keeps of one CFX message: the envelope's facts and the body's, plain values with
// the SDK's defaults already applied. Strings left empty where the message had null or nothing.
#include <QDateTime>
#include <QUuid>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A ReflowProfilingProcessData (one board) or a ReflowProcessData (the oven's conditions).
struct ReflowData {
  bool profiling = false;  // ReflowProfilingProcessData
  std::string product, barcode, recipe, window, lot, oven;
  int lane = 0;
  double conveyorSetpoint = 0, conveyorMeasured = 0;
  std::string result = "Passed";  // TestResult
  std::optional<double> pwi;      // absent or not a finite number: not measured
  std::optional<QDateTime> unitIn, unitOut;
  std::map<std::string, double> metrics;  // the LornThermalMetrics extension: "PeakTemperature" → 243.1
  std::string channel;                    // the channel those metrics are of
  std::string zonesJson;                  // ZoneData as compact JSON, "" when there is none
};

// A board of a cycle: a WorkStarted/WorkCompleted unit position, or a UnitsProcessed unit.
struct BoardFacts {
  std::optional<int> position;
  std::string barcode;
  std::string status;      // UnitStatus of a unit position; "" for a processed unit
  std::string unitResult;  // ProcessingResult of a processed unit; "" otherwise
  std::optional<ReflowData> data;
};

struct WorkStartedFacts {
  QUuid transaction;
  std::string primaryIdentifier, hermesIdentifier, recipe, revision, workOrder, batch;
  std::optional<int> lane;
  std::vector<BoardFacts> units;
};

struct WorkCompletedFacts {
  QUuid transaction;
  std::string result = "Completed";  // WorkResult
  std::string primaryIdentifier;
  std::vector<BoardFacts> units;
};

struct UnitsProcessedFacts {
  QUuid transaction;
  std::string overallResult = "Succeeded";  // ProcessingResult
  std::optional<ReflowData> common;         // CommonProcessData when it is reflow data
  std::vector<BoardFacts> units;            // UnitProcessData
};

struct HeartbeatFacts {
  std::string handle;
  double periodSeconds = 0;
};

struct EndpointFacts {
  bool connected = true;  // EndpointConnected; false: EndpointShuttingDown
  std::string handle;
};

struct OperatorFacts {
  bool activated = true;
  std::string identifier, actorType, lastName, firstName, loginName;
};

struct StateChangeFacts {
  int oldState = 6000, newState = 6000;  // SEMI E10/E58 codes
  std::optional<double> oldStateSeconds;
  std::optional<QUuid> faultOccurrence;
};

struct FaultFacts {
  QUuid occurrence;
  std::string cause, severity, code, description, faultType;
  std::optional<QUuid> transaction;
  std::optional<int> lane;
  std::optional<QDateTime> occurredAt;
};

struct FaultClearedFacts {
  QUuid occurrence;
  std::string operatorIdentifier;
};

// A CFX message the fleet keeps only as seen (its UniqueID, sender and time).
struct OtherFacts {};

using FleetBody = std::variant<OtherFacts, WorkStartedFacts, WorkCompletedFacts, UnitsProcessedFacts, HeartbeatFacts,
                               EndpointFacts, OperatorFacts, StateChangeFacts, FaultFacts, FaultClearedFacts>;

struct FleetMessage {
  std::string name;  // the body's class, "CFX.Production.WorkStarted"
  QUuid uniqueId;
  std::string source;  // the sender's handle
  QDateTime timeStamp;  // UTC
  FleetBody body;
};
