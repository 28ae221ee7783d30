#include "platform/hid/hidapi_backend.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/hid/hidapi_device.h"
#include "platform/hid/interface_path.h"

namespace {

// This machine has no HID device and maybe no udev daemon: the backend must find nothing, open
// nothing and start or refuse its notifications without harm. On a machine with HID devices the
// listed paths must still have the HID form.
TEST(HidapiBackend, RunsWithoutDevices) {
  HidapiBackend backend;
  for (const std::string& path : backend.EnumerateInterfaces()) EXPECT_TRUE(HidInstanceOfPath(path)) << path;

  EXPECT_FALSE(backend.Open(HidInterfacePath(0x0483, 0x5750, "0003:0483:5750.FFFF")));
  EXPECT_FALSE(backend.Open("/dev/hidraw0")) << "only interface paths are opened";
  EXPECT_FALSE(backend.Open(""));

  int delivered = 0;
  const bool started = backend.StartNotifications([&](HidChange, const std::string&) { ++delivered; });
  QCoreApplication::processEvents();
  backend.StopNotifications();
  backend.StopNotifications();
  EXPECT_EQ(started, backend.StartNotifications([](HidChange, const std::string&) {}));
}

TEST(HidapiDevice, AnUnreadableDescriptorGivesNoInputReportLength) {
  // The window then keeps the length it had; no made-up length stands in for the device's own.
  HidapiDevice unknown(nullptr, -1, std::nullopt, "key");
  EXPECT_EQ(unknown.InputReportLength(), std::nullopt);
  HidapiDevice known(nullptr, -1, InputReportLayout{33, false}, "key");
  EXPECT_EQ(known.InputReportLength(), 33);
}

}  // namespace
