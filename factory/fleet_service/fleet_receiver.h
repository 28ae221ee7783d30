#pragma once
// The receive loop of lorn-fleet: reads the configured queues over AMQP 1.0 and stores what comes
// in the fleet store, a batch per transaction. A message is accepted only once the transaction
// that stored it has committed; while the database is away the loop gives the broker no credit,
// holds what it has, and tries again after a pause that doubles. Unreadable messages go to
// quarantine and are accepted. A lost connection to the broker is opened again; what was held
// unaccepted comes again from the broker and is found stored (same UniqueID).
#include <atomic>
#include <functional>
#include <string>

#include "factory/fleet_service/fleet_settings.h"

// One line per event that matters (to standard error, the journal under systemd).
using FleetLog = std::function<void(const std::string&)>;

// Runs until stop becomes true (then finishes the batch in hand, closes the link and returns 0),
// or returns 2 when the database cannot be used by this program (a newer schema).
int RunFleetService(const FleetSettings& settings, const std::atomic<bool>& stop, const FleetLog& log);
