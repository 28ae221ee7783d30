/*
 * Runs the AMQP receive loop that moves CFX messages from the broker into the fleet database in
 * batches, accepting each message only after the batch that holds it is stored. Receiving is the
 * proton handler: on_message reads each delivery and holds it unaccepted, Flush stores the held
 * batch and accepts it, and TopUpCredit grants credit so that no more arrive than a batch holds. A
 * 10 ms tick drives everything timed: the gather window, database retries, broker reconnects with
 * doubling pauses, and a shutdown bounded to five seconds. The handlers and the tick all run
 * inside container.run().
 */
#include "factory/fleet_service/fleet_receiver.h"

#include <proton/connection.hpp>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/delivery.hpp>
#include <proton/error_condition.hpp>
#include <proton/message.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/receiver.hpp>
#include <proton/receiver_options.hpp>
#include <proton/source_options.hpp>
#include <proton/ssl.hpp>
#include <proton/transport.hpp>
#include <proton/work_queue.hpp>

#include <chrono>
#include <map>
#include <vector>

#include "factory/fleet_store/fleet_store.h"

namespace {

using Clock = std::chrono::steady_clock;
// The period at which the stop flag and all timers are checked.
constexpr std::chrono::milliseconds Tick{10};
constexpr std::chrono::seconds ClosingLimit{5};  // a broker that never answers the close

// The delivery is kept so it can be accepted once its message is stored.
struct Held {
  proton::delivery delivery;
  IncomingMessage message;
};

// The body's bytes: a Data section or an AMQP value of binary (what the SDK and this project
// send), or text; empty with why when it is something else.
std::string BodyBytes(const proton::message& m, std::string& why) {
  // A body that is neither bytes nor text gets why set and is returned in its printed form.
  // on_message then holds it unparsed, carrying that error.
  const proton::value& body = m.body();
  if (body.type() == proton::BINARY) {
    const proton::binary b = proton::get<proton::binary>(body);
    return std::string(b.begin(), b.end());
  }
  if (body.type() == proton::STRING) return proton::get<std::string>(body);
  why = "an AMQP body that is neither bytes nor text (" + proton::type_name(body.type()) + ")";
  return proton::to_string(body);
}

class Receiving : public proton::messaging_handler {
 public:
  Receiving(const FleetSettings& settings, const std::atomic<bool>& stop, const FleetLog& log)
      : settings_(settings), stop_(stop), log_(log), store_(settings.database), pause_(settings.firstRetry) {}

  int exitCode() const { return exitCode_; }

  void on_container_start(proton::container& c) override {
    container_ = &c;
    OpenStore();
    Connect();
    Schedule();
  }

  void on_connection_open(proton::connection& c) override {
    for (const std::string& address : settings_.addresses) {
      // Credit is given by hand: only as much as may wait unstored.
      c.open_receiver(address, proton::receiver_options()
                                   .credit_window(0)
                                   .auto_accept(false)
                                   .source(proton::source_options().durability_mode(proton::terminus::CONFIGURATION)));
    }
  }

  void on_receiver_open(proton::receiver& r) override {
    // Keyed by address, so a reopened link replaces the old one. A successful open resets the
    // broker back-off.
    receivers_[r.source().address()] = r;
    brokerPause_ = settings_.firstRetry;
    log_("reading " + r.source().address() + " at " + settings_.broker);
    TopUpCredit();
  }

  void on_message(proton::delivery& d, proton::message& m) override {
    std::string why;
    IncomingMessage in{d.receiver().source().address(), BodyBytes(m, why), {}};
    if (why.empty()) {
      in.read = ReadFleetMessages(in.body, m.content_encoding(), QDateTime::currentDateTimeUtc());
    } else {
      in.read.error = why;
    }
    // The gather window counts from the first message that enters an empty batch.
    if (held_.empty()) oldest_ = Clock::now();
    held_.push_back({d, std::move(in)});
    // A full batch is flushed at once. If the database back-off has not run out, Flush does
    // nothing, and the messages stay held with no new credit given.
    if (held_.size() >= std::size_t(settings_.batch)) Flush();
  }

