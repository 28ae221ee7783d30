/*
 * Writes parsed CFX messages into the fleet database. Store opens the connection, preparing the
 * schema once per connection, then stores the whole batch in one transaction through StoreInOne:
 * every sender's endpoints row first, unreadable messages into quarantine, then each message
 * recorded by UniqueID in messages and, only when new, applied to its own tables by Apply. When
 * the database refuses the batch, Store tries again one message per transaction and quarantines
 * each refused one. Values go to the database as optional text parameters, an empty optional
 * standing for NULL, made by the converters at the top.
 */
#include "factory/fleet_store/fleet_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <map>

#include "factory/fleet_store/fleet_schema.h"

namespace {

using Param = std::optional<std::string>;

// An empty string is sent as NULL.
Param Text(const std::string& s) { return s.empty() ? Param() : Param(s); }
// Times are sent as UTC ISO 8601 text with milliseconds, a form timestamptz reads.
Param Time(const std::optional<QDateTime>& t) {
  return t ? Param(t->toUTC().toString(Qt::ISODateWithMs).toStdString()) : Param();
}
Param Time(const QDateTime& t) { return Time(std::optional(t)); }
Param Number(std::optional<double> d) {
  if (!d || !std::isfinite(*d)) return Param();
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", *d);
  return std::string(text);
}
Param Integer(std::optional<int> i) { return i ? Param(std::to_string(*i)) : Param(); }
// UUID text without braces, as the uuid columns take it.
Param Guid(const std::optional<QUuid>& id) {
  return id ? Param(id->toString(QUuid::WithoutBraces).toStdString()) : Param();
}
Param Guid(const QUuid& id) { return Guid(std::optional(id)); }

// A board's position: its number when it has one, else its place in the list (from 1).
int PositionOf(const BoardFacts& b, std::size_t index) {
  // A missing, zero or negative number falls back to the list place, so an unnumbered third board
  // gets 3. The position is what lines up a board's row across the WorkStarted, UnitsProcessed and
  // WorkCompleted of one transaction.
  return b.position && *b.position > 0 ? *b.position : int(index + 1);
}

// The reflow data that speaks for the whole cycle: the common data, else the units' with the
// PWI furthest from 0 (the worst board), else the first unit's.
std::optional<ReflowData> CycleData(const UnitsProcessedFacts& f) {
  // Common data counts only when profiling is set.
  if (f.common && f.common->profiling) return f.common;
  std::optional<ReflowData> chosen;
  for (const BoardFacts& u : f.units) {
    if (!u.data || !u.data->profiling) continue;
    // The first profiled unit is taken, then replaced by any unit whose PWI is further from 0:
    // with PWIs of -80 and 45 the unit at -80 is chosen; a unit without a PWI never replaces one
    // with.
    if (!chosen || (u.data->pwi && (!chosen->pwi || std::fabs(*u.data->pwi) > std::fabs(*chosen->pwi)))) chosen = u.data;
  }
  if (chosen) {
    for (const BoardFacts& u : f.units)
      if (u.data && u.data->result == "Failed") chosen->result = "Failed";  // one failed board fails the cycle
    if (chosen->zonesJson.empty() && f.common) chosen->zonesJson = f.common->zonesJson;  // the oven's conditions
  } else if (f.common) {
    chosen = f.common;  // oven conditions only
  }
  return chosen;
}

// Non-finite values are left out, since JSON has no NaN; with nothing left the result is "", which
// Text sends as NULL.
std::string MetricsJson(const ReflowData& d) {
  QJsonObject o;
  for (const auto& [name, value] : d.metrics)
    if (std::isfinite(value)) o.insert(QString::fromStdString(name), value);
  return o.isEmpty() ? std::string() : QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Each cycle upsert writes only the columns its own message carries, so the start, processed and
// completed messages of one transaction fill one row in any order.
const char* const CycleStarted = R"SQL(
INSERT INTO cycles (transaction_id, endpoint, started_at, primary_identifier, hermes_identifier, start_recipe, revision,
                    work_order, batch, lane)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)
ON CONFLICT (transaction_id) DO UPDATE SET
  started_at = EXCLUDED.started_at, primary_identifier = EXCLUDED.primary_identifier,
  hermes_identifier = EXCLUDED.hermes_identifier, start_recipe = EXCLUDED.start_recipe, revision = EXCLUDED.revision,
  work_order = EXCLUDED.work_order, batch = EXCLUDED.batch, lane = EXCLUDED.lane)SQL";

