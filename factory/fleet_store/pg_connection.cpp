/*
 * Wraps one libpq connection. Connect opens it on demand, and Exec prepares each distinct SQL text
 * once under a generated name, then runs it with bound parameters. Run sends scripts that take no
 * parameters. ErrorOf turns every result into a PgError, sorted into Unavailable or Refused by its
 * SQLSTATE class. The names in prepared_ exist only on the live session, so Disconnect forgets
 * them together with the handle, and after a reconnect each statement is prepared again.
 */
#include "factory/fleet_store/pg_connection.h"

PgConnection::~PgConnection() { Disconnect(); }

// Callable when already disconnected: PQfinish is skipped for a null handle.
void PgConnection::Disconnect() {
  if (connection_) PQfinish(connection_);
  connection_ = nullptr;
  prepared_.clear();
}

bool PgConnection::Connected() const { return connection_ && PQstatus(connection_) == CONNECTION_OK; }

PgError PgConnection::Connect() {
  if (Connected()) return {};
  // A handle whose status is no longer CONNECTION_OK is freed before a new one replaces it.
  Disconnect();
  connection_ = PQconnectdb(conninfo_.c_str());
  if (PQstatus(connection_) == CONNECTION_OK) {
    PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);  // "already exists" notices are no news
    return {};
  }
  // A failed connect is always Unavailable (08006), so the caller retries later. The message is
  // copied before Disconnect frees the connection that owns its text.
  PgError e{PgError::Kind::Unavailable, "08006", PQerrorMessage(connection_)};
  while (!e.message.empty() && e.message.back() == '\n') e.message.pop_back();
  Disconnect();
  return e;
}

PgError PgConnection::ErrorOf(const PGresult* result) const {
  // A null result, where libpq could not send the command or make a result, is treated as a fatal
  // error, and its message then comes from the connection.
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return {};
  PgError e;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  e.sqlState = state ? state : "";
  e.message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection_);
  while (!e.message.empty() && e.message.back() == '\n') e.message.pop_back();
  // Connection lost (08), the server shutting down or restarting (57), out of resources (53),
  // a deadlock or serialisation failure (40): the same data goes again later. The rest refuses it.
  const std::string cls = e.sqlState.substr(0, 2);
  // A missing SQLSTATE or a connection lost by now also counts as away. Examples: 23505 has class
  // "23" and is Refused; 40P01 has class "40" and is Unavailable.
  const bool away = !Connected() || e.sqlState.empty() || cls == "08" || cls == "57" || cls == "53" || cls == "40";
  e.kind = away ? PgError::Kind::Unavailable : PgError::Kind::Refused;
  return e;
}

PgResult PgConnection::Exec(const std::string& sql, const PgParams& params, PgError& error, std::vector<int> binary) {
  if (!Connected()) {
    error = {PgError::Kind::Unavailable, "08003", "not connected to the database"};
    return PgResult();
  }
  auto statement = prepared_.find(sql);
  if (statement == prepared_.end()) {
    // Built by appending: GCC 12 warns falsely of an overlap on "s" + std::string at -O3.
    std::string name = "s";
    name += std::to_string(prepared_.size());
    // Null parameter types let the server infer them. A failed prepare is not recorded, so the
    // next Exec of the same text prepares again.
    const PgResult prepared(PQprepare(connection_, name.c_str(), sql.c_str(), int(params.size()), nullptr));
    error = ErrorOf(prepared.get());
    if (error) return prepared;
    statement = prepared_.emplace(sql, name).first;
  }
  std::vector<const char*> values;
  std::vector<int> lengths, formats(params.size(), 0);
  // A nullopt becomes a null pointer, which libpq sends as SQL NULL; for text parameters the
  // length is ignored.
  for (const std::optional<std::string>& p : params) {
    values.push_back(p ? p->c_str() : nullptr);
    lengths.push_back(p ? int(p->size()) : 0);
  }
  // Only parameters marked binary use their length, so bytes with embedded zeros arrive whole.
  for (const int i : binary) formats[i] = 1;
  // The final 0 asks for text results, which PgResult::Text reads.
  PgResult result(PQexecPrepared(connection_, statement->second.c_str(), int(values.size()), values.data(), lengths.data(),
                                 formats.data(), 0));
  error = ErrorOf(result.get());
  return result;
}

PgError PgConnection::Run(const std::string& sql) {
  if (!Connected()) return {PgError::Kind::Unavailable, "08003", "not connected to the database"};
  const PgResult result(PQexec(connection_, sql.c_str()));
  return ErrorOf(result.get());
}
