// The AMQP link against a real RabbitMQ (the test run's private broker): order, exactly-once by
// UniqueID, broker restarts, a killed sender, refusals and an address where nothing listens.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <set>

#include "factory/cfx/cfx_messages.h"
#include "factory/amqp_link/amqp_link.h"
#include "tests/broker/broker_support.h"
#include "tests/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// The retry timing given to every link in these tests; both intervals are under a second.
constexpr RetryTiming FastRetry{100ms, 500ms};

// Each test gets its own temporary folder, an outbox in it limited to 1 << 20 bytes, and a queue
// name from broker::UniqueName, so messages left over by one test never reach another. An ASSERT
// failing in SetUp stops the test before its body runs.
class AmqpLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(broker::Folder().empty()) << "the broker fixture did not run";
    folder_ = MakeTempFolder("amqp-link-");
    outbox_ = std::make_shared<Outbox>(folder_ / "outbox", 1 << 20);
    queue_ = broker::UniqueName("link");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Addresses the test's own queue with an empty user and password; the refusal tests change these
  // fields on a copy.
  BrokerSettings Settings() const { return {broker::Url(), "/queue/" + queue_, "", ""}; }

  // Adds `count` messages and returns their UniqueIDs in order.
  std::vector<std::string> AddMessages(int count, int first = 0) {
    // Stamp, time and barcode all depend on i, so batches started at different first values have
    // different UniqueIDs; AddMessages(2, 20) builds messages 20 and 21.
    std::vector<std::string> ids;
    const CfxEndpoint endpoint{"lorn.test", 300};
    for (int i = first; i < first + count; ++i) {
      const CfxMessage m = WorkStartedMessage(endpoint, CycleStartFacts{"2026.01.01 00.00." + std::to_string(i), 46000.0 + i, "", {"B" + std::to_string(i)}, ""});
      EXPECT_TRUE(outbox_->Add(OutboxKind::Cycle, m.json));
      ids.push_back(m.uniqueId);
    }
    return ids;
  }

  // True once the link reports nothing waiting in the outbox before WaitUntil gives up.
  bool AllSent(FactoryLink& link) {
    return broker::WaitUntil([&] { return link.Status().waiting == 0; });
  }

  // The UniqueIDs the queue holds, in order of first arrival; duplicates counted apart.
  std::vector<std::string> ReceivedIds(int atMost, int* duplicates = nullptr) {
    bool allCfx = false;
    std::vector<std::string> ids;
    std::set<std::string> seen;
    int repeated = 0;
    // Every received envelope is checked as CFX through allCfx. The queue is drained up to atMost
    // messages, so callers ask for more than they expect and an extra delivery shows up.
    for (const broker::Received& r : broker::Consume(queue_, atMost, 3, &allCfx)) {
      const std::string id = r.envelope.value("UniqueID").toString().toStdString();
      // A repeated UniqueID fails to insert, so it is counted in repeated and not appended; ids
      // therefore keeps the order of first arrival.
      if (seen.insert(id).second) ids.push_back(id);
      else ++repeated;
    }
    EXPECT_TRUE(allCfx);
    if (duplicates) *duplicates = repeated;
    return ids;
  }

  std::filesystem::path folder_;
  std::shared_ptr<Outbox> outbox_;
  std::string queue_;
};

TEST_F(AmqpLinkTest, DeliversInOrderExactlyOnceWithTheSdkProperties) {
  const std::vector<std::string> ids = AddMessages(20);
  auto link = MakeAmqpLink(outbox_, FastRetry);
  link->Start(Settings());
  ASSERT_TRUE(AllSent(*link));
  EXPECT_EQ(link->Status().phase, LinkPhase::Connected);

  // Asking for 21 means that a stray 21st message would fail the size check.
  const std::vector<broker::Received> received = broker::Consume(queue_, 21, 3);
  ASSERT_EQ(received.size(), 20u);
  for (std::size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i].envelope.value("UniqueID").toString().toStdString(), ids[i]);
    EXPECT_TRUE(received[i].durable);
    EXPECT_EQ(received[i].subject, "lorn.test.CFX.Production.WorkStarted");
    EXPECT_EQ(received[i].properties.value("cfx-topic").toString(), "CFX.Production");
  }
  // More after an idle spell go out on a wake-up.
  const std::vector<std::string> more = AddMessages(2, 20);
  link->Wake();
  ASSERT_TRUE(AllSent(*link));
  EXPECT_EQ(ReceivedIds(3), more);
}

TEST_F(AmqpLinkTest, BrokerStoppedAndStartedAgainLosesNothing) {
  std::vector<std::string> ids = AddMessages(10);
  auto link = MakeAmqpLink(outbox_, FastRetry);
  link->Start(Settings());
  ASSERT_TRUE(AllSent(*link));
  ASSERT_EQ(broker::Ctl("stop_app"), 0);
  // The link has to notice the broker is gone before the new messages are added, so that they wait
  // while no broker runs. The waiting count of exactly 10 then shows the first ten were already
  // removed from the outbox.
  ASSERT_TRUE(broker::WaitUntil([&] { return link->Status().phase != LinkPhase::Connected; }));
  for (const std::string& id : AddMessages(10, 10)) ids.push_back(id);
  link->Wake();
  EXPECT_EQ(link->Status().waiting, 10u);
  ASSERT_EQ(broker::Ctl("start_app"), 0);
  ASSERT_TRUE(AllSent(*link));
  int duplicates = 0;
  EXPECT_EQ(ReceivedIds(40, &duplicates), ids);
  EXPECT_EQ(duplicates, 0);
}