  void on_transport_error(proton::transport& t) override { BrokerLost(t.error().what()); }
  void on_connection_error(proton::connection& c) override { BrokerLost(c.error().what()); }
  void on_receiver_error(proton::receiver& r) override { BrokerLost(r.error().what()); }
  void on_transport_close(proton::transport&) override {
    // When closing, the transport's close ends container.run(); any other close counts as losing
    // the broker.
    connected_ = false;
    if (closing_) {
      container_->stop();
      return;
    }
    BrokerLost("connection closed");
  }

 private:
  void Connect() {
    proton::connection_options o;
    // The idle timeout is 20 s. Allowing insecure mechanisms lets PLAIN run without TLS on a plain
    // amqp: address.
    o.idle_timeout(proton::duration(20000));
    if (settings_.brokerUser.empty()) {
      o.sasl_allowed_mechs("ANONYMOUS");
    } else {
      o.user(settings_.brokerUser).password(settings_.brokerPassword).sasl_allowed_mechs("PLAIN").sasl_allow_insecure_mechs(true);
    }
    if (settings_.broker.rfind("amqps:", 0) == 0) o.ssl_client_options(proton::ssl_client_options());
    try {
      // connect can throw at once, for example on a bad address. That is treated like a lost
      // broker, so it is retried after the pause.
      connection_ = container_->connect(settings_.broker, o);
      connected_ = true;
    } catch (const std::exception& e) {
      BrokerLost(e.what());
    }
  }

  // What was held unaccepted is the broker's again: it comes back on the next connection.
  void BrokerLost(const std::string& why) {
    // Held messages are dropped without being accepted, so the broker delivers them again.
    // Receivers are cleared so TopUpCredit never touches dead links.
    if (!held_.empty()) log_("broker link lost with " + std::to_string(held_.size()) + " messages unaccepted (the broker sends them again)");
    held_.clear();
    receivers_.clear();
    // Several error callbacks can report one loss; brokerDown_ makes it log and back off only
    // once. Pauses double, for example 500, 1000, 2000 ms, up to longestRetry.
    if (closing_ || brokerDown_) return;
    log_("broker " + settings_.broker + " unavailable: " + why);
    brokerDown_ = true;
    reconnectAt_ = Clock::now() + brokerPause_;
    brokerPause_ = std::min(brokerPause_ * 2, settings_.longestRetry);
    if (connected_ && connection_.active()) connection_.close();
  }

  void OpenStore() {
    // A refused database ends the service with exit code 2. Any other error is retried later.
    const PgError e = store_.Open();
    if (!e) {
      if (!storeReady_) log_("database ready (schema version current)");
      storeReady_ = true;
      return;
    }
    if (e.kind == PgError::Kind::Refused) {
      log_("database cannot be used: " + e.message);
      exitCode_ = 2;
      Close();
      return;
    }
    DatabaseAway(e.message);
  }

  void DatabaseAway(const std::string& why) {
    storeReady_ = false;
    log_("database unavailable, " + std::to_string(held_.size()) + " messages held, no more taken; again in " +
         std::to_string(pause_.count()) + " ms: " + why);
    // The database pause doubles after each failure and is reset to firstRetry by the next
    // successful Flush.
    retryAt_ = Clock::now() + pause_;
    pause_ = std::min(pause_ * 2, settings_.longestRetry);
  }

