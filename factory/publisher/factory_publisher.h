#pragma once
// What the program tells the factory and when: WorkStarted at a cycle's start (after an
// OperatorActivated when the lot names an operator); UnitsProcessed and
// WorkCompleted once its record is written (a cycle answered "Нет" too, unless the settings say
// otherwise: the board went through the oven either way); a Heartbeat when asked; EndpointConnected
// whenever the link is (re)started. Every message goes to the outbox first and the link sends it
// from there; while the link is off nothing is written. Runs on the caller's thread and never
// waits for the broker.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "factory/cfx/cfx_messages.h"
#include "factory/publisher/factory_settings.h"
#include "factory/publisher/link_status_text.h"
#include "factory/amqp_link/factory_link.h"
#include "factory/outbox/outbox.h"
#include "quality/qc/traceability.h"

inline constexpr std::uintmax_t OutboxBound = 64u << 20;  // about 40 000 cycles' messages

class FactoryPublisher {
 public:
  using LinkMaker = std::function<std::unique_ptr<FactoryLink>(std::shared_ptr<Outbox>)>;
  // clock: local date-time in days.
  FactoryPublisher(std::filesystem::path outboxFolder, LinkMaker makeLink, std::function<double()> clock);
  ~FactoryPublisher();

  // Starts, restarts (settings changed) or stops the link.
  void Apply(const FactorySettings& settings);
  const FactorySettings& Settings() const { return settings_; }
  bool Enabled() const { return link_ != nullptr; }

  // reportFileName: the cycle's report, "<stamp>.xls", as its record will name it; lot: what the
  // cycle's record will carry (its first barcode names the work, its operator is announced).
  void CycleStarted(const std::string& reportFileName, double startDateTime, const Traceability& lot);
  void CycleRecorded(const CycleRecord& record);
  // The operator's answer about keeping a report: a cycle held back for it goes out or is dropped.
  void CycleAnswered(const std::string& reportName, bool kept);
  void Heartbeat();

  FactoryLinkStatus Status() const;
  // The state as the status bar shows it, with a word when the last message could not be written
  // to the outbox (a full disk, a folder refused).
  LinkStatusText StatusText() const;
  // The heartbeat timer's period while the link is on; 0: no heartbeat.
  int HeartbeatMilliseconds() const;

 private:
  void Put(OutboxKind kind, const CfxMessage& message);
  void Publish(const CycleRecord& record);
  CfxEndpoint Endpoint() const { return {settings_.handle, settings_.heartbeatSeconds}; }

  std::shared_ptr<Outbox> outbox_;
  LinkMaker makeLink_;
  std::function<double()> clock_;
  FactorySettings settings_;
  std::unique_ptr<FactoryLink> link_;
  std::optional<CycleRecord> held_;  // a finished cycle waiting for the operator's answer
  bool writeFailed_ = false;
};

// The publisher of a data folder: its outbox is the folder "cfx-outbox" there, its link AMQP 1.0.
std::unique_ptr<FactoryPublisher> MakeAmqpPublisher(const std::filesystem::path& dataFolder,
                                                    std::function<double()> clock);
