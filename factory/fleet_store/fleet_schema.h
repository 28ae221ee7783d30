#pragma once
// The fleet database's schema, versioned: brought to this program's version at start in one
// transaction (under an advisory lock, so two services starting at once do it once), refused when
// the database is newer than this program knows.
#include <string>

#include "factory/fleet_store/pg_connection.h"

// The schema version this program writes and reads.
int FleetSchemaVersion();

// Creates or upgrades the schema; "" when the database is at this program's version, else why not.
std::string PrepareFleetSchema(PgConnection& connection);
