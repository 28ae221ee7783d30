#pragma once
// The link to the factory's broker as the rest of the program sees it: started with the broker's
// settings, woken when the outbox has more, asked how it fares. It never blocks its caller.
#include <chrono>
#include <cstddef>
#include <string>

enum class LinkPhase {
  Off,         // not started
  Connecting,  // (re)connecting, or waiting before the next attempt
  Connected,   // the broker took the link to the address
  Refused,     // the broker said no: reason says why; the link tries again later
};

struct FactoryLinkStatus {
  LinkPhase phase = LinkPhase::Off;
  std::string reason;        // the broker's or the network's words for the last failure
  std::size_t waiting = 0;   // messages in the outbox
  int dropped = 0;           // messages dropped to keep the outbox's bound
  bool operator==(const FactoryLinkStatus&) const = default;
};

struct BrokerSettings {
  std::string url;      // "amqp://host:port" or "amqps://host:port"
  std::string address;  // the target, e.g. "/queue/cfx"
  std::string user;     // empty: SASL ANONYMOUS
  std::string password;
  bool gzip = false;    // bodies gzip-compressed, marked with content-encoding "gzip"
  bool operator==(const BrokerSettings&) const = default;
};

// How soon a failed link tries again: first after `first`, doubling up to `longest`.
struct RetryTiming {
  std::chrono::milliseconds first{1000};
  std::chrono::milliseconds longest{30000};
};

class FactoryLink {
 public:
  virtual ~FactoryLink() = default;
  // Starts sending with these settings; a running link is stopped first.
  virtual void Start(const BrokerSettings& settings) = 0;
  virtual void Stop() = 0;
  // The outbox has new messages.
  virtual void Wake() = 0;
  virtual FactoryLinkStatus Status() const = 0;
};
