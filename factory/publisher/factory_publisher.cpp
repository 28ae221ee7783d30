/*
 * Turns the oven program's events into CFX messages and hands each one to the shared outbox,
 * waking the link so it sends them. Apply creates or drops the link from the settings, and Put
 * writes only while a link exists. A cycle sits in open_ from its start until its record. It then
 * sits in held_ while the operator decides about its report, unless deleted cycles are published
 * at once. Whichever is left when a new cycle starts, or when the program ends, is closed as
 * aborted. station_ tracks the oven's state and takes Now(), a pair of steady and wall-clock
 * readings.
 */
#include "factory/publisher/factory_publisher.h"

#include <chrono>
#include <thread>

#include "factory/amqp_link/amqp_link.h"

namespace {

using namespace std::chrono_literals;
constexpr auto LastMessagesWait = 3s;  // for EndpointShuttingDown and what waits before it

std::int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// station_(Now()) depends on clock_ and steadyMs_ being declared before station_, so they are
// already set when it is built. An empty steadyMs falls back to SteadyNowMs.
FactoryPublisher::FactoryPublisher(std::filesystem::path outboxFolder, LinkMaker makeLink, std::function<double()> clock,
                                   std::function<std::int64_t()> steadyMs)
    : outbox_(std::make_shared<Outbox>(std::move(outboxFolder), OutboxBound)),
      makeLink_(std::move(makeLink)),
      clock_(std::move(clock)),
      steadyMs_(steadyMs ? std::move(steadyMs) : SteadyNowMs),
      station_(Now()) {}

FactoryPublisher::~FactoryPublisher() = default;

StationMoment FactoryPublisher::Now() const { return {steadyMs_(), clock_()}; }

void FactoryPublisher::Apply(const FactorySettings& settings) {
  // Reapplying equal settings while on does nothing, so EndpointConnected is not repeated. Equal
  // settings with the link off still start it.
  if (link_ && settings == settings_) return;
  const bool wasOn = link_ != nullptr;
  if (!settings.enabled) {
    if (wasOn) ShutDownLink();  // what waits in the outbox goes out at the next start
    settings_ = settings;
    return;
  }
  // settings_ still holds the old handle here, so EndpointShuttingDown names the endpoint that is
  // leaving.
  if (wasOn && settings.handle != settings_.handle) ShutDownLink();  // the old endpoint leaves
  settings_ = settings;
  // If the handle is unchanged, the existing link is reused and only restarted with the new
  // settings.
  if (!link_) link_ = makeLink_(outbox_);
  // link_ must exist before these Puts, or Put would drop them. They wait in the outbox until
  // Start lets the link send them.
  Put(OutboxKind::Notice, EndpointConnectedMessage(Endpoint(), clock_()));
  Put(station_.Announce(Endpoint(), Now()));
  link_->Start({settings.broker, settings.address, settings.user, settings.password, settings.gzip});
}

void FactoryPublisher::ShutDownLink() {
  Put(OutboxKind::Notice, EndpointShuttingDownMessage(Endpoint(), clock_()));
  // The wait polls every 20 ms on std::chrono's steady clock, not steadyMs_. It ends at
  // disconnection, an empty queue or 3 s, whichever comes first.
  const auto deadline = std::chrono::steady_clock::now() + LastMessagesWait;
  while (link_->Status().phase == LinkPhase::Connected && link_->Status().waiting > 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  // With link_ null, later Puts are dropped until Apply enables the link again.
  link_.reset();
}

void FactoryPublisher::CycleStarted(const std::string& reportFileName, double startDateTime, const Traceability& lot,
                                    const std::optional<ThermalProfile>& profile) {
  // A record never answered is aborted before the new cycle begins.
  if (held_) Abort(CycleFactsFromRecord(*held_).start);  // left unanswered: not published
  held_.reset();
  const CycleStartFacts start = CycleStartFactsOf(reportFileName, startDateTime, lot, profile);
  open_ = start;
  Put(station_.Cycle(Endpoint(), true, start.recipe, Now()));
  // Operator messages are stored with kind Cycle; station messages default to Notice.
  Put(operators_.CycleStarting(Endpoint(), start), OutboxKind::Cycle);
  if (link_) Put(OutboxKind::Cycle, WorkStartedMessage(Endpoint(), start));
}

void FactoryPublisher::CycleRecorded(const CycleRecord& record) {
  open_.reset();
  Put(station_.Cycle(Endpoint(), false, {}, Now()));
  if (settings_.publishDeleted) Publish(record);
  else held_ = record;
}

void FactoryPublisher::CycleAnswered(const std::string& reportName, bool kept) {
  // An answer about another report is ignored: with "A.xls" held, an answer for "B.xls" leaves A
  // waiting.
  if (!held_ || held_->reportName != reportName) return;
  if (kept) Publish(*held_);
  else Abort(CycleFactsFromRecord(*held_).start);
  held_.reset();
}

void FactoryPublisher::Publish(const CycleRecord& record) {
  Put(CycleEndMessages(Endpoint(), CycleFactsFromRecord(record)), OutboxKind::Cycle);
}

void FactoryPublisher::Abort(const CycleStartFacts& start) {
  if (link_) Put(OutboxKind::Cycle, WorkAbortedMessage(Endpoint(), start, clock_()));
}

void FactoryPublisher::Heartbeat() {
  if (link_ && settings_.heartbeatSeconds > 0)
    Put(OutboxKind::Heartbeat, HeartbeatMessage(Endpoint(), clock_(), station_.Heartbeat()));
}

void FactoryPublisher::ReadingSwitched(bool on) { Put(station_.Reading(Endpoint(), on, Now())); }

void FactoryPublisher::ControllerAnswering(bool answering) {
  Put(station_.ControllerLink(Endpoint(), answering, Now()));
}

void FactoryPublisher::ProgramEnding() {
  // Aborts go before the station's ending message, and ShutDownLink comes last, so
  // EndpointShuttingDown follows them all.
  if (open_) Abort(*open_);
  open_.reset();
  if (held_) Abort(CycleFactsFromRecord(*held_).start);
  held_.reset();
  Put(station_.ProgramEnding(Endpoint(), Now()));
  if (link_) ShutDownLink();
}

void FactoryPublisher::Put(const std::vector<CfxMessage>& messages, OutboxKind kind) {
  for (const CfxMessage& m : messages) Put(kind, m);
}

void FactoryPublisher::Put(OutboxKind kind, const CfxMessage& message) {
  if (!link_) return;
  // writeFailed_ reflects only the latest Add; the next success clears it. The link is woken even
  // after a failure.
  writeFailed_ = !outbox_->Add(kind, message.json);
  link_->Wake();
}

FactoryLinkStatus FactoryPublisher::Status() const {
  if (!link_) return {};
  return link_->Status();
}

LinkStatusText FactoryPublisher::StatusText() const { return DescribeLinkStatus(Status(), writeFailed_); }

// Example: heartbeatSeconds 30 gives 30000.
int FactoryPublisher::HeartbeatMilliseconds() const { return link_ ? settings_.heartbeatSeconds * 1000 : 0; }

std::unique_ptr<FactoryPublisher> MakeAmqpPublisher(const std::filesystem::path& dataFolder,
                                                    std::function<double()> clock) {
  return std::make_unique<FactoryPublisher>(
      dataFolder / "cfx-outbox", [](std::shared_ptr<Outbox> outbox) { return MakeAmqpLink(std::move(outbox)); },
      std::move(clock));
}