const char* const CycleProcessed = R"SQL(
INSERT INTO cycles (transaction_id, endpoint, processed_at, unit_in, unit_out, product, lot, recipe, process_window,
                    oven_name, overall_result, result, pwi, conveyor_setpoint, conveyor_measured, channel, metrics, zones)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18)
ON CONFLICT (transaction_id) DO UPDATE SET
  processed_at = EXCLUDED.processed_at, unit_in = EXCLUDED.unit_in, unit_out = EXCLUDED.unit_out,
  product = EXCLUDED.product, lot = EXCLUDED.lot, recipe = EXCLUDED.recipe, process_window = EXCLUDED.process_window,
  oven_name = EXCLUDED.oven_name, overall_result = EXCLUDED.overall_result, result = EXCLUDED.result,
  pwi = EXCLUDED.pwi, conveyor_setpoint = EXCLUDED.conveyor_setpoint, conveyor_measured = EXCLUDED.conveyor_measured,
  channel = EXCLUDED.channel, metrics = EXCLUDED.metrics, zones = EXCLUDED.zones)SQL";

const char* const CycleCompleted = R"SQL(
INSERT INTO cycles (transaction_id, endpoint, completed_at, work_result) VALUES ($1, $2, $3, $4)
ON CONFLICT (transaction_id) DO UPDATE SET completed_at = EXCLUDED.completed_at, work_result = EXCLUDED.work_result)SQL";

// The board upserts follow the same rule, keyed by transaction and position.
const char* const BoardStarted = R"SQL(
INSERT INTO boards (transaction_id, position, start_barcode, start_status) VALUES ($1, $2, $3, $4)
ON CONFLICT (transaction_id, position) DO UPDATE SET
  start_barcode = EXCLUDED.start_barcode, start_status = EXCLUDED.start_status)SQL";

const char* const BoardCompleted = R"SQL(
INSERT INTO boards (transaction_id, position, end_barcode, end_status) VALUES ($1, $2, $3, $4)
ON CONFLICT (transaction_id, position) DO UPDATE SET
  end_barcode = EXCLUDED.end_barcode, end_status = EXCLUDED.end_status)SQL";

const char* const BoardProcessed = R"SQL(
INSERT INTO boards (transaction_id, position, unit_barcode, unit_result, test_result, pwi) VALUES ($1, $2, $3, $4, $5, $6)
ON CONFLICT (transaction_id, position) DO UPDATE SET
  unit_barcode = EXCLUDED.unit_barcode, unit_result = EXCLUDED.unit_result, test_result = EXCLUDED.test_result,
  pwi = EXCLUDED.pwi)SQL";

}  // namespace

// Connect is called each time; when it fails schemaReady_ is cleared, so once the connection is
// back the schema is prepared again before anything is stored.
PgError FleetStore::Open() {
  if (PgError e = connection_.Connect()) {
    schemaReady_ = false;
    return e;
  }
  if (schemaReady_) return {};
  const std::string why = PrepareFleetSchema(connection_);
  if (!why.empty()) {
    // A connection lost meanwhile is worth another try; a schema it cannot use is not.
    return {connection_.Connected() ? PgError::Kind::Refused : PgError::Kind::Unavailable, "", why};
  }
  schemaReady_ = true;
  return {};
}

