#pragma once
// The endpoint's own messages: EndpointConnected when the link starts, EndpointShuttingDown when it
// is switched off or the program ends, Heartbeat at a set period, and the oven's state as the
// SDK's StationStateChanged (SEMI E10/E58 codes) with FaultOccurred/FaultCleared for a lost link to
// the controller.
#include <QUuid>
#include <optional>
#include <string>

#include "factory/cfx/cfx_messages.h"

inline constexpr char HeartbeatName[] = "CFX.Heartbeat";
inline constexpr char EndpointConnectedName[] = "CFX.EndpointConnected";
inline constexpr char EndpointShuttingDownName[] = "CFX.EndpointShuttingDown";
inline constexpr char StationStateChangedName[] = "CFX.ResourcePerformance.StationStateChanged";
inline constexpr char FaultOccurredName[] = "CFX.ResourcePerformance.FaultOccurred";
inline constexpr char FaultClearedName[] = "CFX.ResourcePerformance.FaultCleared";

// The SDK's shortest and longest heartbeat period (0: none).
inline constexpr int ShortestHeartbeatSeconds = 1;
inline constexpr int LongestHeartbeatSeconds = 300;

// What the program knows of the oven, as SEMI E10/E58 codes.
enum class StationState {
  Productive = 1100,        // PRD_RegularWork: a cycle runs
  Idle = 2200,              // SBY_NoProduct: reading, no cycle
  ControllerLost = 5000,    // USD: unscheduled down, the controller does not answer
  NotScheduled = 6000,      // NST: reading switched off
  ShutdownStartup = 6500,   // NST_ShutdownAndStartup: the program starting or ending
};

// The fault of a lost link to the controller, while it lasts.
struct ControllerFault {
  QUuid occurrenceId;
  double occurredAt = 0;  // local date-time in days
};

// What a heartbeat says beside the period: the faults known (nullopt: not known, reading is off) and
// the recipe of the cycle running ("" when none runs: not known then).
struct HeartbeatFacts {
  bool faultsKnown = false;
  std::optional<ControllerFault> fault;
  std::string activeRecipe;
};

CfxMessage HeartbeatMessage(const CfxEndpoint& endpoint, double nowDateTime, const HeartbeatFacts& facts = {});
CfxMessage EndpointConnectedMessage(const CfxEndpoint& endpoint, double nowDateTime);
CfxMessage EndpointShuttingDownMessage(const CfxEndpoint& endpoint, double nowDateTime);

// oldStateSeconds: how long the old state lasted, nullopt when not known.
CfxMessage StationStateChangedMessage(const CfxEndpoint& endpoint, double nowDateTime, StationState oldState,
                                      std::optional<double> oldStateSeconds, StationState newState,
                                      const std::optional<ControllerFault>& relatedFault);
CfxMessage FaultOccurredMessage(const CfxEndpoint& endpoint, const ControllerFault& fault);
CfxMessage FaultClearedMessage(const CfxEndpoint& endpoint, double nowDateTime, const ControllerFault& fault);

// "00:05:00": a period as .NET writes a TimeSpan, with up to 7 fraction digits ("00:00:01.5").
QString TimeSpanText(double seconds);
