#include "factory/publisher/link_status_text.h"

LinkStatusText DescribeLinkStatus(const FactoryLinkStatus& status, bool writeFailed) {
  LinkStatusText shown;
  switch (status.phase) {
    case LinkPhase::Off:
      return {"Фабрика: выключено", "Связь с фабрикой выключена", LinkStatusLevel::Quiet};
    case LinkPhase::Connecting:
      shown = {"Фабрика: подключение", "Подключение к брокеру", LinkStatusLevel::Warning};
      break;
    case LinkPhase::Connected:
      shown = {"Фабрика: связь есть", "Брокер принимает сообщения", LinkStatusLevel::Quiet};
      break;
    case LinkPhase::Refused:
      shown = {"Фабрика: отказ", "Брокер отказал", LinkStatusLevel::Fault};
      break;
  }
  if (!status.reason.empty() && status.phase != LinkPhase::Connected) shown.hint += ": " + status.reason;
  if (status.waiting > 0) {
    shown.text += ", ждут " + std::to_string(status.waiting);
    shown.hint += "; ждут отправки: " + std::to_string(status.waiting);
  }
  if (status.dropped > 0) {
    shown.hint += "; очередь переполнена, сброшено старых сообщений: " + std::to_string(status.dropped) +
                  " (циклы можно отправить снова: lorn-report cfx)";
    shown.level = LinkStatusLevel::Fault;
  }
  if (writeFailed) {
    shown.hint += "; сообщение не удается записать в очередь на диске";
    shown.level = LinkStatusLevel::Fault;
  }
  return shown;
}
