/*
 * Keeps the fleet database's schema as an ordered list of SQL scripts and brings a database up to
 * the last of them. The version is simply how many scripts have run, so FleetSchemaVersion is the
 * list's length. PrepareFleetSchema works in one transaction: it takes an advisory lock, reads the
 * stored version (0 when fleet_schema is absent), refuses a database newer than the list, runs
 * each missing script in order, writes the new version and commits. Any failure rolls back and
 * returns text saying what failed; "" means the schema is ready.
 */
#include "factory/fleet_store/fleet_schema.h"

#include <vector>

namespace {

// Each step takes the schema from its index to the next version. Steps are only ever appended.
const std::vector<const char*> Steps = {
    R"SQL(
CREATE TABLE fleet_schema (version integer NOT NULL);
INSERT INTO fleet_schema VALUES (0);

-- Every oven (CFX endpoint) ever heard from.
CREATE TABLE endpoints (
  handle text PRIMARY KEY,
  first_seen timestamptz NOT NULL,
  last_seen timestamptz NOT NULL,
  last_heartbeat timestamptz,
  heartbeat_seconds double precision,
  state integer,                 -- SEMI E10/E58 code of the newest StationStateChanged
  state_since timestamptz,
  connected_at timestamptz,      -- newest EndpointConnected
  shutting_down_at timestamptz   -- newest EndpointShuttingDown
);

-- Every message stored, by its UniqueID: a message seen again changes nothing.
CREATE TABLE messages (
  unique_id uuid PRIMARY KEY,
  endpoint text NOT NULL,
  name text NOT NULL,
  sent_at timestamptz NOT NULL,
  stored_at timestamptz NOT NULL DEFAULT now()
);

-- A cycle is one CFX work transaction. Each message writes only its own columns, so the same
-- messages in any order make the same row.
CREATE TABLE cycles (
  transaction_id uuid PRIMARY KEY,
  endpoint text NOT NULL,
  -- WorkStarted
  started_at timestamptz,
  primary_identifier text,
  hermes_identifier text,
  start_recipe text,
  revision text,
  work_order text,
  batch text,
  lane integer,
  -- UnitsProcessed
  processed_at timestamptz,
  unit_in timestamptz,
  unit_out timestamptz,
  product text,
  lot text,
  recipe text,
  process_window text,
  oven_name text,
  overall_result text,           -- ProcessingResult
  result text,                   -- TestResult of the reflow data
  pwi double precision,          -- NULL: not measured
  conveyor_setpoint double precision,
  conveyor_measured double precision,
  channel text,
  metrics jsonb,                 -- {"PeakTemperature": 243.1, ...}
  zones jsonb,                   -- ReflowZoneData as sent
  -- WorkCompleted
  completed_at timestamptz,
  work_result text,              -- WorkResult
  -- When the cycle happened: the board's exit, else the latest message's time.
  at timestamptz GENERATED ALWAYS AS (COALESCE(unit_out, completed_at, processed_at, started_at)) STORED
);
CREATE INDEX cycles_endpoint_at ON cycles (endpoint, at DESC);
CREATE INDEX cycles_at ON cycles (at);
CREATE INDEX cycles_lot ON cycles (lot) WHERE lot IS NOT NULL;
CREATE INDEX cycles_product_at ON cycles (product, at) WHERE product IS NOT NULL;

-- The boards of a cycle, by position; each message fills its own columns.
CREATE TABLE boards (
  transaction_id uuid NOT NULL,
  position integer NOT NULL,
  start_barcode text, start_status text,            -- WorkStarted.Units
  end_barcode text, end_status text,                -- WorkCompleted.Units
  unit_barcode text, unit_result text, test_result text, pwi double precision,  -- UnitsProcessed
  barcode text GENERATED ALWAYS AS (COALESCE(end_barcode, start_barcode, unit_barcode)) STORED,
  PRIMARY KEY (transaction_id, position)
);
CREATE INDEX boards_barcode ON boards (barcode);

CREATE TABLE operator_events (
  unique_id uuid PRIMARY KEY,
  endpoint text NOT NULL,
  at timestamptz NOT NULL,
  activated boolean NOT NULL,
  identifier text, actor_type text, last_name text, first_name text, login_name text
);
CREATE INDEX operator_events_endpoint_at ON operator_events (endpoint, at);

CREATE TABLE state_changes (
  unique_id uuid PRIMARY KEY,
  endpoint text NOT NULL,
  at timestamptz NOT NULL,
  old_state integer NOT NULL,
  new_state integer NOT NULL,
  old_state_seconds double precision,
  fault_occurrence uuid
);
CREATE INDEX state_changes_endpoint_at ON state_changes (endpoint, at);

CREATE TABLE faults (
  occurrence_id uuid PRIMARY KEY,
  endpoint text NOT NULL,
  occurred_at timestamptz,
  cause text, severity text, code text, description text, fault_type text,
  transaction_id uuid,
  lane integer,
  cleared_at timestamptz,
  cleared_by text
);
CREATE INDEX faults_endpoint ON faults (endpoint, occurred_at);

-- Messages that could not be read or stored: why, and their first bytes.
CREATE TABLE quarantine (
  id bigserial PRIMARY KEY,
  received_at timestamptz NOT NULL DEFAULT now(),
  address text NOT NULL,
  reason text NOT NULL,
  size bigint NOT NULL,
  raw bytea NOT NULL
);
)SQL",
    R"SQL(
-- An oven's PWI over a span read from the index alone.
CREATE INDEX cycles_endpoint_pwi ON cycles (endpoint, at) INCLUDE (pwi) WHERE pwi IS NOT NULL;

-- One row per cycle and metric, kept by the database from cycles.metrics, so a metric's control
-- chart over 10^5 cycles is read from an index alone instead of every cycle's jsonb.
CREATE TABLE cycle_metrics (
  transaction_id uuid NOT NULL,
  metric text NOT NULL,
  value double precision NOT NULL,
  at timestamptz NOT NULL,
  endpoint text NOT NULL,
  product text,
  PRIMARY KEY (transaction_id, metric)
);
CREATE FUNCTION cycle_metrics_follow() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    DELETE FROM cycle_metrics WHERE transaction_id = OLD.transaction_id;
  END IF;
  IF NEW.at IS NOT NULL AND jsonb_typeof(NEW.metrics) = 'object' THEN
    INSERT INTO cycle_metrics (transaction_id, metric, value, at, endpoint, product)
      SELECT NEW.transaction_id, m.key, m.value::float8, NEW.at, NEW.endpoint, NEW.product
      FROM jsonb_each(NEW.metrics) m WHERE jsonb_typeof(m.value) = 'number';
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER cycle_metrics_insert AFTER INSERT ON cycles
  FOR EACH ROW WHEN (NEW.metrics IS NOT NULL) EXECUTE FUNCTION cycle_metrics_follow();
CREATE TRIGGER cycle_metrics_update AFTER UPDATE ON cycles
  FOR EACH ROW WHEN ((OLD.metrics, OLD.at, OLD.endpoint, OLD.product) IS DISTINCT FROM (NEW.metrics, NEW.at, NEW.endpoint, NEW.product))
  EXECUTE FUNCTION cycle_metrics_follow();
INSERT INTO cycle_metrics (transaction_id, metric, value, at, endpoint, product)
  SELECT c.transaction_id, m.key, m.value::float8, c.at, c.endpoint, c.product
  FROM cycles c, jsonb_each(c.metrics) m
  WHERE c.at IS NOT NULL AND jsonb_typeof(c.metrics) = 'object' AND jsonb_typeof(m.value) = 'number';
CREATE INDEX cycle_metrics_at ON cycle_metrics (metric, at) INCLUDE (value);
CREATE INDEX cycle_metrics_endpoint_at ON cycle_metrics (metric, endpoint, at) INCLUDE (value, product);
CREATE INDEX cycle_metrics_product_at ON cycle_metrics (metric, product, at) INCLUDE (value) WHERE product IS NOT NULL;
)SQL",
};

