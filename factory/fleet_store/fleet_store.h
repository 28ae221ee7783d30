#pragma once
// The fleet's messages stored in PostgreSQL: a batch of AMQP messages in one transaction, each CFX
// message once by its UniqueID, an unreadable one (or one the database refuses) in quarantine
// with its reason and first bytes. When the database is away nothing of the batch is stored and
// the caller offers the same batch again later.
#include <string>
#include <vector>

#include "factory/cfx_reader/cfx_reading.h"
#include "factory/fleet_store/pg_connection.h"

// An AMQP message as received: where from, its body, and what could be read of it.
struct IncomingMessage {
  std::string address;
  std::string body;
  FleetRead read;
};

struct BatchOutcome {
  PgError error;  // set (Unavailable) when nothing was stored
  int stored = 0;       // CFX messages stored now
  int duplicates = 0;   // CFX messages already stored before
  std::vector<std::string> quarantined;  // why each quarantined AMQP message was
};

// The bytes of a quarantined body that are kept.
inline constexpr std::size_t QuarantineKeptBytes = 1u << 20;

class FleetStore {
 public:
  explicit FleetStore(std::string conninfo) : connection_(std::move(conninfo)) {}

  // Connects and brings the schema to this program's version. Unavailable: try again later;
  // Refused: this database cannot be used (e.g. a newer schema).
  PgError Open();

  BatchOutcome Store(const std::vector<IncomingMessage>& batch);

 private:
  PgError StoreInOne(const std::vector<IncomingMessage>& batch, BatchOutcome& outcome);
  PgError Quarantine(const IncomingMessage& m, const std::string& reason);
  PgError Apply(const FleetMessage& m);

  PgConnection connection_;
  bool schemaReady_ = false;
};
