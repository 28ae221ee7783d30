#pragma once
// What the fleet's page asks the database: every oven's last cycle, an oven's PWI over a span, a
// lot's boards, a metric across cycles for its control chart. Times are ISO 8601 text in UTC.
#include <optional>
#include <string>
#include <vector>

#include "factory/fleet_store/pg_connection.h"

struct LastCycle {
  std::string oven, transaction, at, result;
  std::optional<double> pwi;
};

struct TimedValue {
  std::string at;
  double value = 0;
};

struct LotBoard {
  std::string oven, transaction, at, barcode, result;
  int position = 0;
  std::optional<double> pwi;  // the board's own, else its cycle's
};

struct MetricFilter {
  std::string metric;               // "PeakTemperature"
  std::string oven, product;        // "" for any
  std::string from, to;             // [from, to)
  int limit = 100000;
};

std::vector<LastCycle> LastCycles(PgConnection& c, PgError& error);
std::vector<TimedValue> PwiTrend(PgConnection& c, const std::string& oven, const std::string& from, const std::string& to,
                                 PgError& error);
std::vector<LotBoard> LotBoards(PgConnection& c, const std::string& lot, PgError& error);
std::vector<TimedValue> MetricSeries(PgConnection& c, const MetricFilter& filter, PgError& error);
