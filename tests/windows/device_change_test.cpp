// WM_DEVICECHANGE: what a broadcast record says, and the HID backend's notification window that
// receives it.
#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/hid/device_change.h"
#include "platform/hid/win32_hid_backend.h"

namespace {

// A device-interface broadcast record carrying path, as the system sends it.
std::vector<std::uint8_t> InterfaceRecord(const std::wstring& path, DWORD type = DBT_DEVTYP_DEVICEINTERFACE) {
  // The record is the fixed header up to dbcc_name plus the path and its terminating zero in wide
  // characters; dbcc_size states that total, the bound a decoder may read up to.
  std::vector<std::uint8_t> bytes(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                                  (path.size() + 1) * sizeof(wchar_t));
  auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
  record->dbcc_size = static_cast<DWORD>(bytes.size());
  record->dbcc_devicetype = type;
  // The copy includes the terminating zero.
  std::memcpy(record->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
  return bytes;
}

const std::wstring HidPath = L"\\\\?\\HID#VID_0483&PID_0001#7&2c4ba51e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
// The UTF-8 form of HidPath, byte for byte the same characters, as the decoder is expected to
// return it.
const std::string HidPathUtf8 = "\\\\?\\HID#VID_0483&PID_0001#7&2c4ba51e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

TEST(DecodeDeviceChange, ArrivalsAndRemovalsOfDeviceInterfacesOnly) {
  const auto record = InterfaceRecord(HidPath);
  const auto arrival = DecodeDeviceChange(DBT_DEVICEARRIVAL, record.data());
  ASSERT_TRUE(arrival);
  EXPECT_EQ(arrival->change, HidChange::Arrival);
  EXPECT_EQ(arrival->interfacePath, HidPathUtf8);
  const auto removal = DecodeDeviceChange(DBT_DEVICEREMOVECOMPLETE, record.data());
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->change, HidChange::Removal);

  // Only arrival and remove-complete yield a change; a query-remove, a device-node change, a
  // missing record and a record of another device type all decode to nothing.
  EXPECT_FALSE(DecodeDeviceChange(DBT_DEVICEQUERYREMOVE, record.data()));
  EXPECT_FALSE(DecodeDeviceChange(DBT_DEVNODES_CHANGED, nullptr));
  EXPECT_FALSE(DecodeDeviceChange(DBT_DEVICEARRIVAL, nullptr));
  // The volume record keeps the interface layout and a valid name, so only its device type causes
  // the rejection.
  EXPECT_FALSE(DecodeDeviceChange(DBT_DEVICEARRIVAL, InterfaceRecord(L"C", DBT_DEVTYP_VOLUME).data()));
}

TEST(DecodeDeviceChange, ANameIsReadNoFurtherThanItsRecord) {
  auto record = InterfaceRecord(L"\\\\?\\USB#VID_0483&PID_0001#ABC123#{x}");
  // Cutting two wide characters leaves the name with no terminator inside the record.
  record.resize(record.size() - 2 * sizeof(wchar_t));  // the terminating zero and the '}' cut off
  // With dbch_size shrunk to match, the decoder must stop at the record's end; the expected path
  // lacks only the '}'.
  reinterpret_cast<DEV_BROADCAST_HDR*>(record.data())->dbch_size = static_cast<DWORD>(record.size());
  const auto removal = DecodeDeviceChange(DBT_DEVICEREMOVECOMPLETE, record.data());
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->interfacePath, "\\\\?\\USB#VID_0483&PID_0001#ABC123#{x");
}

// The backend's window is message-only, so it is looked up among HWND_MESSAGE windows by class;
// null means it does not exist.
HWND NotificationWindow() { return FindWindowExW(HWND_MESSAGE, nullptr, Win32HidBackend::WindowClassName, nullptr); }

TEST(Win32HidBackend, ItsWindowHandsDeviceChangesToTheHandlerUntilStopped) {
  Win32HidBackend backend;
  std::vector<std::pair<HidChange, std::string>> seen;
  ASSERT_TRUE(backend.StartNotifications([&](HidChange c, const std::string& path) { seen.emplace_back(c, path); }));
  const HWND window = NotificationWindow();
  ASSERT_NE(window, nullptr);

  const auto record = InterfaceRecord(HidPath);
  // SendMessageW runs the window procedure before returning, so seen is complete once the three
  // calls return.
  SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(record.data()));
  SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(record.data()));
  SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(record.data()));
  // The query-remove in the middle is ignored, leaving two entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(HidChange::Arrival, HidPathUtf8));
  EXPECT_EQ(seen[1], std::make_pair(HidChange::Removal, HidPathUtf8));

  backend.StopNotifications();
  // Stopping destroys the window; calling StopNotifications again must then do nothing.
  EXPECT_EQ(NotificationWindow(), nullptr);
  backend.StopNotifications();  // idempotent
}

}  // namespace
