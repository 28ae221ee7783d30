// The fleet store against the test run's private PostgreSQL: the schema made once and a newer one
// refused; an SDK oven's messages (written from the IPC-CFX SDK's documentation alone) stored field
// for field; duplicates and any order making the same rows; unreadable and refused messages in
// quarantine while the others of their batch are stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "factory/fleet_store/fleet_schema.h"
#include "factory/fleet_store/fleet_store.h"
#include "tests/database/database_support.h"
#include "tests/factory/fleet_store/fleet_rows.h"

namespace {

// A fixed received time, so rows read from the same body are the same in every run and every
// database.
const QDateTime Received = QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate);

// Every test message comes from the one address /queue/cfx, which the quarantine rows repeat. The
// body is read here, before anything is stored.
IncomingMessage Incoming(const std::string& body) { return {"/queue/cfx", body, ReadFleetMessages(body, "", Received)}; }

// One message per line of the SDK example, in file order.
std::vector<IncomingMessage> SdkOven() {
  std::ifstream in(LORN_SDK_EXAMPLE_OVEN);
  std::vector<IncomingMessage> messages;
  for (std::string line; std::getline(in, line);) messages.push_back(Incoming(line));
  return messages;
}

// A fresh database for each test, so row counts start from none.
class FleetStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(database::Folder().empty()) << "the database fixture did not run";
    name_ = database::Fresh("store");
    ASSERT_FALSE(name_.empty());
    db_ = database::Conninfo(name_);
  }
  std::string name_, db_;
};

// Open compares the stored version with FleetSchemaVersion. Raising the stored version by one
// makes Open refuse with Refused, while an unreachable server gives Unavailable instead.
TEST_F(FleetStoreTest, TheSchemaIsMadeOnceAndANewerOneIsRefused) {
  FleetStore first(db_), second(db_);
  ASSERT_FALSE(first.Open()) << first.Open().message;
  ASSERT_FALSE(second.Open());  // already there: nothing to do
  EXPECT_EQ(database::Query(db_, "SELECT version FROM fleet_schema"), std::to_string(FleetSchemaVersion()));
  ASSERT_TRUE(database::Run(name_, "UPDATE fleet_schema SET version = version + 1"));
  FleetStore older(db_);
  const PgError refused = older.Open();
  EXPECT_EQ(refused.kind, PgError::Kind::Refused);
  EXPECT_NE(refused.message.find("newer than this program's"), std::string::npos) << refused.message;

  // Port 1 on the local host has no server, and connect_timeout bounds the wait to two seconds.
  FleetStore nowhere("host=127.0.0.1 port=1 dbname=none connect_timeout=2");
  EXPECT_EQ(nowhere.Open().kind, PgError::Kind::Unavailable);
}

// Store is called without Open, on a fresh database. All 11 messages must be stored and none
// quarantined.
TEST_F(FleetStoreTest, AnSdkOvensMessagesAreStoredFieldForField) {
  FleetStore store(db_);
  const std::vector<IncomingMessage> messages = SdkOven();
  ASSERT_EQ(messages.size(), 11u);
  const BatchOutcome outcome = store.Store(messages);
  ASSERT_FALSE(outcome.error) << outcome.error.message;
  EXPECT_EQ(outcome.stored, 11);
  EXPECT_TRUE(outcome.quarantined.empty());
  // concat_ws skips NULLs, so a missing field would shift the rest left instead of leaving an
  // empty slot. Times are in UTC to the millisecond.
  EXPECT_EQ(database::Query(db_, R"(SELECT concat_ws('|', endpoint, to_char(started_at AT TIME ZONE 'UTC', 'HH24:MI:SS.MS'),
      to_char(unit_in AT TIME ZONE 'UTC', 'HH24:MI:SS.MS'), to_char(unit_out AT TIME ZONE 'UTC', 'HH24:MI:SS.MS'),
      product, lot, recipe, process_window, oven_name, overall_result, result, pwi, conveyor_setpoint, conveyor_measured,
      work_result, lane, start_recipe, zones->0->'Zone'->>'StageName', zones->1->'Readings'->2->>'ReadingValue')
      FROM cycles WHERE transaction_id = 'fd9f2653-7f2c-41f6-af61-9fc741646ae6')"),
            "Factory.Oven.07|07:05:03.002|07:05:03.001|07:10:17.093|PCB-100|L-1|PCB-100|PW-1|Oven 07|Failed|Failed|104.7|80|80.2"
            "|Failed|1|PCB-100|Zone1|760");
  EXPECT_EQ(database::Query(db_, R"(SELECT concat_ws('|', position, barcode, start_status, end_status, unit_result, test_result, pwi)
      FROM boards ORDER BY position)"),
            "1|B1|Pass|Pass|Succeeded|Passed|62.4\n2|B2|Pass|Fail|Failed|Failed|104.7");
  EXPECT_EQ(database::Query(db_, R"(SELECT concat_ws('|', handle, heartbeat_seconds, state,
      to_char(state_since AT TIME ZONE 'UTC', 'HH24:MI:SS'), to_char(shutting_down_at AT TIME ZONE 'UTC', 'HH24:MI:SS'),
      to_char(first_seen AT TIME ZONE 'UTC', 'HH24:MI:SS'), to_char(last_seen AT TIME ZONE 'UTC', 'HH24:MI:SS')) FROM endpoints)"),
            "Factory.Oven.07|60|1100|07:05:02|15:00:09|06:58:00|15:00:09");
  // Ordered by time, so the activation event comes before the deactivation for the same operator.
  EXPECT_EQ(database::Query(db_, "SELECT concat_ws('|', activated, identifier, actor_type, last_name, first_name, login_name) "
                                 "FROM operator_events ORDER BY at"),
            "t|OP-0042|Human|Doe|Jane|jdoe\nf|OP-0042|Human|Doe|Jane|jdoe");
  EXPECT_EQ(database::Query(db_, R"(SELECT concat_ws('|', old_state, new_state, old_state_seconds) FROM state_changes)"),
            "2200|1100|252");
  EXPECT_EQ(database::Query(db_, R"(SELECT concat_ws('|', occurrence_id, cause, severity, code, description, fault_type, lane,
      to_char(cleared_at AT TIME ZONE 'UTC', 'HH24:MI:SS')) FROM faults)"),
            "83033790-3a21-4266-9b4c-177e798ea65f|MechanicalFailure|Error|E-101|Conveyor below set point|LowBeltSpeed|1|07:36:45");
}

