/*
 * Drives FakeHidBackend, which simulates plugging and unplugging HID controllers. It is checked
 * against the path rules that the controller code applies to real devices. The tests cover
 * enumeration, exclusive opening, device attributes, blocking report reads on another thread, and
 * arrival and removal notices. Notices are delivered later from the Qt event loop, so tests wait
 * with QTest::qWaitFor, which spins that loop, instead of checking right after Plug or Unplug.
 * Keys are compared through PathKeyPart and SameDeviceKey, just as a removal path is matched to an
 * open device.
 */
#include "platform/hid/fake_hid_backend.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "controller/device/hid_rules.h"

namespace {

using Notice = std::pair<HidChange, std::string>;

class FakeHidBackendTest : public ::testing::Test {
 protected:
  // Starts the notifications and collects what they deliver.
  void Listen() {
    // Every notice is appended in delivery order, so tests can check both its kind and its
    // position.
    ASSERT_TRUE(backend.StartNotifications([this](HidChange change, const std::string& path) {
      notices.emplace_back(change, path);
    }));
  }
  // Runs the event loop until the given number of notices has arrived. It returns false after five
  // seconds without them.
  bool WaitForNotices(std::size_t count) {
    return QTest::qWaitFor([&] { return notices.size() >= count; }, 5000);
  }

  FakeHidBackend backend;
  std::vector<Notice> notices;
};

// All other fields keep FakeHidDeviceSpec's defaults, which supply the vendor id, manufacturer and
// 65-byte report length checked below.
FakeHidDeviceSpec Controller(std::string instance, std::string serial) {
  FakeHidDeviceSpec spec;
  spec.instance = std::move(instance);
  spec.serialNumber = std::move(serial);
  return spec;
}

// A controller present at start is found by enumeration and keyed by its serial number; its
// unplugging announces the HID path and then the USB path, whose key part is that serial number.
TEST_F(FakeHidBackendTest, DeviceFoundAtStartIsReleasedByItsUsbRemoval) {
  // Plugged before anyone listens, so this plug announces nothing and the device is found only by
  // enumeration.
  const std::string hidPath = backend.Plug(Controller("0003:0483:5750.0001", "ABC123"));
  ASSERT_EQ(backend.EnumerateInterfaces(), std::vector<std::string>{hidPath});
  auto device = backend.Open(hidPath);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->VendorId(), ControllerVendorId);
  EXPECT_EQ(device->Manufacturer(), "DESTAL");
  // value() throws when there is no serial number, which fails the test.
  const std::string key = device->SerialNumber().value();
  EXPECT_EQ(device->InputReportLength(), 65);

  Listen();
  backend.Unplug("0003:0483:5750.0001");
  EXPECT_TRUE(notices.empty()) << "notices come from the event loop, not from inside Unplug";
  ASSERT_TRUE(WaitForNotices(2));
  EXPECT_EQ(notices[0], Notice(HidChange::Removal, hidPath));
  EXPECT_EQ(notices[1].first, HidChange::Removal);
  // The USB path comes second, after the HID path, and is checked by its shape and key rather than
  // compared to a fixed string.
  const std::string usbPath = notices[1].second;
  EXPECT_TRUE(IsControllerRemovalPath(usbPath));
  EXPECT_FALSE(IsControllerArrivalPath(usbPath));
  // Lowercasing the path still matches, because device keys compare without case.
  EXPECT_TRUE(SameDeviceKey(PathKeyPart(LowercasePath(usbPath)), key));

  std::uint8_t report[65];
  // The handle outlives the unplug, but its reads fail at once instead of waiting out the timeout.
  EXPECT_EQ(device->ReadReport(report, sizeof report, 1000), -1) << "an unplugged device reads nothing";
  EXPECT_FALSE(device->Manufacturer());
  EXPECT_TRUE(backend.EnumerateInterfaces().empty());
}

// A controller plugged in later arrives by its HID path, keyed by the path's instance part, and
// its removal brings the same HID path back.
TEST_F(FakeHidBackendTest, ArrivalAndRemovalCarryTheSameHidPath) {
  Listen();
  const std::string hidPath = backend.Plug(Controller("0003:0483:5750.0002", "ABC123"));
  ASSERT_TRUE(WaitForNotices(1));
  EXPECT_EQ(notices[0], Notice(HidChange::Arrival, hidPath));
  EXPECT_TRUE(IsControllerArrivalPath(notices[0].second));
  // A device that arrives is keyed by the instance part of its HID path, not by its serial number.
  const std::string key = PathKeyPart(notices[0].second);
  EXPECT_EQ(key, "0003:0483:5750.0002");

  backend.Unplug("0003:0483:5750.0002");
  // Unplugging adds two notices after the arrival: the HID path, then the USB path.
  ASSERT_TRUE(WaitForNotices(3));
  EXPECT_EQ(notices[1], Notice(HidChange::Removal, hidPath));
  EXPECT_TRUE(SameDeviceKey(PathKeyPart(LowercasePath(notices[1].second)), key));
  // The USB path's key part is the serial number, so it does not match the instance key taken from
  // the arrival.
  EXPECT_FALSE(SameDeviceKey(PathKeyPart(LowercasePath(notices[2].second)), key));
}

