#pragma once
// State of the controller link that the window and the reader thread share, and the window's side
// of the reader's hand-offs.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "controller/device/frame_codec.h"
#include "platform/hid/hid_device.h"
#include "platform/hid/report_descriptor.h"
#include "platform/core/serial_port.h"

class COMTread;

// How the link of the running reader fares: written by the reader, polled by the window. Each
// reader starts a fresh session (its constructor resets this); after a stop request it writes no more.
struct LinkHealth {
  // The port or the USB device is open and being read.
  std::atomic<bool> PortOpen{false};
  // It has been open at some time in this session: a failure now is a lost link.
  std::atomic<bool> WasOpen{false};
  // While not open: why the last open failed, or HungUp when an open link died. None before the
  // first attempt and while open.
  std::atomic<SerialError> PortError{SerialError::None};
  // Of this session, from the frame decoder: packets handed on and frames dropped as damaged.
  std::atomic<std::uint32_t> PacketsHandedOn{0};
  std::atomic<std::uint32_t> DamagedFrames{0};

  void Reset() {
    PortOpen = false;
    WasOpen = false;
    PortError = SerialError::None;
    PacketsHandedOn = 0;
    DamagedFrames = 0;
  }
};

struct LinkState {
  // True while a USB controller is taken; cleared by its removal, which ends the HID reader.
  std::atomic<bool> HidMode{false};
  // False while a reader exists and has not ended; true when none runs (also at program start).
  std::atomic<bool> ReaderStopped{true};
  // Size of one input report of the taken USB controller, report id byte included; a full-speed
  // report until a controller tells its own length.
  std::atomic<std::uint16_t> InputReportLength{FallbackInputReportLength};
  // The taken USB controller; set before a HID reader is created, closed by the removal handling.
  // Window thread only: a HID reader holds its own reference, so the window may drop this one
  // (or close the device) while a read is still blocked inside it.
  std::shared_ptr<HidDevice> HidHandle;
  LinkHealth Health;
  // How long a serial reader waits before it tries again to open a port that is missing, busy or
  // has hung up. Set before a reader is created.
  std::chrono::milliseconds ReopenInterval{2000};
};

// Implemented by the window. OnStatus, ShowProfile and AppendSample run on the window's thread
// while the reader waits, so they may read the reader's FrameBuf and sample fields in place.
class ReaderHost {
 public:
  virtual ~ReaderHost() = default;
  virtual void OnStatus(const FrameBuffer& frame) = 0;     // status packet (command 9)
  virtual void ShowProfile(const FrameBuffer& frame) = 0;  // profile packet (commands 30, 31)
  // Runs on the reader thread right after OnStatus: writes the report line of the sample and fills
  // the reader's Elapsed, TrValue, TiValue and TeValue. False when no cycle is recorded.
  virtual bool LogSample(COMTread& reader) = 0;
  virtual void AppendSample(const COMTread& reader) = 0;   // after LogSample returned true
};
