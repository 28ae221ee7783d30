// The outbox on real files: order kept across runs, no half-written message ever listed, the
// bound kept by dropping heartbeats first, and a refusal when nothing can be written.
#include <gtest/gtest.h>

#include <fstream>

#include "factory/outbox/outbox.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class OutboxTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder("outbox-"); }
  void TearDown() override { fs::remove_all(folder_); }

  static std::vector<std::string> Bodies(Outbox& outbox) {
    std::vector<std::string> bodies;
    while (std::optional<OutboxMessage> m = outbox.Oldest()) {
      bodies.push_back(m->bytes);
      EXPECT_TRUE(outbox.Remove(m->entry));
    }
    return bodies;
  }

  fs::path folder_;
};

// The body of the i-th notice of the test that adds eleven.
std::string NoticeBody(int i) {
  std::string body = "c";
  body += std::to_string(i);
  return body;
}

TEST_F(OutboxTest, OrderHoldsAcrossRunsAndOnlyWholeMessagesAreListed) {
  {
    Outbox first(folder_ / "out", 1 << 20);
    ASSERT_TRUE(first.Add(OutboxKind::Cycle, "a"));
    ASSERT_TRUE(first.Add(OutboxKind::Heartbeat, "b"));
  }
  // What a crash leaves: a temporary file half-written, and a stranger's file.
  std::ofstream(folder_ / "out" / "00000000000000000009.cycle.json.tmp77-0") << "half";
  std::ofstream(folder_ / "out" / "notes.txt") << "x";
  Outbox second(folder_ / "out", 1 << 20);
  EXPECT_EQ(second.Waiting().size(), 2u);
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(second.Add(OutboxKind::Notice, NoticeBody(i)));
  EXPECT_FALSE(fs::exists(folder_ / "out" / "00000000000000000009.cycle.json.tmp77-0"));
  const std::vector<OutboxEntry> waiting = second.Waiting();
  ASSERT_EQ(waiting.size(), 13u);
  EXPECT_EQ(waiting[0].name, "00000000000000000000.cycle.json");
  EXPECT_EQ(waiting[1].kind, OutboxKind::Heartbeat);
  EXPECT_EQ(waiting[12].name, "00000000000000000012.notice.json");  // past ten: still in order

  std::vector<std::string> expected{"a", "b"};
  for (int i = 0; i < 11; ++i) expected.push_back(NoticeBody(i));
  EXPECT_EQ(Bodies(second), expected);
  EXPECT_TRUE(fs::exists(folder_ / "out" / "notes.txt"));
}

TEST_F(OutboxTest, BoundDropsOldestHeartbeatsThenNoticesThenCycles) {
  Outbox outbox(folder_, 40);  // room for four messages of ten bytes
  ASSERT_TRUE(outbox.Add(OutboxKind::Cycle, "cycle----1"));
  ASSERT_TRUE(outbox.Add(OutboxKind::Heartbeat, "beat-----1"));
  ASSERT_TRUE(outbox.Add(OutboxKind::Notice, "notice---1"));
  ASSERT_TRUE(outbox.Add(OutboxKind::Heartbeat, "beat-----2"));
  ASSERT_TRUE(outbox.Add(OutboxKind::Cycle, "cycle----2"));   // drops beat 1
  ASSERT_TRUE(outbox.Add(OutboxKind::Cycle, "cycle----3"));   // drops beat 2
  ASSERT_TRUE(outbox.Add(OutboxKind::Cycle, "cycle----4"));   // drops the notice
  EXPECT_EQ(outbox.Dropped(), 3);
  ASSERT_TRUE(outbox.Add(OutboxKind::Heartbeat, "beat-----3"));  // only cycles left: the oldest goes
  EXPECT_EQ(outbox.Dropped(), 4);
  EXPECT_EQ(Bodies(outbox), (std::vector<std::string>{"cycle----2", "cycle----3", "cycle----4", "beat-----3"}));
}

TEST_F(OutboxTest, NothingWrittenIsRefused) {
  std::ofstream(folder_ / "file") << "x";
  Outbox outbox(folder_ / "file" / "out", 1 << 20);  // a folder under a file cannot be made
  EXPECT_FALSE(outbox.Add(OutboxKind::Cycle, "m"));
  EXPECT_FALSE(outbox.Oldest());
  EXPECT_TRUE(outbox.Waiting().empty());
}

TEST_F(OutboxTest, SetAsideMovesAFileOutOfLine) {
  Outbox outbox(folder_, 1 << 20);
  ASSERT_TRUE(outbox.Add(OutboxKind::Cycle, "garbage"));
  ASSERT_TRUE(outbox.Add(OutboxKind::Cycle, "next"));
  outbox.SetAside(outbox.Oldest()->entry);
  EXPECT_EQ(outbox.Oldest()->bytes, "next");
  EXPECT_TRUE(fs::exists(folder_ / "00000000000000000000.cycle.json.bad"));
}

}  // namespace
