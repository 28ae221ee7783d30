#pragma once
// The oven's state as the factory is told it, from plain events: reading switched on or off, a
// cycle started or ended, the link to the controller lost or back, the program ending. Each event
// gives the messages it causes: a StationStateChanged when the state changes (how long the old one
// lasted measured on the monotonic clock passed in), a FaultOccurred when the controller stops
// answering and a FaultCleared when it answers again or is no longer watched.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "factory/cfx/cfx_station_messages.h"

// When an event happened: on the monotonic clock (ms, any origin) and as local date-time in days.
struct StationMoment {
  std::int64_t monotonicMs = 0;
  double dateTime = 0;
};

class StationStateTracker {
 public:
  // The program has started, reading off.
  explicit StationStateTracker(StationMoment start) : since_(start) {}

  std::vector<CfxMessage> Reading(const CfxEndpoint& endpoint, bool on, StationMoment at);
  std::vector<CfxMessage> Cycle(const CfxEndpoint& endpoint, bool running, const std::string& recipe,
                                StationMoment at);
  std::vector<CfxMessage> ControllerLink(const CfxEndpoint& endpoint, bool answering, StationMoment at);
  std::vector<CfxMessage> ProgramEnding(const CfxEndpoint& endpoint, StationMoment at);
  // The link to the broker (re)started: the fault in force and the state as it is now, changed from
  // "starting" (how long that lasted unknown).
  std::vector<CfxMessage> Announce(const CfxEndpoint& endpoint, StationMoment at) const;

  StationState State() const { return state_; }
  HeartbeatFacts Heartbeat() const;

 private:
  StationState Derived() const;
  std::vector<CfxMessage> Settle(const CfxEndpoint& endpoint, StationMoment at, std::vector<CfxMessage> messages = {});

  bool reading_ = false;
  bool running_ = false;
  bool ending_ = false;
  std::string recipe_;
  std::optional<ControllerFault> fault_;
  StationState state_ = StationState::NotScheduled;
  StationMoment since_;
};
