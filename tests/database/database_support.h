#pragma once
// The private PostgreSQL of a test run (tests/database/postgres.sh, started by CTest's database
// fixture): a fresh database of a suite's own, and the server stopped and started again.
#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace database {

inline std::string Folder() {
  const char* dir = std::getenv("LORN_TEST_DATABASE_DIR");
  return dir ? dir : "";
}

inline std::string Port() {
  std::ifstream in(Folder() + "/port");
  std::string port;
  in >> port;
  return port;
}

inline std::string Conninfo(const std::string& name) {
  return "host=127.0.0.1 port=" + Port() + " user=postgres dbname=" + name + " connect_timeout=5";
}

// One statement run on the named database; whether it succeeded.
inline bool Run(const std::string& name, const std::string& sql) {
  PGconn* c = PQconnectdb(Conninfo(name).c_str());
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}

// A new empty database of this test alone; its name, "" when it cannot be made.
inline std::string Fresh(const std::string& prefix) {
  std::random_device random;
  const std::string name = prefix + "_" + std::to_string(random() % 1000000000);
  return Run("postgres", "CREATE DATABASE " + name) ? name : std::string();
}

// The first column of a query's rows, joined by "\n"; "<error>" when it fails.
inline std::string Query(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  std::string out = "<error>";
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
      out.clear();
      for (int i = 0; i < PQntuples(r); ++i) out += (i ? "\n" : "") + std::string(PQgetvalue(r, i, 0));
    } else {
      out += PQresultErrorMessage(r);
    }
    PQclear(r);
  }
  PQfinish(c);
  return out;
}

// Stops the server keeping its data ("halt"), or starts it again ("resume"); whether it did.
inline bool Server(const std::string& command) {
  const std::string line = std::string(LORN_TEST_DATABASE_SCRIPT) + " " + command + " '" + Folder() + "' >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

}  // namespace database
