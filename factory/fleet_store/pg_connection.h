#pragma once
// One libpq connection: statements with bound parameters only (text form, NULL for nullopt), and
// an error told apart as the database being away (try again later) or refusing this data.
#include <libpq-fe.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using PgParams = std::vector<std::optional<std::string>>;

struct PgError {
  enum class Kind { None, Unavailable, Refused };
  Kind kind = Kind::None;
  std::string sqlState;
  std::string message;
  explicit operator bool() const { return kind != Kind::None; }
};

class PgResult {
 public:
  explicit PgResult(PGresult* r = nullptr) : result_(r, PQclear) {}
  int Rows() const { return result_ ? PQntuples(result_.get()) : 0; }
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column); }
  std::string Text(int row, int column) const { return PQgetvalue(result_.get(), row, column); }
  int Affected() const { return result_ ? std::atoi(PQcmdTuples(result_.get())) : 0; }
  const PGresult* get() const { return result_.get(); }

 private:
  std::shared_ptr<PGresult> result_;
};

class PgConnection {
 public:
  explicit PgConnection(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Connects when not connected (or the connection broke); the error when it cannot.
  PgError Connect();
  bool Connected() const;
  void Disconnect();

  // A statement with $1… bound to params (binary: the indexes of those sent as raw bytes, for
  // bytea); error set when it fails. Each statement is prepared once per connection.
  PgResult Exec(const std::string& sql, const PgParams& params, PgError& error, std::vector<int> binary = {});
  // Statements without parameters, several separated by ";" allowed (a schema's script).
  PgError Run(const std::string& sql);

 private:
  PgError ErrorOf(const PGresult* result) const;

  std::string conninfo_;
  PGconn* connection_ = nullptr;
  std::map<std::string, std::string> prepared_;  // statement → its name on this connection
};
