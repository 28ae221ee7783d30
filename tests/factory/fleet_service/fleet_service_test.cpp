// lorn-fleet, the real executable, between the test run's private RabbitMQ and PostgreSQL: every
// body form, duplicates, disorder and an unreadable message; the database stopped and started
// and the broker restarted mid-stream; two instances on one queue, one killed with SIGKILL in
// the middle of its batches; SIGTERM. Nothing lost, nothing stored twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "factory/cfx/cfx_messages.h"
#include "factory/fleet_store/fleet_store.h"
#include "platform/gzip/gzip.h"
#include "tests/broker/broker_support.h"
#include "tests/database/database_support.h"
#include "tests/factory/fleet_service/cfx_sender.h"
#include "tests/factory/fleet_store/fleet_rows.h"
#include "tests/temp_folder.h"

// Passed to posix_spawn below so that the child starts with the test process's own environment.
// posix_spawn takes the environment as an argument and does not inherit it.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// lorn-fleet as a child process, its standard error in a file.
class Fleet {
 public:
  // Puts the executable first as argv[0]. argv holds pointers into arguments, which lives until
  // the constructor returns and so outlasts the spawn. In the child, standard error is appended to
  // the log file (created if absent) and standard output is discarded. A failed spawn leaves pid_
  // at -1, so Running() is false and the destructor does nothing.
  Fleet(const std::filesystem::path& log, std::vector<std::string> arguments) : log_(log) {
    arguments.insert(arguments.begin(), LORN_FLEET);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    // posix_spawn reports failure through its return value, not errno. Any non-zero result marks
    // the child as never started.
    if (posix_spawn(&pid_, LORN_FLEET, &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  // Kills and reaps a child that is still known, so a test stopped by a failed assertion leaves no
  // process reading the queue. After a successful Wait, pid_ is -1 and nothing is sent.
  ~Fleet() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Running() const { return pid_ > 0; }
  // Only sends the signal. Call Wait to learn how the child ended.
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The exit status once it has ended, -1 when it has not within the limit.
  int Wait(std::chrono::seconds limit = 30s) {
    int status = -1;
    // Polls waitpid without blocking until the child is reaped or the limit passes. WaitUntil's
    // result tells which of the two happened.
    const bool ended = broker::WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) return -1;
    pid_ = -1;
    // pid_ is reset first so the destructor never signals a reaped child. A death by signal reads
    // as 128 plus its number, as shells report it: SIGKILL, which is 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Reads the whole file afresh on each call, so repeated Says calls see lines the child has
  // written since the last one.
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Says(const std::string& words) const { return Log().find(words) != std::string::npos; }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

// The messages of cycles first… of three ovens as this program publishes them: cycle i always the
// same messages.
std::vector<WireMessage> Cycles(int first, int count, bool gzip) {
  std::vector<WireMessage> wire;
  // Each i yields the same bytes on every call, so sending a range twice makes exact duplicates.
  // For i = 125 the oven is lorn.line2 (125 % 3 = 2) and the stamp is 2026.01.01 00.02.05-00125
  // (125 / 60 % 60 = 2, 125 % 60 = 5).
  for (int i = first; i < first + count; ++i) {
    const CfxEndpoint oven{"lorn.line" + std::to_string(i % 3), 300};
    CycleFacts f;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "2026.01.01 00.%02d.%02d-%05d", i / 60 % 60, i % 60, i);
    f.start.stamp = stamp;
    // Start times grow by 1/1440 per cycle, so a later i always starts later. The end is always
    // 0.004 after the start.
    f.start.startDateTime = 46023 + i / 1440.0;
    f.endDateTime = f.start.startDateTime + 0.004;
    f.start.recipe = "standard Ta=150 ta=60 Tp=217 tp=30 To=50";
    // Verdicts vary with i: a multiple of 7 fails, and the window fails when i % 120 is 101 to
    // 119. pwi is i % 120, so it runs from 0 to 119.
    f.verdict = i % 7 ? Verdict::Pass : Verdict::Fail;
    f.channel = "Tr";
    f.metrics = ChannelMetrics{240 + i % 10, 200.0 + i % 30, 55.0, 70.0, std::nullopt, 1.5, 2.5};
    f.product = "P-1";
    f.lot = "L-" + std::to_string(i / 10);
    f.start.barcodes = {"B" + std::to_string(i)};
    f.processWindow = "W";
    f.windowVerdict = i % 120 > 100 ? Verdict::Fail : Verdict::Pass;
    f.pwi = i % 120;
    OperatorShift operators;
    // Every message of the cycle is gzipped when asked. Even cycles go as Data sections and odd
    // ones as AMQP values, so each call mixes both forms. The tests count three stored messages
    // per cycle, so 100 cycles make 300.
    for (const CfxMessage& m : CycleMessages(oven, f, operators))
      wire.push_back({gzip ? *GzipCompress(m.json) : m.json, gzip, i % 2 == 0});
  }
  return wire;
}

// Each test gets a fresh database, a queue name of its own and a temporary folder for the service
// logs. Tests share only the broker and the database server.
class FleetServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(broker::Folder().empty()) << "the broker fixture did not run";
    ASSERT_FALSE(database::Folder().empty()) << "the database fixture did not run";
    // An empty name means no database could be made, and the assertion below stops the test there.
    name_ = database::Fresh("service");
    ASSERT_FALSE(name_.empty());
    db_ = database::Conninfo(name_);
    queue_ = broker::UniqueName("fleet");
    folder_ = MakeTempFolder("fleet-service-");
  }
  // The test's Fleet objects are locals of the test body. They are destroyed, which kills and
  // reaps their children, before this removes their logs.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Waits up to a minute for the service to log that it reads the queue, so messages sent
  // afterwards meet a reader. It uses EXPECT rather than ASSERT because this function returns a
  // value. On a timeout the test goes on with the child and fails later, showing its log.
  std::unique_ptr<Fleet> Start(const std::string& logName, int batch = 100) {
    auto fleet = std::make_unique<Fleet>(folder_ / logName, std::vector<std::string>{
        "--broker", broker::Url(), "--address", "/queue/" + queue_, "--database", db_, "--batch", std::to_string(batch)});
    EXPECT_TRUE(broker::WaitUntil([&] { return fleet->Says("reading /queue/" + queue_); }, 60s)) << fleet->Log();
    return fleet;
  }
  // Goes to the same "/queue/" address that the services are started on.
  bool Send(const std::vector<WireMessage>& wire) { return SendCfx(broker::Url(), "/queue/" + queue_, wire); }
  // The count's text is read as a number. A query that returns no number reads as 0.
  int Count(const std::string& table) { return std::atoi(database::Query(db_, "SELECT count(*) FROM " + table).c_str()); }
  // Every message stored and the queue empty (all accepted), within the limit.
  bool AllStored(int messages, std::chrono::seconds limit = 120s) {
    // Both halves are needed. The service accepts a message only after storing it, so the full
    // count together with an empty queue means nothing is still in flight. Duplicates never raise
    // the count, as the resent cycles in the two-instance test show.
    return broker::WaitUntil([&] { return Count("messages") == messages && broker::QueueLength(queue_) == 0; }, limit);
  }

  std::string name_, db_, queue_;
  std::filesystem::path folder_;
};

// The eleven SDK lines are sent last first, each twice: a gzipped Data section, then a plain AMQP
// value. That makes 22 bodies, plus one unreadable body and one array. Exactly 11 messages must be
// stored and one quarantined.
TEST_F(FleetServiceTest, EveryFormStoredOnceInAnyOrderAndAnUnreadableOneSetAside) {
  std::vector<std::string> sdk;
  std::ifstream in(LORN_SDK_EXAMPLE_OVEN);
  for (std::string line; std::getline(in, line);) sdk.push_back(line);
  ASSERT_EQ(sdk.size(), 11u);
  std::vector<WireMessage> wire;
  // i-- > 0 starts at 10 and ends at 0, visiting each index once from the end.
  for (std::size_t i = sdk.size(); i-- > 0;) {  // last first, each twice, in alternating forms
    wire.push_back({*GzipCompress(sdk[i]), true, true});
    wire.push_back({sdk[i], false, false});
  }
  // Placed sixth, among readable messages, so the service must set it aside and go on with the
  // rest.
  wire.insert(wire.begin() + 5, WireMessage{"\x01\x02 no CFX here", false, true});
  // Both envelopes were already sent, so this body adds only duplicates.
  wire.push_back({"[" + sdk[4] + "," + sdk[6] + "]", false, true});  // an array of envelopes, again
  auto fleet = Start("fleet.log");
  ASSERT_TRUE(Send(wire));
  ASSERT_TRUE(AllStored(11)) << fleet->Log();
  // Polled on its own, since AllStored looks only at the messages table and the queue.
  ASSERT_TRUE(broker::WaitUntil([&] { return Count("quarantine") == 1; }, 30s));
  EXPECT_EQ(database::Query(db_, "SELECT reason FROM quarantine"), "not JSON: illegal value at byte 1");
  EXPECT_TRUE(fleet->Says("quarantined a message: not JSON"));

  // The same rows as the SDK oven's messages stored in order, straight into a database.
  const std::string direct = database::Conninfo(database::Fresh("direct"));
  // The received time here differs from the service's, but FleetRows leaves the times of storing
  // out of the comparison.
  std::vector<IncomingMessage> inOrder;
  for (const std::string& body : sdk) inOrder.push_back({"", body, ReadFleetMessages(body, "", QDateTime::currentDateTimeUtc())});
  ASSERT_FALSE(FleetStore(direct).Store(inOrder).error);
  EXPECT_EQ(FleetRows(db_), FleetRows(direct));

  // SIGTERM must end the service with exit code 0 and its closing log line.
  fleet->Signal(SIGTERM);
  EXPECT_EQ(fleet->Wait(), 0);
  EXPECT_TRUE(fleet->Says("lorn-fleet: stopped\n")) << fleet->Log();
}

TEST_F(FleetServiceTest, NothingLostNorTwiceWhileTheDatabaseStopsAndTheBrokerRestarts) {
  auto fleet = Start("fleet.log", 50);
  ASSERT_TRUE(Send(Cycles(0, 100, false)));
  ASSERT_TRUE(AllStored(300)) << fleet->Log();

  // With the database halted, 100 gzipped cycles arrive. The service must report the outage and
  // keep them in the queue rather than accept them.
  ASSERT_TRUE(database::Server("halt"));
  ASSERT_TRUE(Send(Cycles(100, 100, true)));
  ASSERT_TRUE(broker::WaitUntil([&] { return fleet->Says("database unavailable"); }, 60s)) << fleet->Log();
  EXPECT_GT(broker::QueueLength(queue_), 0);  // nothing accepted that is not stored
  ASSERT_TRUE(database::Server("resume"));
  // All 600 can only arrive after the database resumes, and the log must say so.
  ASSERT_TRUE(AllStored(600)) << fleet->Log();
  EXPECT_TRUE(fleet->Says("database back"));

  // With the broker halted, the service must name the broker's URL as unavailable. Sending waits
  // until the broker resumes, since SendCfx needs it.
  ASSERT_TRUE(broker::Node("halt"));
  ASSERT_TRUE(broker::WaitUntil([&] { return fleet->Says("broker " + broker::Url() + " unavailable"); }, 60s)) << fleet->Log();
  ASSERT_TRUE(broker::Node("resume"));
  ASSERT_TRUE(Send(Cycles(200, 50, false)));
  // 750 messages are 250 cycles of three. Each cycle has one barcode and so one board row.
  ASSERT_TRUE(AllStored(750)) << fleet->Log();
  EXPECT_EQ(Count("cycles"), 250);
  EXPECT_EQ(Count("boards"), 250);
  EXPECT_EQ(Count("quarantine"), 0);
  // Every cycle row has its start, processing and completion times, so each cycle's three messages
  // all reached the same row.
  EXPECT_EQ(database::Query(db_, "SELECT count(*) FROM cycles WHERE started_at IS NULL OR processed_at IS NULL OR completed_at IS NULL"), "0");
  fleet->Signal(SIGTERM);
  EXPECT_EQ(fleet->Wait(), 0);
}

// 600 cycles, 1800 messages, wait in the queue before either instance starts, so the two split
// them. Once 300 are stored the first is killed mid-batch. Whatever it had taken but not accepted
// must be stored by the others, once.
TEST_F(FleetServiceTest, TwoInstancesOneKilledMidBatchStoreEachCycleOnce) {
  ASSERT_TRUE(Send(Cycles(0, 10, false)));  // declares the queue and fills it before anyone reads
  ASSERT_TRUE(Send(Cycles(10, 590, true)));
  auto first = Start("first.log", 200);
  auto second = Start("second.log", 200);
  ASSERT_TRUE(broker::WaitUntil([&] { return Count("messages") >= 300; }, 120s));
  first->Signal(SIGKILL);
  // Killed by SIGKILL, which is 9, so Wait reports 137.
  EXPECT_EQ(first->Wait(), 128 + SIGKILL);
  ASSERT_TRUE(Send(Cycles(0, 100, false)));  // a backfill sending again what is already stored
  auto again = Start("again.log", 200);
  // The 300 resent messages are duplicates, so the count must stay at 1800 while the queue drains.
  // On failure, the logs of both readers are shown.
  ASSERT_TRUE(AllStored(1800)) << second->Log() << again->Log();
  EXPECT_EQ(Count("cycles"), 600);
  EXPECT_EQ(database::Query(db_, "SELECT count(*) FROM cycles WHERE started_at IS NULL OR processed_at IS NULL OR completed_at IS NULL"), "0");
  // Only the two still running are stopped; Wait already reaped the killed one.
  for (Fleet* f : {second.get(), again.get()}) {
    f->Signal(SIGTERM);
    EXPECT_EQ(f->Wait(), 0) << f->Log();
    EXPECT_FALSE(f->Says("quarantined")) << f->Log();
  }
}

// Open makes the current schema, and then its version is set to 99. The service is spawned
// directly rather than through Start, since it must exit before it reads the queue: with code 2
// and the reason in its log.
TEST_F(FleetServiceTest, ANewerSchemaStopsTheServiceWithItsReason) {
  FleetStore store(db_);
  ASSERT_FALSE(store.Open());
  ASSERT_TRUE(database::Run(name_, "UPDATE fleet_schema SET version = 99"));
  Fleet fleet(folder_ / "fleet.log", {"--broker", broker::Url(), "--address", "/queue/" + queue_, "--database", db_});
  EXPECT_EQ(fleet.Wait(), 2);
  EXPECT_TRUE(fleet.Says("version 99, newer than this program's")) << fleet.Log();
}

}  // namespace