// Rolls back first so the connection is left outside any transaction; the rollback's own outcome
// is ignored and the error that caused the failure is the one returned.
std::string Failed(PgConnection& c, const std::string& what, const PgError& e) {
  c.Run("ROLLBACK");
  return what + ": " + e.message;
}

}  // namespace

// Script i takes version i to i + 1: with two scripts a new database runs both and ends at 2,
// while one at version 1 runs only the second.
int FleetSchemaVersion() { return int(Steps.size()); }

std::string PrepareFleetSchema(PgConnection& c) {
  // Everything below commits or vanishes together; PostgreSQL runs CREATE TABLE and the like
  // inside a transaction, so a failed script leaves no half-made tables and the version unchanged.
  if (PgError e = c.Run("BEGIN")) return Failed(c, "cannot begin", e);
  PgError e;
  // pg_advisory_xact_lock holds until COMMIT or ROLLBACK. A second service starting at the same
  // moment waits here, then reads the version the first one committed and finds no scripts left to
  // run. The key is a fixed number, the same for every instance.
  c.Exec("SELECT pg_advisory_xact_lock(7346853729)", {}, e);  // one upgrade at a time
  if (e) return Failed(c, "cannot lock the schema", e);
  // to_regclass yields NULL instead of raising an error for a missing table, so an empty database
  // reads as version 0 without aborting the transaction.
  const PgResult exists = c.Exec("SELECT to_regclass('fleet_schema') IS NOT NULL", {}, e);
  if (e) return Failed(c, "cannot look at the schema", e);
  int version = 0;
  // Booleans come back as text, "t" for true.
  if (exists.Text(0, 0) == "t") {
    const PgResult v = c.Exec("SELECT max(version) FROM fleet_schema", {}, e);
    if (e) return Failed(c, "cannot read the schema version", e);
    // atoi turns text that is not a number into 0.
    version = std::atoi(v.Text(0, 0).c_str());
  }
  // A schema newer than the list may hold tables or meanings this code does not know, so it stops
  // before writing anything.
  if (version > FleetSchemaVersion()) {
    c.Run("ROLLBACK");
    return "the database's schema is version " + std::to_string(version) + ", newer than this program's " +
           std::to_string(FleetSchemaVersion()) + ": use a newer lorn-fleet";
  }
  // The first script creates every table, fleet_schema among them. The second adds the PWI index
  // and cycle_metrics, whose triggers delete a cycle's rows on update and insert one row per
  // numeric key of metrics once the cycle has a time; the update trigger fires only when metrics,
  // at, endpoint or product change. That script also fills cycle_metrics from the cycles already
  // stored, so a database upgraded from version 1 has rows for its old cycles too. Scripts are
  // counted from 1 in the messages.
  for (int step = version; step < FleetSchemaVersion(); ++step)
    if (PgError s = c.Run(Steps[size_t(step)])) return Failed(c, "schema step " + std::to_string(step + 1) + " failed", s);
  // Sets every row of fleet_schema, so the 0 inserted by the first script in this same transaction
  // becomes the final version.
  c.Exec("UPDATE fleet_schema SET version = $1", {std::to_string(FleetSchemaVersion())}, e);
  if (e) return Failed(c, "cannot write the schema version", e);
  if (PgError commit = c.Run("COMMIT")) return Failed(c, "cannot commit the schema", commit);
  return {};
}