// Every message is stored twice, in an order shuffled with a fixed seed (3) so the run repeats,
// three at a time into a second database.
TEST_F(FleetStoreTest, DuplicatesAndAnyOrderMakeTheSameRows) {
  FleetStore inOrder(db_);
  ASSERT_FALSE(inOrder.Store(SdkOven()).error);
  const std::string expected = FleetRows(db_);

  const std::string other = database::Conninfo(database::Fresh("shuffled"));
  FleetStore shuffledStore(other);
  std::vector<IncomingMessage> shuffled = SdkOven();
  const std::vector<IncomingMessage> again = SdkOven();
  shuffled.insert(shuffled.end(), again.begin(), again.end());  // every message twice
  std::mt19937 random(3);
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  int stored = 0, duplicates = 0;
  // 22 messages make 8 batches, and the last holds only one: i = 21 takes [21, 22).
  for (std::size_t i = 0; i < shuffled.size(); i += 3) {  // in batches of three
    const BatchOutcome o = shuffledStore.Store({shuffled.begin() + i, shuffled.begin() + std::min(i + 3, shuffled.size())});
    ASSERT_FALSE(o.error) << o.error.message;
    stored += o.stored;
    duplicates += o.duplicates;
  }
  // Each second copy counts as a duplicate, whether it meets the first in the same batch or in a
  // later one. The rows must equal those of the in-order store.
  EXPECT_EQ(stored, 11);
  EXPECT_EQ(duplicates, 11);
  EXPECT_EQ(FleetRows(other), expected);
}

// The batch holds fourteen messages: the 11 SDK lines, a non-JSON body at index 3, a 20 MiB body
// at index 6 and, at the end, one with a NUL inside a string. The three bad ones are set aside and
// the rest are stored.
TEST_F(FleetStoreTest, UnreadableAndRefusedMessagesGoToQuarantineAndTheRestIsStored) {
  FleetStore store(db_);
  std::vector<IncomingMessage> batch = SdkOven();
  // 20u << 20 is 20971520 bytes of '{'. The reason names this size, and only the first 1048576
  // bytes are kept as raw while size records the whole.
  const std::string big(20u << 20, '{');
  batch.insert(batch.begin() + 3, Incoming("this is no JSON"));
  batch.insert(batch.begin() + 6, Incoming(big));
  // Readable, but PostgreSQL refuses a NUL character in JSON: only this message is set aside.
  batch.push_back(Incoming(
      R"({"MessageName":"CFX.Production.Processing.UnitsProcessed","UniqueID":"0e1d6a70-57c1-4d4b-a3d5-8e0ef3cf0b11",
          "Source":"Acme.Oven.2","MessageBody":{"TransactionId":"9e1d6a70-57c1-4d4b-a3d5-8e0ef3cf0b11",
          "CommonProcessData":{"$type":"CFX.Structures.SolderReflow.ReflowProcessData, CFX","ZoneData":[{"Zone":{"StageName":"a\u0000b"}}]}}})"));
  const BatchOutcome outcome = store.Store(batch);
  ASSERT_FALSE(outcome.error) << outcome.error.message;
  EXPECT_EQ(outcome.stored, 11);
  ASSERT_EQ(outcome.quarantined.size(), 3u);
  EXPECT_EQ(database::Query(db_, "SELECT count(*) FROM messages"), "11");
  // Ordered by id, so the rows follow batch order. left(reason, 30) limits the check to the start
  // of each reason.
  EXPECT_EQ(database::Query(db_, "SELECT concat_ws('|', address, size, length(raw), left(reason, 30)) FROM quarantine ORDER BY id"),
            "/queue/cfx|15|15|not JSON: illegal value at byt\n"
            "/queue/cfx|20971520|1048576|body of 20971520 bytes, more t\n"
            "/queue/cfx|" + std::to_string(batch.back().body.size()) + "|" + std::to_string(batch.back().body.size()) +
                "|refused by the database: ERROR");
  EXPECT_EQ(database::Query(db_, "SELECT count(*) FROM quarantine WHERE reason LIKE '%Unicode%'"), "1");
  // Only the SDK oven's one cycle is stored. The refused message's cycle is not, though the rest
  // of its batch is.
  EXPECT_EQ(database::Query(db_, "SELECT count(*) FROM cycles"), "1");
}

}  // namespace
