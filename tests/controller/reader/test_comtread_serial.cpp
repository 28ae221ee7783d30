// The serial reader against a real pseudo-terminal, with hand-offs run by the test's event loop.
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/serial_port.h"
#include "tests/controller/reader/frames.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/controller/reader/recording_host.h"

namespace {

constexpr std::uint8_t kRunning = 0x04;
constexpr std::uint8_t kIdle = 0x00;

class SerialReader : public ReaderFixture {
 protected:
  PseudoTerminal pty;
};

TEST_F(SerialReader, BurstOfFramesIsHandedOffInOrder) {
  pty.Write(Joined({StatusFrame(25, kRunning), ProfileFrame(30, 0), StatusFrame(26, kIdle), ProfileFrame(31, 1),
                    StatusFrame(27, kRunning)}));
  StartReader(pty.SlavePath());
  EXPECT_FALSE(link.ReaderStopped);

  ASSERT_TRUE(WaitForEvents(10));
  EXPECT_EQ(host.Events(), (std::vector<std::string>{
                               "status 25@ui", "log@reader", "append 25@ui",  // recorded sample
                               "profile 30 type 0@ui",                        //
                               "status 26@ui", "log@reader",                  // no cycle: no sample
                               "profile 31 type 1@ui",                        //
                               "status 27@ui", "log@reader", "append 27@ui"}));
}

TEST_F(SerialReader, FrameSplitInsideDoubledFFIsDecoded) {
  const std::vector<std::uint8_t> frame = StatusFrame(0x00FF, kRunning);  // FF 01 09 08 FF FF 00 ...
  ASSERT_EQ(frame[4], 0xFF);
  ASSERT_EQ(frame[5], 0xFF);
  StartReader(pty.SlavePath());

  pty.Write({frame.begin(), frame.begin() + 5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return pty.Queued() == 0; }, kDeadlineMs));  // first part read
  pty.Write({frame.begin() + 5, frame.end()});

  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"status 255@ui", "log@reader", "append 255@ui"}));
}

TEST_F(SerialReader, StopWhileIdleEndsReaderAndReleasesPort) {
  StartReader(pty.SlavePath());
  pty.Write(StatusFrame(30, kIdle));
  ASSERT_TRUE(WaitForEvents(2));  // the port is open and the loop turns
  ASSERT_FALSE(ProbeSerialPort(pty.SlavePath()));

  reader->Terminate();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(link.ReaderStopped);
  EXPECT_TRUE(QTest::qWaitFor([&] { return reader.isNull(); }, kDeadlineMs));
  EXPECT_TRUE(ProbeSerialPort(pty.SlavePath()));
}

TEST_F(SerialReader, PortHeldElsewhereIsOpenedOnceFree) {
  link.ReopenInterval = std::chrono::milliseconds(20);
  auto holder = NewSerialPort();
  ASSERT_TRUE(holder->Open(pty.SlavePath()));
  StartReader(pty.SlavePath());

  ASSERT_TRUE(QTest::qWaitFor([&] { return link.Health.PortError == SerialError::Busy; }, kDeadlineMs));
  EXPECT_FALSE(link.Health.PortOpen);
  EXPECT_FALSE(link.Health.WasOpen);
  EXPECT_FALSE(link.ReaderStopped);  // it keeps trying

  holder.reset();
  pty.Write(StatusFrame(44, kIdle));
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_TRUE(link.Health.PortOpen);
  EXPECT_EQ(link.Health.PortError.load(), SerialError::None);
}

TEST_F(SerialReader, HungUpLineIsReadAgainWhenTheDeviceReturnsUnderItsName) {
  // The port is reached through a link, as ports/COM<n> or /dev/serial/by-id/... reach it.
  QTemporaryDir dir;
  const std::filesystem::path name = std::filesystem::path(dir.path().toStdString()) / "COM9";
  std::filesystem::create_symlink(pty.SlavePath(), name);
  link.ReopenInterval = std::chrono::milliseconds(20);
  StartReader(name.string());
  // The adapter is pulled in the middle of a frame: its device goes away.
  const std::vector<std::uint8_t> cut = StatusFrame(72, kRunning);
  pty.Write(Joined({StatusFrame(70, kRunning), {cut.begin(), cut.begin() + 7}}));
  ASSERT_TRUE(WaitForEvents(3));
  ASSERT_TRUE(link.Health.PortOpen);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pty.Queued() == 0; }, kDeadlineMs));
  pty.HangUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !link.Health.PortOpen; }, kDeadlineMs));
  EXPECT_NE(link.Health.PortError.load(), SerialError::None);
  EXPECT_TRUE(link.Health.WasOpen);
  EXPECT_FALSE(link.ReaderStopped);

  PseudoTerminal returned;  // ... and comes back, reached by the same name
  std::filesystem::remove(name);
  std::filesystem::create_symlink(returned.SlavePath(), name);
  // The rest of the frame that was cut off cannot complete it.
  returned.Write(Joined({{cut.begin() + 7, cut.end()}, StatusFrame(71, kRunning)}));
  ASSERT_TRUE(WaitForEvents(6));
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"status 70@ui", "log@reader", "append 70@ui", "status 71@ui",
                                                     "log@reader", "append 71@ui"}));
  EXPECT_TRUE(link.Health.PortOpen);
  EXPECT_EQ(link.Health.PortError.load(), SerialError::None);
  EXPECT_TRUE(QTest::qWaitFor([&] { return link.Health.PacketsHandedOn == 2u; }, kDeadlineMs));
  EXPECT_EQ(link.Health.DamagedFrames.load(), 1u);
}

