/*
 * Turns polls of the serial reader's link health into the status panel's level and hint. LinkWatch
 * keeps the packet count it last saw and when that count changed. Start must be called when
 * reading begins, so that the silence Look measures counts from that moment; each later Look
 * compares the new count with the stored one.
 */
#include "output/panel_texts/link_watch.h"

#include <charconv>

namespace {

constexpr int kMaxNoDataSeconds = 3600;

const char* Reason(SerialError error) {
  switch (error) {
    case SerialError::Missing: return "устройство не найдено";
    case SerialError::Busy: return "порт занят другой программой";
    case SerialError::NoPermission: return "нет прав доступа к порту";
    case SerialError::HungUp: return "устройство отключено";
    case SerialError::Failed:
    case SerialError::None: break;
  }
  return "ошибка открытия порта";
}

}  // namespace

std::chrono::seconds NoDataLimitFromSetting(const std::string& value) {
  int seconds = 0;
  const char* end = value.data() + value.size();
  const auto [at, ec] = std::from_chars(value.data(), end, seconds);
  // The whole text must be digits within range: "10s", " 10" and "0" all give the default.
  if (ec != std::errc() || at != end || seconds < 1 || seconds > kMaxNoDataSeconds) return DefaultNoDataLimit;
  return std::chrono::seconds(seconds);
}

void LinkWatch::Start(const LinkReading& first, std::chrono::milliseconds now) {
  packetsSeen_ = first.packets;
  lastPacketAt_ = now;
}

LinkIndication LinkWatch::Look(const LinkReading& reading, std::chrono::milliseconds now) {
  // Any change of the count, not only a rise, counts as a new packet and restarts the silence.
  if (reading.packets != packetsSeen_) {
    packetsSeen_ = reading.packets;
    lastPacketAt_ = now;
  }
  const std::string damaged = ". Поврежденных кадров за сеанс: " + std::to_string(reading.damaged);

  // Not open with a reason: the reader is trying again. Not open without one: the first attempt
  // has not ended yet.
  if (!reading.portOpen && reading.error != SerialError::None) {
    const char* what = reading.wasOpen ? "Связь потеряна: " : "Порт не открыт: ";
    return {LinkLevel::Fault, what + std::string(Reason(reading.error)) + ", ожидание подключения" + damaged};
  }
  // Truncated to whole seconds: with the default limit of 5 s, a silence of 4999 ms still shows
  // Good.
  const auto silence = std::chrono::duration_cast<std::chrono::seconds>(now - lastPacketAt_);
  if (silence >= noDataLimit_)
    return {LinkLevel::NoData, "Нет данных от устройства " + std::to_string(silence.count()) + " с" + damaged};
  return {LinkLevel::Good, (reading.packets > 0 ? "Данные поступают" : "Ожидание данных от устройства") + damaged};
}
