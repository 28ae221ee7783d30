#include "factory/amqp_link/amqp_link.h"

#include <proton/connection.hpp>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/error_condition.hpp>
#include <proton/message.hpp>
#include <proton/message_id.hpp>
#include <proton/null.hpp>
#include <proton/timestamp.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/sender.hpp>
#include <proton/sender_options.hpp>
#include <proton/ssl.hpp>
#include <proton/target_options.hpp>
#include <proton/tracker.hpp>
#include <proton/transport.hpp>
#include <proton/work_queue.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "factory/cfx/cfx_envelope.h"
#include "platform/gzip/gzip.h"

namespace {

using Clock = std::chrono::steady_clock;
// The link's own timer: short, because proton cannot cancel a scheduled task and a stopping
// container waits for it; the tick is also where the container is stopped.
constexpr std::chrono::milliseconds Tick{100};
constexpr int TicksBetweenLooks = 10;  // the outbox is looked at once a second without a wake-up

// What the sending thread tells the others.
struct SharedState {
  mutable std::mutex mutex;
  LinkPhase phase = LinkPhase::Off;
  std::string reason;
  std::atomic<bool> wake{false};
  std::atomic<bool> stop{false};

  void Set(LinkPhase p, std::string r) {
    std::lock_guard lock(mutex);
    phase = p;
    reason = std::move(r);
  }
};

// The envelope's bytes in a data section, as the SDK sends them; with gzip the whole envelope is
// packed and the content type stays JSON, the content encoding saying how it is packed.
std::optional<proton::message> ToAmqp(const std::string& json, const CfxWireFacts& facts, bool gzip) {
  proton::message m;
  if (gzip) {
    const std::optional<std::string> packed = GzipCompress(json);
    if (!packed) return std::nullopt;
    m.body(proton::binary(packed->begin(), packed->end()));
    m.content_encoding("gzip");
  } else {
    m.body(proton::binary(json.begin(), json.end()));
  }
  m.inferred(true);  // binary as a Data section, never an amqp-value holding binary
  m.content_type(CfxContentType);
  m.subject(facts.subject);
  m.reply_to(facts.handle);
  m.creation_time(proton::timestamp(facts.creationTimeMs));
  m.id(proton::message_id(facts.uniqueId));
  m.durable(true);
  proton::message::property_map& p = m.properties();
  p.put("cfx-topic", facts.topic);
  p.put("cfx-message", facts.messageName);
  p.put("cfx-handle", facts.handle);
  // Present for every message, an AMQP null for a broadcast.
  if (facts.target) p.put("cfx-target", *facts.target);
  else p.put("cfx-target", proton::null());
  return m;
}

class Sending : public proton::messaging_handler {
 public:
  Sending(Outbox& outbox, BrokerSettings settings, RetryTiming timing, SharedState& shared)
      : outbox_(outbox), settings_(std::move(settings)), timing_(timing), shared_(shared), pause_(timing.first) {}

  void on_container_start(proton::container& c) override {
    container_ = &c;
    Connect();
    ScheduleTick(c);
  }

  void on_connection_open(proton::connection& c) override {
    // A durable node: with RabbitMQ, "/queue/NAME" then stores what it accepts across restarts.
    c.open_sender(settings_.address,
                  proton::sender_options().target(proton::target_options().durability_mode(proton::terminus::CONFIGURATION)));
  }

  void on_sender_open(proton::sender& s) override {
    sender_ = s;
    linkUp_ = true;
    pause_ = timing_.first;
    shared_.Set(LinkPhase::Connected, {});
    SendNext();
  }

  void on_sendable(proton::sender&) override { SendNext(); }

  void on_tracker_accept(proton::tracker&) override {
    if (inFlight_) outbox_.Remove(*inFlight_);
    inFlight_.reset();
    SendNext();
  }
  void on_tracker_reject(proton::tracker&) override { Fail(LinkPhase::Refused, "amqp:rejected: the broker rejected a message"); }
  void on_tracker_release(proton::tracker&) override { Fail(LinkPhase::Connecting, "amqp:released: the broker did not take a message"); }

  // A network failure is worth another attempt as it is; a broker's answer is a refusal.
  void on_transport_error(proton::transport& t) override {
    const proton::error_condition e = t.error();
    const bool network = e.name().rfind("proton:io", 0) == 0 || e.name().empty();
    Fail(network ? LinkPhase::Connecting : LinkPhase::Refused, e.what());
  }
  void on_connection_error(proton::connection& c) override { Fail(LinkPhase::Refused, c.error().what()); }
  void on_session_error(proton::session& s) override { Fail(LinkPhase::Refused, s.error().what()); }
  void on_sender_error(proton::sender& s) override { Fail(LinkPhase::Refused, s.error().what()); }
  void on_error(const proton::error_condition& e) override { Fail(LinkPhase::Refused, e.what()); }

  void on_transport_close(proton::transport&) override {
    if (!failed_) Fail(LinkPhase::Connecting, "connection closed");
    connectionOpen_ = false;
    failed_ = false;
  }

