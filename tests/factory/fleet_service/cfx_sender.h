#pragma once
// A test's own AMQP 1.0 sender: bodies to a queue of the test broker, each in the form a
// publisher chose (a Data section as the SDK sends, or an AMQP value of binary as this project's
// link did), gzip or not; returns once the broker has accepted every one.
#include <proton/connection.hpp>
#include <proton/connection_options.hpp>
#include <proton/container.hpp>
#include <proton/message.hpp>
#include <proton/messaging_handler.hpp>
#include <proton/sender.hpp>
#include <proton/sender_options.hpp>
#include <proton/target_options.hpp>
#include <proton/tracker.hpp>
#include <proton/work_queue.hpp>

#include <chrono>
#include <proton/transport.hpp>
#include <string>
#include <vector>

struct WireMessage {
  std::string body;
  bool gzip = false;         // content encoding "gzip" (the body is already packed)
  bool dataSection = true;   // false: an AMQP value holding the binary
};

class CfxSender : public proton::messaging_handler {
 public:
  CfxSender(std::string url, std::string address, const std::vector<WireMessage>& messages)
      : url_(std::move(url)), address_(std::move(address)), messages_(messages) {}

  // Whether the broker accepted them all.
  bool Run() {
    proton::container(*this).run();
    return accepted_ == messages_.size();
  }

  void on_container_start(proton::container& c) override {
    connection_ = c.connect(url_, proton::connection_options().sasl_allowed_mechs("ANONYMOUS"));
    deadline_ = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    Watch(c);
  }
  // A broker that never answers ends the run after a minute, with what was accepted by then. The
  // watch is short: a container ends only once its scheduled work has run.
  void Watch(proton::container& c) {
    c.schedule(proton::duration(100), proton::work([this, &c] {
      if (closed_) return;
      if (std::chrono::steady_clock::now() > deadline_ && connection_.active()) connection_.close();
      Watch(c);
    }));
  }
  void on_transport_close(proton::transport&) override { closed_ = true; }
  void on_connection_open(proton::connection& c) override {
    c.open_sender(address_, proton::sender_options().target(proton::target_options().durability_mode(proton::terminus::CONFIGURATION)));
  }
  void on_sendable(proton::sender& s) override {
    while (s.credit() > 0 && sent_ < messages_.size()) {
      const WireMessage& w = messages_[sent_++];
      proton::message m;
      m.body(proton::binary(w.body.begin(), w.body.end()));
      m.inferred(w.dataSection);
      if (w.gzip) m.content_encoding("gzip");
      m.content_type("application/json; charset=\"utf-8\"");
      m.durable(true);
      s.send(m);
    }
  }
  void on_tracker_accept(proton::tracker& t) override {
    if (++accepted_ == messages_.size()) t.connection().close();
  }
  void on_tracker_reject(proton::tracker& t) override { t.connection().close(); }
  void on_error(const proton::error_condition&) override {
    if (connection_.active()) connection_.close();
  }

 private:
  std::string url_, address_;
  proton::connection connection_;
  std::chrono::steady_clock::time_point deadline_;
  bool closed_ = false;
  const std::vector<WireMessage>& messages_;
  std::size_t sent_ = 0, accepted_ = 0;
};

inline bool SendCfx(const std::string& url, const std::string& address, const std::vector<WireMessage>& messages) {
  try {
    return CfxSender(url, address, messages).Run();
  } catch (const std::exception&) {
    return false;
  }
}
