// The link indication of status panel 0 from successive looks at the reader's health.
#include <gtest/gtest.h>

#include "output/panel_texts/link_watch.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Every hint ends with the session's damaged-frame count; this is the text for zero.
const std::string NoDamage = ". Поврежденных кадров за сеанс: 0";

LinkReading Open(std::uint32_t packets, std::uint32_t damaged = 0) {
  return {true, true, SerialError::None, packets, damaged};
}
LinkReading Closed(SerialError error) { return {false, false, error, 0, 0}; }

TEST(LinkWatch, SilenceLongerThanTheLimitIsShownUntilTheNextPacket) {
  LinkWatch watch(seconds(5));
  // Started at 1000 ms with a 5 s limit, the watch is still Good at 5999 and shows NoData from
  // 6000, so silence of exactly the limit counts.
  watch.Start({}, milliseconds(1000));
  EXPECT_EQ(watch.Look({}, milliseconds(1500)),
            (LinkIndication{LinkLevel::Good, "Ожидание данных от устройства" + NoDamage}));  // not open yet
  EXPECT_EQ(watch.Look(Open(0), milliseconds(5999)).level, LinkLevel::Good);
  EXPECT_EQ(watch.Look(Open(0), milliseconds(6000)),
            (LinkIndication{LinkLevel::NoData, "Нет данных от устройства 5 с" + NoDamage}));

  // The packet counter rising from 0 to 1 marks data arriving and restarts the silence clock at
  // 8000 ms.
  EXPECT_EQ(watch.Look(Open(1), milliseconds(8000)),
            (LinkIndication{LinkLevel::Good, "Данные поступают" + NoDamage}));  // cleared by a packet
  EXPECT_EQ(watch.Look(Open(1), milliseconds(12999)).level, LinkLevel::Good);
  // With no packet since 8000 ms, 12500 ms of silence is shown as 12 s, and the damaged count 3
  // from this reading appears in the hint.
  EXPECT_EQ(watch.Look(Open(1, 3), milliseconds(20500)),
            (LinkIndication{LinkLevel::NoData, "Нет данных от устройства 12 с. Поврежденных кадров за сеанс: 3"}));
}

TEST(LinkWatch, APortThatIsNotOpenSaysWhyAndWhetherItHadBeenOpen) {
  const struct {
    SerialError error;
    const char* reason;
  } reasons[] = {{SerialError::Missing, "устройство не найдено"},
                 {SerialError::Busy, "порт занят другой программой"},
                 {SerialError::NoPermission, "нет прав доступа к порту"},
                 {SerialError::Failed, "ошибка открытия порта"}};
  // A fresh watch whose port never opened says "Порт не открыт" with the reason for each error.
  for (const auto& r : reasons) {
    LinkWatch watch(seconds(5));
    watch.Start({}, milliseconds(0));
    EXPECT_EQ(watch.Look(Closed(r.error), milliseconds(100)),
              (LinkIndication{LinkLevel::Fault,
                              "Порт не открыт: " + std::string(r.reason) + ", ожидание подключения" + NoDamage}));
  }

  // Opened at last, then the device goes away and is looked for again.
  LinkWatch watch(seconds(5));
  watch.Start({}, milliseconds(0));
  watch.Look(Closed(SerialError::Busy), milliseconds(100));
  EXPECT_EQ(watch.Look(Open(0), milliseconds(2100)).level, LinkLevel::Good);
  // Once the port has opened, losing it reads "Связь потеряна" with the reason, and the damaged
  // count from the reading stays in the hint.
  EXPECT_EQ(watch.Look({false, true, SerialError::HungUp, 4, 1}, milliseconds(3000)),
            (LinkIndication{LinkLevel::Fault, "Связь потеряна: устройство отключено, ожидание подключения. "
                                              "Поврежденных кадров за сеанс: 1"}));
  EXPECT_EQ(watch.Look({false, true, SerialError::Missing, 4, 1}, milliseconds(60000)).hint,
            "Связь потеряна: устройство не найдено, ожидание подключения. Поврежденных кадров за сеанс: 1");
  // Back: quiet since its last packet long ago, until the next one comes.
  EXPECT_EQ(watch.Look(Open(4, 1), milliseconds(62000)).level, LinkLevel::NoData);
  EXPECT_EQ(watch.Look(Open(5, 1), milliseconds(62100)).level, LinkLevel::Good);
}

TEST(LinkWatch, NoDataLimitFromTheSetting) {
  const struct {
    const char* value;
    int seconds;
  } cases[] = {{"5", 5}, {"1", 1}, {"30", 30}, {"3600", 3600}, {"", 5},    {"0", 5},
               {"-3", 5}, {"3601", 5}, {"10s", 5}, {"abc", 5}, {"99999999999", 5}};
  // Only whole numbers from 1 to 3600 are accepted. Empty, zero, negative, too large, suffixed,
  // non-numeric and overflowing text all fall back to 5 s.
  for (const auto& c : cases) EXPECT_EQ(NoDataLimitFromSetting(c.value), seconds(c.seconds)) << c.value;
}

}  // namespace
