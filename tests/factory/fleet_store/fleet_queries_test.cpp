// The page's queries against hand-made rows in the private PostgreSQL.
#include <gtest/gtest.h>

#include "factory/fleet_store/fleet_queries.h"
#include "factory/fleet_store/fleet_store.h"
#include "tests/database/database_support.h"

namespace {

// There are three endpoints, and C has no cycle. A has four cycles, one a month before the others
// and one with no PWI. B has one failed cycle. Open makes the schema that the rows go into.
TEST(FleetQueries, AnswerFromHandMadeRows) {
  ASSERT_FALSE(database::Folder().empty()) << "the database fixture did not run";
  const std::string name = database::Fresh("queries");
  ASSERT_FALSE(FleetStore(database::Conninfo(name)).Open());
  ASSERT_TRUE(database::Run(name, R"SQL(
INSERT INTO endpoints (handle, first_seen, last_seen) VALUES
  ('A', '2026-01-01Z', '2026-01-02Z'), ('B', '2026-01-01Z', '2026-01-02Z'), ('C', '2026-01-01Z', '2026-01-02Z');
INSERT INTO cycles (transaction_id, endpoint, unit_out, pwi, result, product, lot, metrics) VALUES
  ('00000000-0000-0000-0000-0000000000a1', 'A', '2026-01-01T10:00Z', 10, 'Passed', 'P1', 'L1', '{"PeakTemperature": 240}'),
  ('00000000-0000-0000-0000-0000000000a2', 'A', '2026-01-01T11:00Z', NULL, 'Error', 'P1', NULL, '{"PeakTemperature": 241}'),
  ('00000000-0000-0000-0000-0000000000a3', 'A', '2026-01-01T12:00Z', 30, 'Passed', 'P2', NULL, '{"PeakTemperature": 242}'),
  ('00000000-0000-0000-0000-0000000000a4', 'A', '2025-12-01T12:00Z', 99, 'Passed', 'P1', NULL, '{"PeakTemperature": 250}'),
  ('00000000-0000-0000-0000-0000000000b1', 'B', '2026-01-01T09:00Z', 50, 'Failed', 'P1', 'L1', NULL);
INSERT INTO boards (transaction_id, position, end_barcode, pwi, test_result) VALUES
  ('00000000-0000-0000-0000-0000000000a1', 1, 'B1', 12, 'Passed'),
  ('00000000-0000-0000-0000-0000000000a1', 2, 'B2', NULL, NULL),
  ('00000000-0000-0000-0000-0000000000b1', 1, 'B3', NULL, NULL);
)SQL"));
  PgConnection c(database::Conninfo(name));
  // Connect returns an error that tests false on success.
  ASSERT_FALSE(c.Connect());
  PgError e;

  // One row per endpoint, in the order A, B, C. A's latest by unit_out is a3 (12:00 beats 11:00
  // and 10:00), and B's is b1. C's row has an empty transaction and no PWI. Times come back in UTC
  // with milliseconds.
  const std::vector<LastCycle> last = LastCycles(c, e);
  ASSERT_FALSE(e) << e.message;
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].transaction, "00000000-0000-0000-0000-0000000000a3");
  EXPECT_EQ(last[0].at, "2026-01-01T12:00:00.000Z");
  EXPECT_EQ(last[0].pwi, 30);
  EXPECT_EQ(last[1].result, "Failed");
  EXPECT_EQ(last[2].oven, "C");
  EXPECT_EQ(last[2].transaction, "");  // no cycle yet
  EXPECT_FALSE(last[2].pwi);

  // Over A in that day the trend holds a1 (10) and then a3 (30), in time order. a2 has no PWI, and
  // a4 falls in December.
  const std::vector<TimedValue> trend = PwiTrend(c, "A", "2026-01-01T00:00Z", "2026-01-02T00:00Z", e);
  ASSERT_FALSE(e) << e.message;
  ASSERT_EQ(trend.size(), 2u);  // the cycle without a PWI and the one before the span left out
  EXPECT_EQ(trend[0].value, 10);
  EXPECT_EQ(trend[1].value, 30);

