#pragma once
// What a WM_DEVICECHANGE message says about a device interface.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/hid/hid_backend.h"

struct DeviceChange {
  HidChange change;
  std::string interfacePath;  // UTF-8, as the system spells it
};

// The arrival (DBT_DEVICEARRIVAL) or removal (DBT_DEVICEREMOVECOMPLETE) of a device interface,
// from the message's wParam and the broadcast record its lParam points to. Nothing for other
// events and for records of other types (volumes, ports) or without a record.
std::optional<DeviceChange> DecodeDeviceChange(WPARAM event, const void* record);
