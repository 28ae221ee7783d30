// lorn-sim as a program: its byte stream in a file, and its pseudo-terminal behind ports/COM<n>.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"
#include "tests/tools/sim_decode.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Runs lorn-sim with its stderr on a pipe; the process is killed if a test leaves it running.
class SimProcess {
 public:
  // Spawns the simulator with the pipe's write end as its stderr. Both pipe ends are
  // close-on-exec, and dup2 clears that flag only on the child's stderr copy, so the child keeps
  // no other pipe descriptor.
  explicit SimProcess(std::vector<std::string> args) {
    int pipeFds[2];
    EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // The program path becomes argv[0]; the given arguments follow it.
    args.insert(args.begin(), LORN_SIM_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&pid_, LORN_SIM_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    stderr_ = pipeFds[0];
  }
  ~SimProcess() {
    // pid_ is -1 once Wait has reaped the child, so only a still-running child is killed and
    // reaped here.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(stderr_);
  }

  // The next line on stderr, waiting at most `timeout`.
  std::string NextLine(std::chrono::milliseconds timeout) {
    // Polls in 50 ms slices so the deadline is checked even when nothing arrives. Returns without
    // the newline, or returns whatever was read when end of file, a read error or the deadline
    // comes first.
    std::string line;
    const auto deadline = Clock::now() + timeout;
    char c = 0;
    while (Clock::now() < deadline) {
      pollfd p{stderr_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      if (::read(stderr_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  // The exit status, waiting at most `timeout`; -1 when it has not ended by then.
  int Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    do {
      // WNOHANG lets the loop keep draining stderr. A child killed by a signal reports 128 plus
      // its number, so SIGKILL (9) gives 137.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      // Draining between checks keeps a child that writes a lot from blocking on a full pipe and
      // never exiting.
      DrainStderr(10);
    } while (Clock::now() < deadline);
    return -1;
  }

  pid_t Pid() const { return pid_; }

 private:
  // Reads away what the simulator printed (so it never blocks on a full pipe), waiting at most
  // `ms` for something to arrive.
  void DrainStderr(int ms) {
    pollfd p{stderr_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return;
    char buffer[4096];
    // At end of file poll reports readable at once, so this pause keeps Wait from spinning.
    if (::read(stderr_, buffer, sizeof buffer) <= 0) ::poll(nullptr, 0, ms);  // at end of file: just pause
  }

  pid_t pid_ = -1;
  int stderr_ = -1;
};

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The program's file output, with and without damage, must decode to exactly the hand-offs that an
// in-process SimStream plans for the same seed, cycle count and idle time. The rotation mirrors
// "--profile all".
TEST(LornSim, OutputFileDecodesToTheModelsPackets) {
  for (bool damage : {false, true}) {
    TempDir dir;
    const fs::path out = dir.path / "stream.bin";
    std::vector<std::string> args{"--output", out.string(), "--cycles", "2", "--idle-seconds", "12", "--interval-ms", "0",
                                  "--profile", "all", "--seed", "5"};
    if (damage) args.push_back("--damage");
    SimProcess sim(args);
    ASSERT_EQ(sim.Wait(std::chrono::seconds(60)), 0);

    SimConfig config;
    config.rotation = {{StandardProfile()}, {AcceleratedProfile()}, {DryingProfile()}};
    config.cycles = 2;
    config.idleSeconds = 12;
    config.damage = damage;
    config.seed = 5;
    const std::vector<SimChunk> intended = WholeStream(config);
    const std::vector<HandedPacket> decoded = DecodeSerial(ReadFile(out));
    EXPECT_EQ(decoded, ExpectedCalls(intended)) << "damage " << damage;
    // Requiring more than 600 hand-offs guards against both sides being empty or cut short, which
    // would also compare equal.
    EXPECT_GT(decoded.size(), 600u);
  }
}

// The --set, --oven and --board options must act as the matching SimConfig fields do.
TEST(LornSim, RunsTheParametersGivenOnAnOvenAndBoardOfItsOwn) {
  TempDir dir;
  const fs::path out = dir.path / "stream.bin";
  SimProcess sim({"--output", out.string(), "--cycles", "1", "--idle-seconds", "3", "--interval-ms", "0", "--seed", "4",
                  "--set", "Ta=160,tп=45,Tp=250", "--oven", "weak", "--board", "bga"});
  ASSERT_EQ(sim.Wait(std::chrono::seconds(60)), 0);
  SimConfig config;
  config.rotation[0].profile.fluxTemp = 160;
  config.rotation[0].profile.meltHoldSec = 45;
  config.rotation[0].profile.meltTemp = 250;
  config.plant = PlantPhysics{"weak/bga", *OvenPreset("weak"), *BoardPreset("bga")};
  config.cycles = 1;
  config.idleSeconds = 3;
  config.seed = 4;
  EXPECT_EQ(DecodeSerial(ReadFile(out)), ExpectedCalls(WholeStream(config)));
  // Te is the probe on the heavy board: far behind the chamber Ti while the oven heats.
  SimStream stream(config);
  int widest = 0;
  for (auto chunks = stream.NextStep(); !chunks.empty(); chunks = stream.NextStep())
    if (stream.Model().InCycle()) {
      const auto& payload = chunks.back().packet->payload;  // Tr, Ti, Te little-endian
      // Takes payload bytes 2–3 as Ti and 4–5 as Te, low byte first. For example Ti 200 and Te 160
      // give a gap of 40.
      widest = std::max(widest, (payload[2] + 256 * payload[3]) - (payload[4] + 256 * payload[5]));
    }
  EXPECT_GT(widest, 30);
}

// Every bad option list must end the program with status 2; args[0] identifies the case in a
// failure message.
TEST(LornSim, RefusesBadOptions) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--port", "0"}, {"--profile", "fast"},
                                        {"--output", "-"}, {"--interval-ms"}, {"--step-ms", "0"},
                                        {"--peak-drift", "11"}, {"--peak-drift", "0.5x"},
                                        {"--set", "Tс=100"}, {"--set", "Ta=x"}, {"--oven", "kiln"}, {"--board", "plank"}}) {
    SimProcess sim(args);
    EXPECT_EQ(sim.Wait(std::chrono::seconds(10)), 2) << args[0];
  }
}

TEST(LornSim, StreamsIntoALinkedPseudoTerminalFromItsStartOnceOpenedUntilTerminated) {
  TempDir dir;
  std::vector<std::string> args{"--app-dir", dir.path.string(), "--port", "9", "--interval-ms", "10", "--idle-seconds", "3"};
  SimProcess sim(args);
  // The first stderr line names the port and the slave device that its link points to.
  const std::string where = sim.NextLine(std::chrono::seconds(10));
  const fs::path link = dir.path / "ports" / "COM9";
  // rfind at position 0 checks for a prefix.
  ASSERT_EQ(where.rfind("COM9 -> /dev/pts/", 0), 0u) << where;
  const std::string slave = where.substr(std::string("COM9 -> ").size());
  ASSERT_EQ(fs::read_symlink(link).string(), slave);
  EXPECT_EQ(sim.NextLine(std::chrono::seconds(10)), "waiting for a program to open " + link.string());

  // A second simulator on the same port leaves the first one's link alone.
  SimProcess second(args);
  EXPECT_NE(second.NextLine(std::chrono::seconds(10)).find("served by another simulator"), std::string::npos);
  EXPECT_EQ(second.Wait(std::chrono::seconds(10)), 1);
  EXPECT_EQ(fs::read_symlink(link).string(), slave);

  // Long enough for the 3 idle seconds and part of a cycle at 10 ms a second, had the stream run.
  ::poll(nullptr, 0, 300);
  // O_NONBLOCK keeps read from blocking; poll does the waiting below.
  const int port = ::open(link.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(port, 0);
  SimConfig config;
  config.idleSeconds = 3;
  SimStream model(config);
  std::vector<HandedPacket> expected;
  // Whole steps are added at a time, so the list can end with slightly more than 40 hand-offs.
  while (expected.size() < 40) {
    const std::vector<HandedPacket> step = ExpectedCalls(model.NextStep());
    expected.insert(expected.end(), step.begin(), step.end());
  }
  RecordingHandoff handoff;
  auto decoder = std::make_unique<FrameDecoder>(handoff);
  handoff.Attach(*decoder);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (handoff.calls.size() < expected.size() && Clock::now() < deadline) {
    pollfd p{port, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    std::uint8_t buffer[256];
    const ssize_t n = ::read(port, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) decoder->ParseByte(buffer[i]);
  }
  ::close(port);
  ASSERT_GE(handoff.calls.size(), expected.size());
  // The stream keeps running, so hand-offs beyond the expected ones are dropped before comparing.
  handoff.calls.resize(expected.size());
  EXPECT_EQ(handoff.calls, expected);

  ::kill(sim.Pid(), SIGTERM);
  EXPECT_EQ(sim.Wait(std::chrono::seconds(10)), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

}  // namespace