BatchOutcome FleetStore::Store(const std::vector<IncomingMessage>& batch) {
  BatchOutcome outcome;
  // A database that cannot be opened returns the error with nothing stored.
  if (PgError e = Open()) {
    outcome.error = e;
    return outcome;
  }
  PgError e = StoreInOne(batch, outcome);
  if (e.kind == PgError::Kind::Refused) {
    // Something in the batch is refused: each message alone, so the others are kept and only the
    // refused one goes to quarantine.
    outcome = {};
    for (const IncomingMessage& m : batch) {
      BatchOutcome one;
      PgError alone = StoreInOne({m}, one);
      if (alone.kind == PgError::Kind::Refused) {
        const std::string reason = "refused by the database: " + alone.message;
        // The quarantine row gets its own transaction; if that fails too, alone holds that error
        // and ends the pass below.
        alone = Quarantine(m, reason);
        one = {};
        one.quarantined.push_back(reason);
      }
      if (alone) {
        outcome.error = alone;  // away now: what is committed stays, the rest goes again
        return outcome;
      }
      // The counts only grow after a message's transaction has committed.
      outcome.stored += one.stored;
      outcome.duplicates += one.duplicates;
      outcome.quarantined.insert(outcome.quarantined.end(), one.quarantined.begin(), one.quarantined.end());
    }
    return outcome;
  }
  // Any other failure rolled the whole batch back, so only the error is returned, with no counts.
  if (e) outcome = {};
  outcome.error = e;
  return outcome;
}

// Records the full body size but keeps only the first QuarantineKeptBytes bytes of the body.
PgError FleetStore::Quarantine(const IncomingMessage& m, const std::string& reason) {
  if (PgError e = connection_.Run("BEGIN")) return e;
  PgError e;
  connection_.Exec("INSERT INTO quarantine (address, reason, size, raw) VALUES ($1, $2, $3, $4)",
                   {m.address, reason, std::to_string(m.body.size()), m.body.substr(0, QuarantineKeptBytes)}, e, {3});
  if (!e) e = connection_.Run("COMMIT");
  // Reached after a successful BEGIN when the insert or the commit fails.
  if (e) connection_.Run("ROLLBACK");
  return e;
}

PgError FleetStore::StoreInOne(const std::vector<IncomingMessage>& batch, BatchOutcome& outcome) {
  if (PgError e = connection_.Run("BEGIN")) return e;
  auto fail = [this](PgError e) {
    connection_.Run("ROLLBACK");
    return e;
  };
  // Every sender's row first, in the order of their handles: two services storing batches of the
  // same ovens lock them in the same order.
  std::map<std::string, std::pair<QDateTime, QDateTime>> seen;
  for (const IncomingMessage& m : batch)
    for (const FleetMessage& f : m.read.messages) {
      // try_emplace adds a sender only once; later messages only widen its span.
      auto [it, added] = seen.try_emplace(f.source, f.timeStamp, f.timeStamp);
      it->second.first = std::min(it->second.first, f.timeStamp);
      it->second.second = std::max(it->second.second, f.timeStamp);
    }
  PgError e;
  // LEAST and GREATEST keep the widest span over all batches, so an old message stored late never
  // moves last_seen back.
  for (const auto& [handle, times] : seen) {
    connection_.Exec(R"SQL(
INSERT INTO endpoints (handle, first_seen, last_seen) VALUES ($1, $2, $3)
ON CONFLICT (handle) DO UPDATE SET first_seen = LEAST(endpoints.first_seen, EXCLUDED.first_seen),
                                   last_seen = GREATEST(endpoints.last_seen, EXCLUDED.last_seen))SQL",
                     {handle, Time(times.first), Time(times.second)}, e);
    if (e) return fail(e);
  }
  for (const IncomingMessage& m : batch) {
    // An unreadable message goes to quarantine inside the batch transaction and is counted there,
    // not as stored.
    if (!m.read.error.empty()) {
      connection_.Exec("INSERT INTO quarantine (address, reason, size, raw) VALUES ($1, $2, $3, $4)",
                       {m.address, m.read.error, std::to_string(m.body.size()), m.body.substr(0, QuarantineKeptBytes)}, e,
                       {3});
      if (e) return fail(e);
      outcome.quarantined.push_back(m.read.error);
      continue;
    }
    for (const FleetMessage& f : m.read.messages) {
      // ON CONFLICT DO NOTHING leaves Affected at 0 for a UniqueID already stored, such as a
      // message delivered again after a lost connection; Apply is then skipped, so the repeat
      // changes no table.
      const PgResult added = connection_.Exec(
          "INSERT INTO messages (unique_id, endpoint, name, sent_at) VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
          {Guid(f.uniqueId), f.source, f.name, Time(f.timeStamp)}, e);
      if (e) return fail(e);
      if (added.Affected() == 0) {
        ++outcome.duplicates;
        continue;
      }
      // An error from Apply rolls back the whole batch; a Refused one makes Store go over the
      // batch one message at a time.
      if ((e = Apply(f))) return fail(e);
      ++outcome.stored;
    }
  }
  // The counts in outcome describe stored rows only once this commit succeeds; on failure Store
  // clears them.
  if ((e = connection_.Run("COMMIT"))) return fail(e);
  return {};
}