 private:
  void Connect() {
    proton::connection_options o;
    o.idle_timeout(proton::duration(20000));  // a silent network is noticed within a minute
    if (settings_.user.empty()) {
      o.sasl_allowed_mechs("ANONYMOUS");
    } else {
      // PLAIN only, also without TLS: else proton would quietly log in as ANONYMOUS.
      o.user(settings_.user).password(settings_.password).sasl_allowed_mechs("PLAIN").sasl_allow_insecure_mechs(true);
    }
    if (settings_.url.rfind("amqps:", 0) == 0) o.ssl_client_options(proton::ssl_client_options());
    try {
      container_->connect(settings_.url, o);
      connectionOpen_ = true;
    } catch (const std::exception& e) {  // an address proton cannot even parse
      Fail(LinkPhase::Refused, e.what());
    }
  }

  // Gives up the connection; the message in flight stays in the outbox and goes again first.
  void Fail(LinkPhase phase, const std::string& reason) {
    if (!failed_) {
      shared_.Set(phase, reason);
      retryAt_ = Clock::now() + pause_;
      pause_ = std::min(pause_ * 2, timing_.longest);
    }
    failed_ = connectionOpen_;
    linkUp_ = false;
    inFlight_.reset();
    if (sender_ && sender_.connection().active()) sender_.connection().close();
    sender_ = {};
  }

  void SendNext() {
    if (!linkUp_ || inFlight_ || sender_.credit() <= 0) return;
    std::optional<OutboxMessage> next = outbox_.Oldest();
    if (!next) return;
    const std::optional<CfxWireFacts> facts = ReadWireFacts(next->bytes);
    if (!facts) {
      outbox_.SetAside(next->entry);  // not a message of ours: out of the way, kept for a look
      return SendNext();
    }
    const std::optional<proton::message> message = ToAmqp(next->bytes, *facts, settings_.gzip);
    if (!message) return;  // no memory to pack it now: it stays first in line for the next look
    sender_.send(*message);
    inFlight_ = next->entry;
  }

  void ScheduleTick(proton::container& c) {
    c.schedule(proton::duration(Tick.count()), proton::work([this] { OnTick(); }));
  }

  void OnTick() {
    if (shared_.stop) {  // stopped from this thread, with no task left behind to wait for
      container_->stop();
      return;
    }
    if (!connectionOpen_ && Clock::now() >= retryAt_) Connect();
    if (shared_.wake.exchange(false) || ++ticks_ % TicksBetweenLooks == 0) SendNext();
    ScheduleTick(*container_);
  }

  Outbox& outbox_;
  const BrokerSettings settings_;
  const RetryTiming timing_;
  SharedState& shared_;
  proton::container* container_ = nullptr;
  proton::sender sender_;
  bool connectionOpen_ = false;  // a connection exists, until its transport is closed
  bool failed_ = false;          // the open connection has failed and is being closed
  bool linkUp_ = false;
  std::optional<OutboxEntry> inFlight_;
  std::chrono::milliseconds pause_;
  Clock::time_point retryAt_{};
  unsigned ticks_ = 0;
};

class AmqpLink : public FactoryLink {
 public:
  AmqpLink(std::shared_ptr<Outbox> outbox, RetryTiming timing) : outbox_(std::move(outbox)), timing_(timing) {}
  ~AmqpLink() override { Stop(); }

  void Start(const BrokerSettings& settings) override {
    Stop();
    handler_ = std::make_unique<Sending>(*outbox_, settings, timing_, shared_);
    container_ = std::make_unique<proton::container>(*handler_, "lorn");
    shared_.Set(LinkPhase::Connecting, {});
    thread_ = std::thread([this] {
      try {
        container_->run();
      } catch (const std::exception& e) {
        shared_.Set(LinkPhase::Refused, e.what());
      }
    });
  }

  void Stop() override {
    if (thread_.joinable()) {
      shared_.stop = true;  // the link's next tick stops its container
      thread_.join();
    }
    shared_.stop = false;
    container_.reset();
    handler_.reset();
    shared_.Set(LinkPhase::Off, {});
  }

  void Wake() override { shared_.wake = true; }

  FactoryLinkStatus Status() const override {
    FactoryLinkStatus status;
    {
      std::lock_guard lock(shared_.mutex);
      status.phase = shared_.phase;
      status.reason = shared_.reason;
    }
    status.waiting = outbox_->Waiting().size();
    status.dropped = outbox_->Dropped();
    return status;
  }

 private:
  std::shared_ptr<Outbox> outbox_;
  const RetryTiming timing_;
  SharedState shared_;
  std::unique_ptr<Sending> handler_;
  std::unique_ptr<proton::container> container_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<FactoryLink> MakeAmqpLink(std::shared_ptr<Outbox> outbox, RetryTiming timing) {
  return std::make_unique<AmqpLink>(std::move(outbox), timing);
}