TEST_F(AmqpLinkTest, KilledSenderLeavesTheRestToTheNextRun) {
  const std::vector<std::string> ids = AddMessages(300);
  // The child runs a link until SIGKILL, which gives it no chance to shut down cleanly. The parent
  // watches its progress only through its own outbox_ over the same folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto link = MakeAmqpLink(outbox_, FastRetry);
    link->Start(Settings());
    for (;;) ::pause();
  }
  // Killed as soon as the first messages are out, with the others waiting.
  const bool started = broker::WaitUntil([&] { return outbox_->Waiting().size() < 300; });
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The assertion comes after kill and waitpid, so the child is always killed and reaped even when
  // it never started sending.
  ASSERT_TRUE(started);
  const std::size_t left = outbox_->Waiting().size();
  EXPECT_GT(left, 0u) << "the sender finished before it was killed; nothing was left to prove";

  auto link = MakeAmqpLink(outbox_, FastRetry);
  link->Start(Settings());
  ASSERT_TRUE(AllSent(*link));
  // The one in flight at the kill may come twice (delivered, its acceptance never seen): the same
  // UniqueID, which is what a CFX consumer drops duplicates by.
  int duplicates = 0;
  // Asking for 310 lets messages beyond the 300 show up as duplicates, not as silently unread
  // ones.
  EXPECT_EQ(ReceivedIds(310, &duplicates), ids);
  EXPECT_LE(duplicates, 1);
}

// A user made only for this test, with full permissions on the "/" virtual host, so the refusal
// comes from the password alone.
TEST_F(AmqpLinkTest, WrongPasswordIsRefusedAndKeepsEverythingUntilCorrected) {
  const std::string user = broker::UniqueName("oven");
  ASSERT_EQ(broker::Ctl("add_user " + user + " right-password"), 0);
  ASSERT_EQ(broker::Ctl("set_permissions -p / " + user + " '.*' '.*' '.*'"), 0);
  const std::vector<std::string> ids = AddMessages(5);

  auto link = MakeAmqpLink(outbox_, FastRetry);
  BrokerSettings settings = Settings();
  settings.user = user;
  settings.password = "wrong-password";
  link->Start(settings);
  ASSERT_TRUE(broker::WaitUntil([&] { return link->Status().phase == LinkPhase::Refused; }));
  const FactoryLinkStatus refused = link->Status();
  EXPECT_NE(refused.reason.find("unauthorized"), std::string::npos) << refused.reason;
  // The refusal reason must not contain the password that was given.
  EXPECT_EQ(refused.reason.find("wrong-password"), std::string::npos);
  EXPECT_EQ(refused.waiting, 5u);

  settings.password = "right-password";
  // Start is called again on the same link with the corrected settings; all five messages are kept
  // through the refusal.
  link->Start(settings);
  ASSERT_TRUE(AllSent(*link));
  EXPECT_EQ(ReceivedIds(6), ids);
  // The user is removed only when every assertion before this passed.
  broker::Ctl("delete_user " + user);
}

// The exchange name is unique, so it never exists; the broker's "not-found" reason has to reach
// Status, and both messages stay in the outbox.
TEST_F(AmqpLinkTest, AddressTheBrokerDoesNotHaveIsRefusedWithItsReason) {
  AddMessages(2);
  auto link = MakeAmqpLink(outbox_, FastRetry);
  BrokerSettings settings = Settings();
  settings.address = "/exchange/" + broker::UniqueName("missing") + "/oven";
  link->Start(settings);
  ASSERT_TRUE(broker::WaitUntil([&] { return link->Status().phase == LinkPhase::Refused; }));
  EXPECT_NE(link->Status().reason.find("not-found"), std::string::npos) << link->Status().reason;
  EXPECT_EQ(link->Status().waiting, 2u);
}

TEST_F(AmqpLinkTest, NothingListeningKeepsTryingWithoutBlocking) {
  AddMessages(3);
  auto link = MakeAmqpLink(outbox_, FastRetry);
  link->Start({"amqp://127.0.0.1:9", "/queue/" + queue_, "", ""});  // the discard port: nothing there
  // A non-empty reason means at least one connection attempt has failed. The phase is still
  // Connecting rather than Refused, and Stop moves it to Off without dropping the three waiting
  // messages.
  ASSERT_TRUE(broker::WaitUntil([&] { return !link->Status().reason.empty(); }));
  const FactoryLinkStatus status = link->Status();
  EXPECT_EQ(status.phase, LinkPhase::Connecting);
  EXPECT_EQ(status.waiting, 3u);
  link->Stop();
  EXPECT_EQ(link->Status().phase, LinkPhase::Off);
  EXPECT_EQ(link->Status().waiting, 3u);
}

}  // namespace
