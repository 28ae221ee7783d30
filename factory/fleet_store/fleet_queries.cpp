/*
 * Runs the page's read-only queries over a PgConnection and turns each result row into a plain
 * struct. Every time column is formatted inside SQL by UtcText, numbers are parsed from their
 * text, and a NULL number becomes an empty optional. When a query fails, the error is left in the
 * caller's PgError and the row loop does not run, so an empty vector comes back.
 */
#include "factory/fleet_store/fleet_queries.h"

namespace {

// A printf pattern whose %s is the column expression; it gives millisecond UTC text of the form
// YYYY-MM-DDTHH:MM:SS.mmmZ.
constexpr char Utc[] = "to_char(%s AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')";

std::string UtcText(const std::string& column) {
  // 160 bytes hold the pattern with a short column expression such as "l.at".
  char text[160];
  std::snprintf(text, sizeof text, Utc, column.c_str());
  return text;
}

// NULL gives nullopt; any other text is parsed with stod.
std::optional<double> NumberAt(const PgResult& r, int row, int column) {
  if (r.IsNull(row, column)) return std::nullopt;
  return std::stod(r.Text(row, column));
}

}  // namespace

std::vector<LastCycle> LastCycles(PgConnection& c, PgError& error) {
  // Every oven, those without a cycle yet too (then with empty fields).
  const PgResult r = c.Exec("SELECT e.handle, l.transaction_id, " + UtcText("l.at") + R"SQL(, l.result, l.pwi
FROM endpoints e LEFT JOIN LATERAL (
  SELECT transaction_id, at, result, pwi FROM cycles WHERE endpoint = e.handle AND at IS NOT NULL ORDER BY at DESC LIMIT 1) l
  ON true
ORDER BY e.handle)SQL",
                            {}, error);
  std::vector<LastCycle> out;
  // pwi goes through NumberAt because an oven with no cycle yet, or a cycle without a measurement,
  // has NULL there.
  for (int i = 0; i < r.Rows() && !error; ++i) out.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), NumberAt(r, i, 4)});
  return out;
}

std::vector<TimedValue> PwiTrend(PgConnection& c, const std::string& oven, const std::string& from, const std::string& to,
                                 PgError& error) {
  const PgResult r = c.Exec("SELECT " + UtcText("at") + R"SQL(, pwi FROM cycles
WHERE endpoint = $1 AND at >= $2 AND at < $3 AND pwi IS NOT NULL ORDER BY at)SQL",
                            {oven, from, to}, error);
  std::vector<TimedValue> out;
  // The query keeps only rows whose pwi is not NULL, so the optional always holds a value here.
  for (int i = 0; i < r.Rows() && !error; ++i) out.push_back({r.Text(i, 0), *NumberAt(r, i, 1)});
  return out;
}

std::vector<LotBoard> LotBoards(PgConnection& c, const std::string& lot, PgError& error) {
  // The inner JOIN lists only cycles that have boards; result and PWI take the board's own value,
  // else the cycle's.
  const PgResult r = c.Exec("SELECT c.endpoint, c.transaction_id, " + UtcText("c.at") + R"SQL(, coalesce(b.barcode, ''),
  coalesce(b.test_result, c.result, ''), b.position, coalesce(b.pwi, c.pwi)
FROM cycles c JOIN boards b USING (transaction_id) WHERE c.lot = $1 ORDER BY c.at, b.position)SQL",
                            {lot}, error);
  std::vector<LotBoard> out;
  for (int i = 0; i < r.Rows() && !error; ++i)
    out.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4), std::stoi(r.Text(i, 5)), NumberAt(r, i, 6)});
  return out;
}

std::vector<TimedValue> MetricSeries(PgConnection& c, const MetricFilter& f, PgError& error) {
  // Only the conditions asked for, so the planner picks the index that holds them.
  std::string sql = "SELECT " + UtcText("at") + ", value FROM cycle_metrics WHERE metric = $1 AND at >= $2 AND at < $3";
  // Each optional condition takes the next placeholder number from the parameter count: with only
  // product set it becomes $4 and the limit $5; with oven and product set they are $4 and $5 and
  // the limit $6.
  PgParams parameters = {f.metric, f.from, f.to};
  // An empty filter string means any, and its condition is left out.
  for (const auto& [column, value] : {std::pair{"endpoint", &f.oven}, std::pair{"product", &f.product}}) {
    if (value->empty()) continue;
    parameters.push_back(*value);
    sql += std::string(" AND ") + column + " = $" + std::to_string(parameters.size());
  }
  parameters.push_back(std::to_string(f.limit));
  sql += " ORDER BY at LIMIT $" + std::to_string(parameters.size());
  const PgResult r = c.Exec(sql, parameters, error);
  std::vector<TimedValue> out;
  // value is NOT NULL in cycle_metrics, so the optional always holds a number.
  for (int i = 0; i < r.Rows() && !error; ++i) out.push_back({r.Text(i, 0), *NumberAt(r, i, 1)});
  return out;
}