TEST_F(SerialReader, StopEndsTheRetriesAtOnce) {
  link.ReopenInterval = std::chrono::hours(1);
  StartReader("/dev/lorn-no-such-port");
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.Health.PortError == SerialError::Missing; }, kDeadlineMs));

  reader->Terminate();
  ASSERT_TRUE(WaitForEnd());  // long before the next attempt would be due
  EXPECT_TRUE(link.ReaderStopped);
}

TEST_F(SerialReader, DamagedFramesOfTheSessionAreCounted) {
  std::vector<std::uint8_t> badSum = StatusFrame(80, kIdle);
  badSum.back() ^= 0x01;
  const std::vector<std::uint8_t> cut = StatusFrame(81, kIdle);
  pty.Write(Joined({badSum, {cut.begin(), cut.begin() + 6}, {0x00, 0x13}, StatusFrame(82, kIdle)}));
  StartReader(pty.SlavePath());

  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"status 82@ui", "log@reader"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.Health.PacketsHandedOn == 1u; }, kDeadlineMs));
  EXPECT_EQ(link.Health.DamagedFrames.load(), 2u);  // the wrong checksum and the frame cut off
}

TEST_F(SerialReader, NothingIsHandedOffWhileHandlerBlocks) {
  const std::vector<std::uint8_t> waiting = Joined({StatusFrame(41, kRunning), ProfileFrame(30, 2)});
  host.onStatus = [&](std::uint16_t tr) {
    if (tr != 40) return;
    // A handler that runs a nested event loop while the reader waits for it. Data arriving
    // meanwhile stays in the line's input queue, unread.
    pty.Write(waiting);
    const std::size_t before = host.Count();
    QTest::qWait(100);
    EXPECT_EQ(host.Count(), before);
    EXPECT_EQ(pty.Queued(), static_cast<int>(waiting.size()));
  };
  pty.Write(StatusFrame(40, kRunning));
  StartReader(pty.SlavePath());

  ASSERT_TRUE(WaitForEvents(7));
  EXPECT_EQ(host.Events(),
            (std::vector<std::string>{"status 40@ui", "log@reader", "append 40@ui", "status 41@ui", "log@reader",
                                      "append 41@ui", "profile 30 type 2@ui"}));
}

TEST_F(SerialReader, StopAndWaitReleasesReaderBlockedInHandOff) {
  pty.Write(Joined({StatusFrame(50, kRunning), StatusFrame(51, kRunning)}));
  StartReader(pty.SlavePath());

  // The window is busy in its close handler and runs no events, while the reader reads both frames
  // and blocks in the first status hand-off, waiting for this thread. A plain wait() would never
  // return here.
  const QDeadlineTimer deadline(kDeadlineMs);
  while (pty.Queued() != 0 && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(pty.Queued(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the rest of the handler's work
  EXPECT_TRUE(StopReaderAndWait(reader));
  EXPECT_TRUE(reader.isNull() || reader->isFinished());
  EXPECT_TRUE(link.ReaderStopped);
  // The hand-off that was waiting is dropped: nothing reaches the window after the stop request.
  EXPECT_EQ(host.Events(), std::vector<std::string>{});
}

TEST_F(SerialReader, StopRequestedInsideHandOffEndsReaderWithoutFurtherCalls) {
  bool stopped = true;
  host.onStatus = [&](std::uint16_t) { stopped = StopReaderAndWait(reader); };
  pty.Write(Joined({StatusFrame(60, kRunning), StatusFrame(61, kRunning)}));
  StartReader(pty.SlavePath());

  ASSERT_TRUE(WaitForEnd());
  EXPECT_FALSE(stopped);  // it could not wait for a reader that waits for it
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"status 60@ui"}));
  EXPECT_TRUE(link.ReaderStopped);
}

}  // namespace
