#include "factory/publisher/factory_publisher.h"

#include "factory/amqp_link/amqp_link.h"

FactoryPublisher::FactoryPublisher(std::filesystem::path outboxFolder, LinkMaker makeLink, std::function<double()> clock)
    : outbox_(std::make_shared<Outbox>(std::move(outboxFolder), OutboxBound)),
      makeLink_(std::move(makeLink)),
      clock_(std::move(clock)) {}

FactoryPublisher::~FactoryPublisher() = default;

void FactoryPublisher::Apply(const FactorySettings& settings) {
  if (link_ && settings == settings_) return;
  settings_ = settings;
  if (!settings.enabled) {
    link_.reset();  // stops it; what waits in the outbox goes out at the next start
    return;
  }
  if (!link_) link_ = makeLink_(outbox_);
  Put(OutboxKind::Notice, EndpointConnectedMessage(Endpoint(), clock_()));
  link_->Start({settings.broker, settings.address, settings.user, settings.password, settings.gzip});
}

void FactoryPublisher::CycleStarted(const std::string& reportFileName, double startDateTime, const Traceability& lot) {
  if (!link_) return;
  held_.reset();  // a cycle left unanswered is not sent when deleted cycles are not
  const std::string primaryBarcode = lot.barcodes.empty() ? std::string() : lot.barcodes.front();
  for (const CfxMessage& m :
       CycleStartMessages(Endpoint(), CycleStampOf(reportFileName), startDateTime, primaryBarcode, lot.operatorName))
    Put(OutboxKind::Cycle, m);
}

void FactoryPublisher::CycleRecorded(const CycleRecord& record) {
  if (!link_) return;
  if (settings_.publishDeleted) Publish(record);
  else held_ = record;
}

void FactoryPublisher::CycleAnswered(const std::string& reportName, bool kept) {
  if (!held_ || held_->reportName != reportName) return;
  if (kept && link_) Publish(*held_);
  held_.reset();
}

void FactoryPublisher::Publish(const CycleRecord& record) {
  for (const CfxMessage& m : CycleEndMessages(Endpoint(), CycleFactsFromRecord(record))) Put(OutboxKind::Cycle, m);
}

void FactoryPublisher::Heartbeat() {
  if (link_ && settings_.heartbeatSeconds > 0) Put(OutboxKind::Heartbeat, HeartbeatMessage(Endpoint(), clock_()));
}

void FactoryPublisher::Put(OutboxKind kind, const CfxMessage& message) {
  writeFailed_ = !outbox_->Add(kind, message.json);
  link_->Wake();
}

FactoryLinkStatus FactoryPublisher::Status() const {
  if (!link_) return {};
  return link_->Status();
}

LinkStatusText FactoryPublisher::StatusText() const { return DescribeLinkStatus(Status(), writeFailed_); }

int FactoryPublisher::HeartbeatMilliseconds() const { return link_ ? settings_.heartbeatSeconds * 1000 : 0; }

std::unique_ptr<FactoryPublisher> MakeAmqpPublisher(const std::filesystem::path& dataFolder,
                                                    std::function<double()> clock) {
  return std::make_unique<FactoryPublisher>(
      dataFolder / "cfx-outbox", [](std::shared_ptr<Outbox> outbox) { return MakeAmqpLink(std::move(outbox)); },
      std::move(clock));
}
