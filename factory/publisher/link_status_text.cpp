/*
 * Turns a FactoryLinkStatus into the status bar's short text, its hint and a level.
 * DescribeLinkStatus picks the base wording by phase. It then appends the broker's reason as
 * InRussian renders it, the waiting count and the notices for dropped messages and write failures;
 * the last two raise the level to Fault.
 */
#include "factory/publisher/link_status_text.h"

namespace {

// The gist of a network's or broker's failure in Russian; the words themselves follow it.
std::string InRussian(const std::string& reason) {
  struct Gist {
    const char* words;
    const char* russian;
  };
  static constexpr Gist Gists[] = {
      {"Connection refused", "брокер не принимает соединения (не запущен или другой порт)"},
      {"Name or service not known", "имя сервера не найдено"},
      {"Temporary failure in name resolution", "имя сервера не найдено"},
      {"No route to host", "сервер недоступен"},
      {"timed out", "сервер не отвечает"},
      {"unauthorized-access", "брокер не принял имя пользователя или пароль"},
      {"not-found", "у брокера нет такого адреса"},
      {"precondition-failed", "у брокера адрес с другими свойствами (например, не сохраняемая очередь)"},
      {"resource-limit-exceeded", "у брокера исчерпаны ресурсы"},
      {"connection closed", "брокер закрыл соединение"},
      {"amqp:rejected", "брокер отверг сообщение"},
      {"amqp:released", "брокер не принял сообщение"},
      {"ssl", "ошибка TLS (сертификат сервера?)"},
      {"SSL", "ошибка TLS (сертификат сервера?)"},
  };
  // A case-sensitive substring search in table order, where the first entry found wins; that is
  // why both "ssl" and "SSL" are listed. Example: "amqp:not-found: no queue" gives "у брокера нет
  // такого адреса (amqp:not-found: no queue)".
  for (const Gist& g : Gists)
    if (reason.find(g.words) != std::string::npos) return std::string(g.russian) + " (" + reason + ")";
  return "ответ брокера: " + reason;
}

}  // namespace

LinkStatusText DescribeLinkStatus(const FactoryLinkStatus& status, bool writeFailed) {
  LinkStatusText shown;
  switch (status.phase) {
    case LinkPhase::Off:
      // Off returns at once, so no reason, count or write failure is added.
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
  // A Connected link shows no reason, even a leftover one.
  if (!status.reason.empty() && status.phase != LinkPhase::Connected) shown.hint += ": " + InRussian(status.reason);
  // Example: Connecting with 3 waiting shows "Фабрика: подключение, ждут 3" at level Warning.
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
