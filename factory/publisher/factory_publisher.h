#pragma once
// What the program tells the factory and when: WorkStarted at a cycle's start (after the
// operator's change, when the lot names another one); UnitsProcessed and WorkCompleted once its record
// is written (a cycle answered "Нет" too, unless the settings say otherwise: then a WorkCompleted
// "Aborted" closes its transaction); the oven's state as it changes; a Heartbeat when asked;
// EndpointConnected whenever the link is (re)started, EndpointShuttingDown when it is switched off
// or the program ends. Every message goes to the outbox first and the link sends it from there;
// while the link is off nothing is written. Runs on the caller's thread and never waits for the
// broker, except a moment for the last messages when the link goes off.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "factory/cfx/cfx_messages.h"
#include "factory/publisher/factory_settings.h"
#include "factory/publisher/link_status_text.h"
#include "factory/publisher/station_state.h"
#include "factory/amqp_link/factory_link.h"
#include "factory/outbox/outbox.h"
#include "quality/qc/traceability.h"

inline constexpr std::uintmax_t OutboxBound = 64u << 20;  // about 40 000 cycles' messages

class FactoryPublisher {
 public:
  using LinkMaker = std::function<std::unique_ptr<FactoryLink>(std::shared_ptr<Outbox>)>;
  // clock: local date-time in days; steadyMs: a monotonic clock in ms (any origin), for how long a
  // state lasted.
  FactoryPublisher(std::filesystem::path outboxFolder, LinkMaker makeLink, std::function<double()> clock,
                   std::function<std::int64_t()> steadyMs = {});
  ~FactoryPublisher();

  // Starts, restarts (settings changed) or stops the link.
  void Apply(const FactorySettings& settings);
  const FactorySettings& Settings() const { return settings_; }
  bool Enabled() const { return link_ != nullptr; }

  // reportFileName: the cycle's report, "<stamp>.xls", as its record will name it; lot and profile:
  // what the cycle's record will carry (its boards, its operator, the profile at its start).
  void CycleStarted(const std::string& reportFileName, double startDateTime, const Traceability& lot,
                    const std::optional<ThermalProfile>& profile);
  void CycleRecorded(const CycleRecord& record);
  // The operator's answer about keeping a report: a cycle held back for it goes out or is dropped.
  void CycleAnswered(const std::string& reportName, bool kept);
  void Heartbeat();
  // The oven's state: reading switched on or off; the controller answering or not.
  void ReadingSwitched(bool on);
  void ControllerAnswering(bool answering);
  // The program ends: an open cycle is aborted, the state and EndpointShuttingDown are sent, and the
  // link is given a moment to deliver them.
  void ProgramEnding();

  FactoryLinkStatus Status() const;
  // The state as the status bar shows it, with a word when the last message could not be written
  // to the outbox (a full disk, a folder refused).
  LinkStatusText StatusText() const;
  // The heartbeat timer's period while the link is on; 0: no heartbeat.
  int HeartbeatMilliseconds() const;

 private:
  void Put(OutboxKind kind, const CfxMessage& message);
  void Put(const std::vector<CfxMessage>& messages, OutboxKind kind = OutboxKind::Notice);
  void Publish(const CycleRecord& record);
  void Abort(const CycleStartFacts& start);
  StationMoment Now() const;
  // EndpointShuttingDown, then the link stopped once the outbox is empty or after a moment.
  void ShutDownLink();
  CfxEndpoint Endpoint() const { return {settings_.handle, settings_.heartbeatSeconds}; }

  std::shared_ptr<Outbox> outbox_;
  LinkMaker makeLink_;
  std::function<double()> clock_;
  std::function<std::int64_t()> steadyMs_;
  FactorySettings settings_;
  std::unique_ptr<FactoryLink> link_;
  std::optional<CycleStartFacts> open_;  // a cycle started and not yet ended
  std::optional<CycleRecord> held_;      // a finished cycle waiting for the operator's answer
  OperatorShift operators_;
  StationStateTracker station_;
  bool writeFailed_ = false;
};

// The publisher of a data folder: its outbox is the folder "cfx-outbox" there, its link AMQP 1.0.
std::unique_ptr<FactoryPublisher> MakeAmqpPublisher(const std::filesystem::path& dataFolder,
                                                    std::function<double()> clock);
