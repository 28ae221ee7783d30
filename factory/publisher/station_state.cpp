/*
 * Keeps the oven's situation as flags that events set and derives the CFX station state from them.
 * Each event method updates its flags and adds any fault messages, then Settle compares the
 * derived state with the last one reported and adds a StationStateChanged only on a change. The
 * open fault is one optional record, closed by whichever comes first: reading off, the controller
 * answering or the program ending.
 */
#include "factory/publisher/station_state.h"

StationState StationStateTracker::Derived() const {
  // Precedence: ending beats everything, then reading off, then a controller fault, and only then
  // running or idle.
  if (ending_) return StationState::ShutdownStartup;
  if (!reading_) return StationState::NotScheduled;
  if (fault_) return StationState::ControllerLost;
  return running_ ? StationState::Productive : StationState::Idle;
}

std::vector<CfxMessage> StationStateTracker::Settle(const CfxEndpoint& endpoint, StationMoment at,
                                                    std::vector<CfxMessage> messages) {
  const StationState now = Derived();
  if (now == state_) return messages;
  // How long the old state lasted, e.g. since_ at 10000 ms and at at 100500 ms gives 90.5 s.
  const double seconds = (at.monotonicMs - since_.monotonicMs) / 1000.0;
  messages.push_back(StationStateChangedMessage(endpoint, at.dateTime, state_, seconds, now,
                                                now == StationState::ControllerLost ? fault_ : std::nullopt));
  state_ = now;
  since_ = at;
  return messages;
}

std::vector<CfxMessage> StationStateTracker::Reading(const CfxEndpoint& endpoint, bool on, StationMoment at) {
  std::vector<CfxMessage> messages;
  reading_ = on;
  if (!on && fault_) {  // no longer watched: the fault is not known to last
    messages.push_back(FaultClearedMessage(endpoint, at.dateTime, *fault_));
    fault_.reset();
  }
  if (!on) running_ = false;
  return Settle(endpoint, at, std::move(messages));
}

std::vector<CfxMessage> StationStateTracker::Cycle(const CfxEndpoint& endpoint, bool running,
                                                   const std::string& recipe, StationMoment at) {
  running_ = running;
  // The recipe is kept only while a cycle runs, so the heartbeat names none when idle.
  recipe_ = running ? recipe : std::string();
  return Settle(endpoint, at);
}

std::vector<CfxMessage> StationStateTracker::ControllerLink(const CfxEndpoint& endpoint, bool answering,
                                                            StationMoment at) {
  std::vector<CfxMessage> messages;
  // Ignored while not reading and when nothing changes: answering with no fault open, or silent
  // with one already open.
  if (!reading_ || answering == !fault_) return messages;
  if (answering) {
    messages.push_back(FaultClearedMessage(endpoint, at.dateTime, *fault_));
    fault_.reset();
  } else {
    fault_ = ControllerFault{QUuid::createUuid(), at.dateTime};
    messages.push_back(FaultOccurredMessage(endpoint, *fault_));
  }
  return Settle(endpoint, at, std::move(messages));
}

std::vector<CfxMessage> StationStateTracker::ProgramEnding(const CfxEndpoint& endpoint, StationMoment at) {
  std::vector<CfxMessage> messages;
  if (fault_) messages.push_back(FaultClearedMessage(endpoint, at.dateTime, *fault_));
  fault_.reset();
  // ending_ is never cleared, so from here on the state stays ShutdownStartup.
  ending_ = true;
  return Settle(endpoint, at, std::move(messages));
}

std::vector<CfxMessage> StationStateTracker::Announce(const CfxEndpoint& endpoint, StationMoment at) const {
  std::vector<CfxMessage> messages;
  if (fault_) messages.push_back(FaultOccurredMessage(endpoint, *fault_));
  // Only reports, leaving state_ and since_ as they are; skipped when the state already is
  // ShutdownStartup.
  if (state_ != StationState::ShutdownStartup)
    messages.push_back(StationStateChangedMessage(endpoint, at.dateTime, StationState::ShutdownStartup, std::nullopt,
                                                  state_, fault_));
  return messages;
}

HeartbeatFacts StationStateTracker::Heartbeat() const {
  HeartbeatFacts facts;
  // Faults count as known only while reading.
  facts.faultsKnown = reading_;
  facts.fault = fault_;
  facts.activeRecipe = recipe_;
  return facts;
}
