#pragma once
// The messages this endpoint publishes: at a cycle's start WorkStarted; at its end UnitsProcessed
// (with a ReflowProfilingProcessData) and WorkCompleted; Heartbeat at a set period;
// EndpointConnected when the link starts. A cycle's messages take their UniqueIDs and
// TransactionID from the endpoint's handle and the cycle's stamp, so the same cycle published
// again (a backfill) carries the same identifiers and a consumer can drop the duplicates.
#include <string>
#include <vector>

#include "factory/cfx/cfx_envelope.h"
#include "factory/cfx/cycle_facts.h"

struct CfxEndpoint {
  std::string handle;        // this endpoint's CFX handle, the envelopes' Source
  int heartbeatSeconds = 300;
};

inline constexpr char WorkStartedName[] = "CFX.Production.WorkStarted";
inline constexpr char UnitsProcessedName[] = "CFX.Production.Processing.UnitsProcessed";
inline constexpr char WorkCompletedName[] = "CFX.Production.WorkCompleted";
inline constexpr char HeartbeatName[] = "CFX.Heartbeat";
inline constexpr char EndpointConnectedName[] = "CFX.EndpointConnected";
inline constexpr char OperatorActivatedName[] = "CFX.Production.OperatorActivated";

QUuid CycleTransactionId(const CfxEndpoint& endpoint, const std::string& stamp);

// startDateTime: local date-time in days; primaryIdentifier: the board's barcode, "" for none.
CfxMessage WorkStartedMessage(const CfxEndpoint& endpoint, const std::string& stamp, double startDateTime,
                              const std::string& primaryIdentifier);
// What a cycle's start tells: the operator in charge, when the lot names one, as an
// OperatorActivated (the SDK's work messages have no member for an operator; this is where it puts
// one), then WorkStarted.
std::vector<CfxMessage> CycleStartMessages(const CfxEndpoint& endpoint, const std::string& stamp, double startDateTime,
                                           const std::string& primaryIdentifier, const std::string& operatorName);
// UnitsProcessed, then WorkCompleted.
std::vector<CfxMessage> CycleEndMessages(const CfxEndpoint& endpoint, const CycleFacts& facts);
// All of a cycle's messages, in the order they are sent: for a backfill.
std::vector<CfxMessage> CycleMessages(const CfxEndpoint& endpoint, const CycleFacts& facts);

CfxMessage HeartbeatMessage(const CfxEndpoint& endpoint, double nowDateTime);
CfxMessage EndpointConnectedMessage(const CfxEndpoint& endpoint, double nowDateTime);

// "00:05:00": a period as .NET writes a TimeSpan.
QString TimeSpanText(int seconds);