  void Flush() {
    // During the database back-off Flush does nothing, and held messages wait.
    if (held_.empty() || Clock::now() < retryAt_) return;
    std::vector<IncomingMessage> batch;
    batch.reserve(held_.size());
    for (const Held& h : held_) batch.push_back(h.message);
    const BatchOutcome outcome = store_.Store(batch);
    if (outcome.error) {
      DatabaseAway(outcome.error.message);
      return;
    }
    const bool wasAway = !storeReady_;
    storeReady_ = true;
    pause_ = settings_.firstRetry;
    for (const std::string& why : outcome.quarantined) log_("quarantined a message: " + why);
    // Quarantined messages are accepted too, so the broker does not send them again.
    for (Held& h : held_) h.delivery.accept();
    held_.clear();
    if (wasAway) log_("database back: stored " + std::to_string(outcome.stored) + " held messages");
    TopUpCredit();
  }

  // Each queue may have as many messages on the way as a batch holds, counting those held.
  void TopUpCredit() {
    if (closing_ || !storeReady_) return;
    for (auto& [address, r] : receivers_) {
      int waiting = 0;
      for (const Held& h : held_) waiting += h.message.address == address;
      // For example, with batch 100, 30 credits outstanding and 50 held from this queue, 20 more
      // are granted.
      const int more = settings_.batch - r.credit() - waiting;
      if (more > 0) r.add_credit(more);
    }
  }

  void OnTick() {
    // On stop, the held batch is tried once more. If that store fails, the messages stay
    // unaccepted and close with the link.
    if (stop_ && !closing_) {
      Flush();  // the batch in hand, when the database takes it; else the broker keeps it
      Close();
    }
    if (closing_) {
      if (!connected_ || Clock::now() > closeBy_) {
        container_->stop();
        return;
      }
    } else {
      // The database is reopened here only when nothing is held; with messages held, it is retried
      // through Flush below, under the same retryAt_.
      if (!storeReady_ && held_.empty() && Clock::now() >= retryAt_) {
        OpenStore();
        TopUpCredit();
      }
      // While the database is away, Flush is tried every tick, not only after the gather window,
      // and it returns early until retryAt_.
      if (!held_.empty() && (Clock::now() - oldest_ >= settings_.gather || !storeReady_)) Flush();
      // A reconnect waits both for its pause and for the old transport to have closed.
      if (brokerDown_ && !connected_ && Clock::now() >= reconnectAt_) {
        brokerDown_ = false;
        Connect();
      }
    }
    Schedule();
  }

  void Close() {
    if (closing_) return;
    closing_ = true;
    closeBy_ = Clock::now() + ClosingLimit;
    log_("stopping");
    for (auto& [address, r] : receivers_) r.close();
    if (connected_ && connection_.active()) connection_.close();
  }

  // The schedule fires once; OnTick reschedules itself, except when it has just stopped the
  // container.
  void Schedule() { container_->schedule(proton::duration(Tick.count()), proton::work([this] { OnTick(); })); }

  const FleetSettings& settings_;
  const std::atomic<bool>& stop_;
  const FleetLog& log_;
  FleetStore store_;
  proton::container* container_ = nullptr;
  proton::connection connection_;
  std::map<std::string, proton::receiver> receivers_;
  std::vector<Held> held_;
  Clock::time_point oldest_{};
  bool storeReady_ = false;
  bool connected_ = false;
  bool brokerDown_ = false;
  bool closing_ = false;
  int exitCode_ = 0;
  // pause_ is the database back-off and brokerPause_ the broker back-off.
  std::chrono::milliseconds pause_, brokerPause_{500};
  Clock::time_point retryAt_{}, reconnectAt_{}, closeBy_{};
};

}  // namespace

// An exception out of run() gives 1. Otherwise the handler's code is returned: 0, or 2 when the
// database refused.
int RunFleetService(const FleetSettings& settings, const std::atomic<bool>& stop, const FleetLog& log) {
  Receiving handler(settings, stop, log);
  proton::container container(handler, "lorn-fleet");
  try {
    container.run();
  } catch (const std::exception& e) {
    log(std::string("stopped by an error: ") + e.what());
    return 1;
  }
  log(handler.exitCode() == 0 ? "stopped" : "stopped: the database cannot be used");
  return handler.exitCode();
}
