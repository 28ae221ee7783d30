#pragma once
// Every row a fleet database holds but the times of storing, one line each: what two databases
// that stored the same messages are compared by.
#include <string>

#include "tests/database/database_support.h"

inline std::string FleetRows(const std::string& conninfo) {
  std::string all;
  for (const char* table : {"endpoints", "cycles", "boards", "operator_events", "state_changes", "faults"})
    all += database::Query(conninfo, std::string("SELECT coalesce(string_agg(t::text, E'\\n' ORDER BY t::text), '') FROM ") +
                                         table + " t") + "\n";
  all += database::Query(conninfo,
                         "SELECT string_agg((unique_id, endpoint, name, sent_at)::text, E'\\n' ORDER BY unique_id) FROM messages");
  return all;
}