TEST_F(FakeHidBackendTest, ReportsReachAReaderThreadAndCloseEndsItsRead) {
  const std::string hidPath = backend.Plug(Controller("0003:0483:5750.0003", "S1"));
  auto device = backend.Open(hidPath);
  ASSERT_TRUE(device);
  // While the first handle is open, a second Open of the same path fails.
  EXPECT_FALSE(backend.Open(hidPath)) << "opened for exclusive reading";
  EXPECT_TRUE(backend.IsOpen("0003:0483:5750.0003"));

  std::vector<int> results;
  std::vector<std::uint8_t> first;
  std::thread reader([&] {
    std::uint8_t buf[8];
    for (;;) {
      // A timeout of -1 blocks until a report or Close arrives. Each return value is kept and the
      // loop ends on the first negative one.
      const int n = device->ReadReport(buf, sizeof buf, -1);
      results.push_back(n);
      if (n < 0) return;
      if (first.empty()) first.assign(buf, buf + n);
    }
  });
  const auto reports = backend.OpenedReports("0003:0483:5750.0003");
  ASSERT_TRUE(reports);
  reports->PushReport({0x00, 0xFF, 0x01, 0x09});
  // Close is called only once the report has been taken and the reader is blocked again, so Close
  // always interrupts a waiting read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports->Pending() == 0 && reports->ReaderWaiting(); }, 5000));
  device->Close();
  // Joined before checking, since results and first are written only by the reader thread.
  reader.join();

  EXPECT_EQ(first, (std::vector<std::uint8_t>{0x00, 0xFF, 0x01, 0x09}));
  EXPECT_EQ(results, (std::vector<int>{4, -1}));
  EXPECT_FALSE(backend.IsOpen("0003:0483:5750.0003"));
  device.reset();
  // The path is opened again only after the old handle has been destroyed.
  EXPECT_TRUE(backend.Open(hidPath)) << "free again once its owner closed it";
}

TEST_F(FakeHidBackendTest, FailingReadsAndMissingSerial) {
  // An empty serial number, together with the failing reads and missing strings set below.
  FakeHidDeviceSpec spec = Controller("0003:0483:5750.0004", "");
  spec.vendorReadFails = true;
  spec.manufacturer.reset();
  spec.product.reset();
  spec.inputReportLength.reset();
  auto device = backend.Open(backend.Plug(spec));
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->VendorId());
  EXPECT_FALSE(device->Manufacturer());
  EXPECT_FALSE(device->Product());
  EXPECT_FALSE(device->InputReportLength());
  // Without a serial number the key falls back to the HID instance, which the USB removal carries.
  EXPECT_EQ(device->SerialNumber(), "0003:0483:5750.0004");
  // UsbPathOf gives the USB path that unplugging this spec announces. Its key part is the same
  // instance fallback, so a removal still finds the device.
  EXPECT_EQ(PathKeyPart(FakeHidBackend::UsbPathOf(spec)), "0003:0483:5750.0004");

  spec.instance = "0003:0483:5750.0005";
  spec.serialNumber.reset();
  // Here the serial number is absent, not empty, and the device reports none at all.
  EXPECT_FALSE(backend.Open(backend.Plug(spec))->SerialNumber());
  // A path whose instance was never plugged opens nothing.
  EXPECT_FALSE(backend.Open("\\\\?\\HID#VID_0483&PID_5750#0003:0483:5750.0009#{4d1e55b2-f16f-11cf-88cb-001111000030}"))
      << "absent device";
}

TEST_F(FakeHidBackendTest, NothingIsDeliveredAfterStop) {
  Listen();
  // The device plugged while stopped must not be announced, not even to the handler started right
  // after.
  backend.StopNotifications();
  backend.Plug(Controller("0003:0483:5750.0006", "A"));
  Listen();
  const std::string later = backend.Plug(Controller("0003:0483:5750.0007", "B"));
  ASSERT_TRUE(WaitForNotices(1));
  // One more pass of the event loop, so any late notice would show up before the count is checked.
  QCoreApplication::processEvents();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].second, later);

  // A handler that stops the notifications receives nothing more, even what was already queued.
  notices.clear();
  ASSERT_TRUE(backend.StartNotifications([this](HidChange change, const std::string& path) {
    notices.emplace_back(change, path);
    // Stopping from inside the handler drops the second removal notice that is already queued.
    backend.StopNotifications();
  }));
  backend.Unplug("0003:0483:5750.0007");
  ASSERT_TRUE(WaitForNotices(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
