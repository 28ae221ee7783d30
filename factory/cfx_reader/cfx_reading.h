#pragma once
// CFX envelopes read into the facts the fleet keeps. The body's class comes from its "$type"
// ("CFX.Production.WorkStarted, CFX"), else from the envelope's MessageName, as the SDK does.
#include <QDateTime>
#include <string>
#include <string_view>
#include <vector>

#include "factory/cfx_reader/fleet_message.h"

struct FleetRead {
  std::vector<FleetMessage> messages;
  std::string error;  // why the AMQP message is unreadable; then messages is empty
};

// The envelopes of one AMQP body. Any unreadable envelope makes the whole body unreadable, as it
// does for the SDK. receivedAt stands in for a missing TimeStamp (the SDK's default is "now").
FleetRead ReadFleetMessages(std::string_view body, std::string_view contentEncoding, const QDateTime& receivedAt);
