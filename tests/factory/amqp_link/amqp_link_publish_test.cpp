// Two messages through the AMQP link to the test run's private RabbitMQ, one plain and one
// gzip-packed, on every platform (the Windows build runs it under Wine against the same broker):
// the broker accepts them, the outbox empties, and amqp_link_publish_check then reads them back
// from the queue as CFX messages, unpacking the second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "factory/cfx/cfx_messages.h"
#include "factory/amqp_link/amqp_link.h"
#include "tests/temp_folder.h"

namespace {

using namespace std::chrono_literals;

std::string BrokerUrl() {
  const char* folder = std::getenv("LORN_TEST_BROKER_DIR");
  if (!folder) return {};
  std::ifstream in(std::filesystem::path(folder) / "port");
  std::string port;
  in >> port;
  return port.empty() ? std::string() : "amqp://127.0.0.1:" + port;
}

TEST(AmqpLinkPublishTest, TheBrokerAcceptsAPlainAndAGzipMessage) {
  const std::string url = BrokerUrl();
  ASSERT_FALSE(url.empty()) << "the broker fixture did not run";
  const std::filesystem::path folder = MakeTempFolder("amqp-publish-");
  auto outbox = std::make_shared<Outbox>(folder / "outbox", 1 << 20);
  for (const bool gzip : {false, true}) {
    SCOPED_TRACE(gzip);
    const CfxMessage m = WorkStartedMessage({"lorn.publish-once", 300}, CycleStartFacts{"2026.01.01 00.00.0" + std::to_string(gzip), 46000, "", {"B1"}, ""});
    ASSERT_TRUE(outbox->Add(OutboxKind::Cycle, m.json));
    auto link = MakeAmqpLink(outbox, {100ms, 500ms});
    link->Start({url, "/queue/" LORN_PUBLISH_QUEUE, "", "", gzip});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (link->Status().waiting != 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    const FactoryLinkStatus status = link->Status();
    link->Stop();
    EXPECT_EQ(status.waiting, 0u) << status.reason;
    EXPECT_EQ(status.phase, LinkPhase::Connected) << status.reason;
    EXPECT_TRUE(outbox->Waiting().empty());
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
