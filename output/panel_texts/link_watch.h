#pragma once
// What status panel 0 tells about the link while reading is on: whether packets arrive, why the
// port is not open, and how many damaged frames the session has seen. The window polls the
// reader's LinkHealth, hands each look to a LinkWatch and shows the result as the panel's colour
// and hint. Texts are UTF-8.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/core/serial_port.h"

enum class LinkLevel {
  Good,    // packets arrive, or the link is young and quiet for less than the limit
  NoData,  // open, but no packet for the limit or longer
  Fault,   // the port is not open (could not be opened, or the link died): retrying
};

struct LinkIndication {
  LinkLevel level = LinkLevel::Good;
  std::string hint;
  friend bool operator==(const LinkIndication&, const LinkIndication&) = default;
};

// One look at the reader's LinkHealth.
struct LinkReading {
  bool portOpen = false;
  bool wasOpen = false;  // open at some time in this session
  SerialError error = SerialError::None;
  std::uint32_t packets = 0;  // handed on in this session
  std::uint32_t damaged = 0;  // frames dropped as damaged in this session
};

inline constexpr std::chrono::seconds DefaultNoDataLimit{5};

// The limit from its Param.ini value: whole seconds from 1 to 3600; anything else gives the default.
std::chrono::seconds NoDataLimitFromSetting(const std::string& value);

class LinkWatch {
 public:
  explicit LinkWatch(std::chrono::seconds noDataLimit) : noDataLimit_(noDataLimit) {}

  // Reading was switched on at `now` (a monotonic time); `first` is the health at that moment.
  void Start(const LinkReading& first, std::chrono::milliseconds now);
  // The indication for a later look. A new packet restarts the silence.
  LinkIndication Look(const LinkReading& reading, std::chrono::milliseconds now);

 private:
  std::chrono::seconds noDataLimit_;
  std::uint32_t packetsSeen_ = 0;
  std::chrono::milliseconds lastPacketAt_{0};
};
