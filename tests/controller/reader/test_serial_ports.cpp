// COM numbers to devices, and the probe that lists them, against real pseudo-terminals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/com_ports.h"
#include "platform/core/serial_port.h"
#include "tests/support/pseudo_terminal.h"

namespace fs = std::filesystem;

namespace {

class TempAppDir {
 public:
  TempAppDir() {
    // mkdtemp fills in the six X characters in place, so the template has to be a writable array
    // and not a string literal; the folder it returns is new for each fixture, so the links of one
    // test never reach another.
    char name[] = "/tmp/com_ports_XXXXXX";
    path_ = mkdtemp(name);
    fs::create_directory(path_ / "ports");
  }
  // The destructor removes the whole folder, links included, when the test's fixture goes out of
  // scope.
  ~TempAppDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }
  // Creates ports/COM<number> as a symbolic link to target without checking that the target
  // exists, so dangling links can be made on purpose; returns the link's own path.
  fs::path Link(int number, const fs::path& target) const {
    const fs::path link = path_ / "ports" / ("COM" + std::to_string(number));
    fs::create_symlink(target, link);
    return link;
  }

 private:
  fs::path path_;
};

}  // namespace

// The cases trace three blocks of 32 numbers: COM1..32 give ttyS(n-1), COM33..64 give ttyUSB(n-33)
// and COM65..96 give ttyACM(n-65); for example COM64 gives 64-33 = ttyUSB31. Anything outside
// 1..96 without a link gives "".
TEST(ComDevicePath, NumbersWithoutLinkMapToSystemDevices) {
  const TempAppDir app;
  const std::pair<int, std::string> cases[] = {
      {1, "/dev/ttyS0"},    {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
      {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {97, ""},             {255, ""},
      {0, ""},              {256, ""},             {-3, ""}};
  for (const auto& [number, device] : cases) EXPECT_EQ(ComDevicePath(app.Path(), number), device) << "COM" << number;
}

// The result is the link's path, not its target. COM200 has no system device at all and still
// resolves, and COM7's target does not exist.
TEST(ComDevicePath, LinkInPortsFolderWinsEvenWhenDangling) {
  const TempAppDir app;
  const fs::path com5 = app.Link(5, "/dev/null");
  const fs::path com200 = app.Link(200, "/dev/null");
  const fs::path com7 = app.Link(7, app.Path() / "gone");
  EXPECT_EQ(ComDevicePath(app.Path(), 5), com5.string());
  EXPECT_EQ(ComDevicePath(app.Path(), 200), com200.string());
  EXPECT_EQ(ComDevicePath(app.Path(), 7), com7.string());
  EXPECT_EQ(ComDevicePath(app.Path(), 256), "");  // no link can bring a number past 255
}

// ComDeviceName resolves the chain of links to the canonical device, stops at the link itself when
// the chain dangles, and falls back to the system name when there is no link.
TEST(ComDeviceName, FollowsTheLinksToTheDeviceBehindThem) {
  const TempAppDir app;
  PseudoTerminal pty;
  const fs::path byId = app.Path() / "by-id-usb-FTDI-port0";  // as /dev/serial/by-id/... links
  fs::create_symlink(pty.SlavePath(), byId);
  app.Link(3, byId);
  app.Link(7, app.Path() / "gone");
  EXPECT_EQ(ComDeviceName(app.Path(), 3), fs::canonical(pty.SlavePath()).string());
  EXPECT_EQ(ComDeviceName(app.Path(), 7), (app.Path() / "ports" / "COM7").string()) << "dangling: the link";
  EXPECT_EQ(ComDeviceName(app.Path(), 33), "/dev/ttyUSB0");
  EXPECT_EQ(ComDeviceName(app.Path(), 97), "");
}

// Expected {3, 12}. COM150 dangles, so it is never probed, which the loop over probed checks.
// COM40's device is held open by holder, so ProbeSerialPort fails for it. The result is ascending
// even though COM12 was linked before COM3.
TEST(PresentComPorts, ListsOpenablePortsAscendingAndProbesOnlyExistingDevices) {
  const TempAppDir app;
  PseudoTerminal first, second, held;
  app.Link(12, first.SlavePath());
  app.Link(3, second.SlavePath());
  app.Link(150, app.Path() / "gone");
  app.Link(40, held.SlavePath());
  const auto holder = NewSerialPort();
  ASSERT_TRUE(holder->Open(held.SlavePath()));

  std::vector<std::string> probed;
  // Records every device PresentComPorts asks about, so the test can check afterwards that each of
  // them existed.
  const auto probe = [&](const std::string& device) {
    probed.push_back(device);
    // System devices of this machine are left out so that the result does not depend on it.
    return device.starts_with(app.Path().string()) && ProbeSerialPort(device);
  };
  EXPECT_EQ(PresentComPorts(app.Path(), probe), (std::vector<int>{3, 12}));
  for (const std::string& device : probed) EXPECT_TRUE(fs::exists(device)) << device;
}