// Chooses the tables by the kind of fact in the body; a body of any other kind writes nothing
// beyond its messages row. Within a branch each further Exec runs only while e is clear, so the
// first failure is the one returned.
PgError FleetStore::Apply(const FleetMessage& m) {
  PgError e;
  const Param handle = m.source;
  const Param at = Time(m.timeStamp);
  if (const auto* f = std::get_if<WorkStartedFacts>(&m.body)) {
    const Param id = Guid(f->transaction);
    connection_.Exec(CycleStarted,
                     {id, handle, at, Text(f->primaryIdentifier), Text(f->hermesIdentifier), Text(f->recipe),
                      Text(f->revision), Text(f->workOrder), Text(f->batch), Integer(f->lane)},
                     e);
    for (std::size_t i = 0; i < f->units.size() && !e; ++i)
      connection_.Exec(BoardStarted,
                       {id, std::to_string(PositionOf(f->units[i], i)), Text(f->units[i].barcode), Text(f->units[i].status)},
                       e);
  } else if (const auto* f = std::get_if<UnitsProcessedFacts>(&m.body)) {
    const Param id = Guid(f->transaction);
    // Without any reflow data an empty ReflowData is used, and its fields go in as NULL.
    const ReflowData d = CycleData(*f).value_or(ReflowData{});
    connection_.Exec(CycleProcessed,
                     {id, handle, at, Time(d.unitIn), Time(d.unitOut), Text(d.product), Text(d.lot), Text(d.recipe),
                      Text(d.window), Text(d.oven), f->overallResult, Text(d.profiling ? d.result : std::string()),
                      Number(d.pwi), Number(d.conveyorSetpoint), Number(d.conveyorMeasured), Text(d.channel),
                      Text(MetricsJson(d)), Text(d.zonesJson)},
                     e);
    for (std::size_t i = 0; i < f->units.size() && !e; ++i) {
      const BoardFacts& u = f->units[i];
      const bool profiled = u.data && u.data->profiling;
      connection_.Exec(BoardProcessed,
                       {id, std::to_string(PositionOf(u, i)), Text(!u.barcode.empty() || !profiled ? u.barcode : u.data->barcode),
                        Text(u.unitResult), profiled ? Param(u.data->result) : Param(), Number(profiled ? u.data->pwi : std::nullopt)},
                       e);
    }
  } else if (const auto* f = std::get_if<WorkCompletedFacts>(&m.body)) {
    const Param id = Guid(f->transaction);
    connection_.Exec(CycleCompleted, {id, handle, at, f->result}, e);
    for (std::size_t i = 0; i < f->units.size() && !e; ++i)
      connection_.Exec(BoardCompleted,
                       {id, std::to_string(PositionOf(f->units[i], i)), Text(f->units[i].barcode), Text(f->units[i].status)},
                       e);
  } else if (const auto* f = std::get_if<HeartbeatFacts>(&m.body)) {
    // Only a newer or equal heartbeat overwrites, so one stored late leaves the newest in place;
    // the endpoints row exists because StoreInOne upserted every sender first.
    connection_.Exec(R"SQL(
UPDATE endpoints SET last_heartbeat = $2, heartbeat_seconds = $3
WHERE handle = $1 AND (last_heartbeat IS NULL OR last_heartbeat <= $2))SQL",
                     {handle, at, Number(f->periodSeconds)}, e);
  } else if (const auto* f = std::get_if<EndpointFacts>(&m.body)) {
    // PostgreSQL's GREATEST ignores NULL, so the first such message sets the column and later ones
    // only move it forward.
    connection_.Exec(f->connected ? "UPDATE endpoints SET connected_at = GREATEST(connected_at, $2) WHERE handle = $1"
                                  : "UPDATE endpoints SET shutting_down_at = GREATEST(shutting_down_at, $2) WHERE handle = $1",
                     {handle, at}, e);
  } else if (const auto* f = std::get_if<OperatorFacts>(&m.body)) {
    connection_.Exec(R"SQL(
INSERT INTO operator_events (unique_id, endpoint, at, activated, identifier, actor_type, last_name, first_name, login_name)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9))SQL",
                     {Guid(m.uniqueId), handle, at, f->activated ? "t" : "f", Text(f->identifier), Text(f->actorType),
                      Text(f->lastName), Text(f->firstName), Text(f->loginName)},
                     e);
  } else if (const auto* f = std::get_if<StateChangeFacts>(&m.body)) {
    connection_.Exec(R"SQL(
INSERT INTO state_changes (unique_id, endpoint, at, old_state, new_state, old_state_seconds, fault_occurrence)
VALUES ($1, $2, $3, $4, $5, $6, $7))SQL",
                     {Guid(m.uniqueId), handle, at, std::to_string(f->oldState), std::to_string(f->newState),
                      Number(f->oldStateSeconds), Guid(f->faultOccurrence)},
                     e);
    // Runs only after the insert succeeded, and moves the endpoint's state only when this change
    // is not older than the one it holds.
    if (!e)
      connection_.Exec(R"SQL(
UPDATE endpoints SET state = $2, state_since = $3
WHERE handle = $1 AND (state_since IS NULL OR state_since <= $3))SQL",
                       {handle, std::to_string(f->newState), at}, e);
  } else if (const auto* f = std::get_if<FaultFacts>(&m.body)) {
    connection_.Exec(R"SQL(
INSERT INTO faults (occurrence_id, endpoint, occurred_at, cause, severity, code, description, fault_type, transaction_id, lane)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)
ON CONFLICT (occurrence_id) DO UPDATE SET occurred_at = EXCLUDED.occurred_at, cause = EXCLUDED.cause,
  severity = EXCLUDED.severity, code = EXCLUDED.code, description = EXCLUDED.description,
  fault_type = EXCLUDED.fault_type, transaction_id = EXCLUDED.transaction_id, lane = EXCLUDED.lane)SQL",
                     {Guid(f->occurrence), handle, f->occurredAt ? Time(f->occurredAt) : at, Text(f->cause),
                      Text(f->severity), Text(f->code), Text(f->description), Text(f->faultType), Guid(f->transaction),
                      Integer(f->lane)},
                     e);
  } else if (const auto* f = std::get_if<FaultClearedFacts>(&m.body)) {
    // A FaultCleared that comes before its fault creates a row holding only the cleared columns;
    // the fault's own message fills the rest later.
    connection_.Exec(R"SQL(
INSERT INTO faults (occurrence_id, endpoint, cleared_at, cleared_by) VALUES ($1, $2, $3, $4)
ON CONFLICT (occurrence_id) DO UPDATE SET cleared_at = EXCLUDED.cleared_at, cleared_by = EXCLUDED.cleared_by)SQL",
                     {Guid(f->occurrence), handle, at, Text(f->operatorIdentifier)}, e);
  }
  return e;
}
