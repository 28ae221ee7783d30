/*
 * Turns a WM_DEVICECHANGE notification into an arrival or a removal with the interface path in
 * UTF-8.
 */
#include "platform/hid/device_change.h"

#include <dbt.h>

#include "platform/windows/wide_text.h"

std::optional<DeviceChange> DecodeDeviceChange(WPARAM event, const void* record) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return std::nullopt;
  const auto* header = static_cast<const DEV_BROADCAST_HDR*>(record);
  if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return std::nullopt;
  const auto* interface = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record);
  // dbcc_name runs to the end of the record, zero-terminated within it.
  const std::size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  if (header->dbch_size <= nameOffset) return std::nullopt;
  // The name is bounded by the size the record states for itself, so a name without a terminator
  // stops at the record's end: 10 bytes after the name offset allow 5 characters.
  const std::size_t maxChars = (header->dbch_size - nameOffset) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < maxChars && interface->dbcc_name[length] != L'\0') ++length;
  return DeviceChange{event == DBT_DEVICEARRIVAL ? HidChange::Arrival : HidChange::Removal,
                      Narrow(std::wstring_view(interface->dbcc_name, length))};
}