  // Lot L1 holds cycles a1 and b1. Boards come in cycle time, then position: B3 of b1 (09:00)
  // first, then B1 and B2 of a1 (10:00). A board without a PWI or result takes its cycle's, so B3
  // gets 50 and Failed and B2 gets a1's 10.
  const std::vector<LotBoard> boards = LotBoards(c, "L1", e);
  ASSERT_FALSE(e) << e.message;
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards[0].barcode, "B3");
  EXPECT_EQ(boards[0].pwi, 50);  // the cycle's, the board having none of its own
  EXPECT_EQ(boards[0].result, "Failed");
  EXPECT_EQ(boards[1].barcode, "B1");
  EXPECT_EQ(boards[1].pwi, 12);
  EXPECT_EQ(boards[2].position, 2);
  EXPECT_EQ(boards[2].pwi, 10);

  // A's P1 cycles in the span come oldest first: a4 (250, December), a1 (240) and a2 (241). a3 is
  // P2 and b1 belongs to B.
  MetricFilter filter{"PeakTemperature", "A", "P1", "2025-01-01T00:00Z", "2027-01-01T00:00Z"};
  std::vector<TimedValue> series = MetricSeries(c, filter, e);
  ASSERT_FALSE(e) << e.message;
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[0].value, 250);
  EXPECT_EQ(series[2].value, 241);
  // Empty oven and product filter nothing out. The limit of 2 caps the four cycles that have
  // metrics to two.
  filter.oven = filter.product = "";
  filter.limit = 2;
  series = MetricSeries(c, filter, e);
  ASSERT_EQ(series.size(), 2u);
  // A metric that no cycle has gives an empty series.
  filter.metric = "NoSuchMetric";
  EXPECT_TRUE(MetricSeries(c, filter, e).empty());

  // The metrics follow their cycle: a later message moving its time, changing its values or
  // giving a cycle its first time.
  ASSERT_TRUE(database::Run(name, R"SQL(
UPDATE cycles SET unit_out = '2024-06-01T00:00Z', metrics = '{"PeakTemperature": 239, "TimeAboveLiquidus": 61}'
  WHERE transaction_id = '00000000-0000-0000-0000-0000000000a2';
INSERT INTO cycles (transaction_id, endpoint, metrics) VALUES ('00000000-0000-0000-0000-0000000000c1', 'C', '{"PeakTemperature": 245}');
)SQL"));
  // Over every oven from 2024, a2 now comes first at its new June 2024 time with 239, followed by
  // a4, a1 and a3. c1 has no time yet and is left out.
  filter = {"PeakTemperature", "", "", "2024-01-01T00:00Z", "2027-01-01T00:00Z"};
  series = MetricSeries(c, filter, e);
  ASSERT_EQ(series.size(), 4u);  // the cycle without a time yet left out
  EXPECT_EQ(series[0].at, "2024-06-01T00:00:00.000Z");
  EXPECT_EQ(series[0].value, 239);
  // Setting only started_at is enough to place c1 in the series.
  ASSERT_TRUE(database::Run(name, "UPDATE cycles SET started_at = '2026-02-01Z' WHERE endpoint = 'C'"));
  filter.oven = "C";
  series = MetricSeries(c, filter, e);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].value, 245);
  // Only a2's new metrics hold TimeAboveLiquidus.
  filter = {"TimeAboveLiquidus", "A", "P1", "2024-01-01T00:00Z", "2027-01-01T00:00Z"};
  EXPECT_EQ(MetricSeries(c, filter, e).size(), 1u);
}

// Reopening a store whose schema is at version 1 must rebuild the metrics table, its triggers and
// the index. It must also fill the table from the cycles already stored.
TEST(FleetQueries, UpgradeFromTheFirstSchemaFillsTheMetrics) {
  ASSERT_FALSE(database::Folder().empty()) << "the database fixture did not run";
  const std::string name = database::Fresh("upgrade");
  ASSERT_FALSE(FleetStore(database::Conninfo(name)).Open());
  // Back to the first version's schema, holding a cycle.
  ASSERT_TRUE(database::Run(name, R"SQL(
DROP TABLE cycle_metrics; DROP TRIGGER cycle_metrics_insert ON cycles; DROP TRIGGER cycle_metrics_update ON cycles;
DROP FUNCTION cycle_metrics_follow; DROP INDEX cycles_endpoint_pwi; UPDATE fleet_schema SET version = 1;
INSERT INTO cycles (transaction_id, endpoint, unit_out, metrics, pwi) VALUES
  ('00000000-0000-0000-0000-0000000000a1', 'A', '2026-01-01T10:00Z', '{"PeakTemperature": 240, "Bad": "x"}', 5);
)SQL"));
  // This second Open finds version 1 and upgrades it.
  ASSERT_FALSE(FleetStore(database::Conninfo(name)).Open());
  PgConnection c(database::Conninfo(name));
  ASSERT_FALSE(c.Connect());
  PgError e;
  const std::vector<TimedValue> series =
      MetricSeries(c, {"PeakTemperature", "A", "", "2025-01-01T00:00Z", "2027-01-01T00:00Z"}, e);
  ASSERT_FALSE(e) << e.message;
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].value, 240);
  EXPECT_EQ(database::Query(database::Conninfo(name), "SELECT count(*) FROM cycle_metrics"), "1");  // the text value left out
  // The PWI trend still finds the one cycle after the upgrade.
  EXPECT_EQ(PwiTrend(c, "A", "2026-01-01T00:00Z", "2026-01-02T00:00Z", e).size(), 1u);
}

}  // namespace
