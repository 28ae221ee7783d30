#include "controller/reader/comtread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/serial_port.h"

namespace {

constexpr int kSerialPollMs = 1;      // longest wait for serial input in one loop turn
constexpr int kHidReadTimeoutMs = 20;  // one HID read; bounds how late a stop request is seen
constexpr unsigned long kHidPauseMs = 1;
constexpr std::uint8_t kHidReportId = 2;  // byte 0 of the report buffer before each read
constexpr int kDrainWaitMs = 10;
constexpr unsigned long kStopCheckMs = 10;  // how late a stop request is seen between reopen attempts

}  // namespace

COMTread::COMTread(LinkState& link, ReaderHost& host, DevicePathSource serialDevicePath)
    : link_(link),
      host_(host),
      hid_(link.HidMode.load()),
      hidDevice_(hid_ ? link.HidHandle : nullptr),
      serialDevicePath_(std::move(serialDevicePath)) {
  // A reader counts as running from its creation, so that a device arrival between its creation
  // and the start of its thread cannot start a second one. Execute sets it back when it ends.
  link_.ReaderStopped = false;
  link_.Health.Reset();
  connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
}

void COMTread::Terminate() { stopRequested_ = true; }

void COMTread::Execute() {
  if (hid_)
    RunHidLoop();
  else
    RunSerialLoop();
  link_.ReaderStopped = true;
}

void COMTread::RunSerialLoop() {
  // While reading is on, a port that cannot be opened or whose line dies is tried again every
  // ReopenInterval, so reading resumes by itself when the device comes back.
  const std::unique_ptr<SerialPort> port = NewSerialPort();
  std::vector<std::uint8_t> buffer;  // grows to the largest input seen, never shrinks
  while (ReadingWanted()) {
    if (port->Open(serialDevicePath_ ? serialDevicePath_() : std::string())) {
      PublishPort(true, SerialError::None);
      ReadUntilLost(*port, buffer);
      port->Close();  // the reader owns the port: no one else closes it
      decoder_.LinkLost();
      PublishCounts();
    }
    PublishPort(false, port->Error());
    PauseBeforeReopen();
  }
}

void COMTread::ReadUntilLost(SerialPort& port, std::vector<std::uint8_t>& buffer) {
  while (ReadingWanted()) {
    const std::size_t waiting = port.WaitForInput(kSerialPollMs);
    if (port.Error() == SerialError::HungUp) return;
    if (waiting == 0) continue;
    if (waiting > buffer.size()) buffer.resize(waiting);
    const long count = port.Read(buffer.data(), waiting);
    if (count < 0) return;  // the read failed: the line is gone
    for (long i = 0; i < count && !StopRequested(); ++i) decoder_.ParseByte(buffer[i]);
    PublishCounts();
  }
}

void COMTread::PauseBeforeReopen() {
  const QDeadlineTimer deadline(link_.ReopenInterval);
  while (ReadingWanted() && !deadline.hasExpired()) QThread::msleep(kStopCheckMs);
}

void COMTread::RunHidLoop() {
  if (!hidDevice_) return;
  // A report shorter than 2 bytes holds no data; keep room for the report id all the same.
  const std::size_t length = std::max<std::size_t>(link_.InputReportLength.load(), 1);
  std::vector<std::uint8_t> report(length);
  PublishPort(true, SerialError::None);
  while (link_.HidMode && ReadingWanted()) {
    std::fill(report.begin(), report.end(), 0);
    report[0] = kHidReportId;
    // A timeout (0) is not a report; an error (-1, also once the device is closed) is retried.
    const int count = hidDevice_->ReadReport(report.data(), length, kHidReadTimeoutMs);
    if (count > 0) {
      decoder_.ScanReport(report.data(), length);
      PublishCounts();
    }
    PublishPort(count >= 0, count >= 0 ? SerialError::None : SerialError::HungUp);
    QThread::msleep(kHidPauseMs);
  }
  // The device is not closed here: its removal handling or the window does that.
}

void COMTread::PublishPort(bool open, SerialError error) {
  if (StopRequested()) return;  // a stopped reader's session is over
  if (open) link_.Health.WasOpen = true;
  link_.Health.PortError = error;
  link_.Health.PortOpen = open;
}

void COMTread::PublishCounts() {
  if (StopRequested()) return;
  // The damage first: whoever sees a packet count sees the damage counted before that packet.
  link_.Health.DamagedFrames = decoder_.Counts().damaged;
  link_.Health.PacketsHandedOn = decoder_.Counts().handedOn;
}

void COMTread::HandOff(HandOffKind kind) {
  if (StopRequested()) return;
  pendingHandOff_.store(kind, std::memory_order_release);
  QMetaObject::invokeMethod(this, "RunHandOff", Qt::BlockingQueuedConnection);
  pendingHandOff_.load(std::memory_order_acquire);
}

void COMTread::RunHandOff() {
  // The stop request is made on this thread too: a hand-off the reader had queued before the
  // window switched reading off is dropped here, so it can neither start nor end a cycle after it.
  const HandOffKind kind = StopRequested() ? HandOffKind::None : pendingHandOff_.load(std::memory_order_acquire);
  ++handoffDepth_;
  switch (kind) {
    case HandOffKind::Status:
      host_.OnStatus(FrameBuf());
      break;
    case HandOffKind::Profile:
      host_.ShowProfile(FrameBuf());
      break;
    case HandOffKind::Sample:
      host_.AppendSample(*this);
      break;
    case HandOffKind::None:
      break;
  }
  --handoffDepth_;
  pendingHandOff_.store(HandOffKind::None, std::memory_order_release);
}

void COMTread::SyncStatus() {
  const std::chrono::milliseconds now =
      ArrivalClock ? ArrivalClock()
                   : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  ArrivalMs = now.count();
  HandOff(HandOffKind::Status);
}

void COMTread::LogSample() {
  if (StopRequested()) return;
  if (host_.LogSample(*this)) HandOff(HandOffKind::Sample);
}

void COMTread::SyncProfile() { HandOff(HandOffKind::Profile); }

namespace {
bool WaitUntilEnded(QPointer<COMTread>& reader) {
  if (reader->InHandoff()) return false;
  // The reader may be waiting for this thread to run a hand-off: keep running it until it ends.
  // Once it has ended, finished() may delete it during processEvents; the QPointer sees that.
  while (reader && !reader->wait(QDeadlineTimer(kDrainWaitMs))) QCoreApplication::processEvents();
  return true;
}
}  // namespace

bool StopReaderAndWait(QPointer<COMTread>& reader) {
  if (!reader) return true;
  reader->Terminate();
  return WaitUntilEnded(reader);
}

bool FinishReaderAndWait(QPointer<COMTread>& reader) {
  if (!reader) return true;
  reader->FinishReadInput();
  return WaitUntilEnded(reader);
}
