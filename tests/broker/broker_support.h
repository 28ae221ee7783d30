#pragma once
// The private RabbitMQ of a test run (tests/broker/rabbitmq.sh, started by CTest's broker
// fixture): its URL, rabbitmqctl against it, and the messages a queue holds, read by the
// consumer tests/broker/cfx_consumer.py, which checks each is a CFX message as the SDK sends one.
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace broker {

inline std::string Folder() {
  const char* dir = std::getenv("LORN_TEST_BROKER_DIR");
  return dir ? dir : "";
}

inline std::string Port() {
  std::ifstream in(Folder() + "/port");
  std::string port;
  in >> port;
  return port;
}

inline std::string Url() { return "amqp://127.0.0.1:" + Port(); }

// rabbitmqctl with these arguments against the test broker; its exit status.
inline int Ctl(const std::string& arguments) {
  const std::string command = std::string(LORN_TEST_BROKER_SCRIPT) + " ctl '" + Folder() + "' " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

// Stops the broker's node process, keeping its queues ("halt"), or starts it again on the same
// folder and port ("resume"); whether it did.
inline bool Node(const std::string& command) {
  const std::string line = std::string(LORN_TEST_BROKER_SCRIPT) + " " + command + " '" + Folder() + "' >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

// A queue name of this test alone.
inline std::string UniqueName(const std::string& prefix) {
  std::random_device random;
  return prefix + "-" + std::to_string(random());
}

// The messages the queue holds, delivered or not; -1 when the broker cannot say or has no such queue.
inline int QueueLength(const std::string& queue) {
  const std::string command = std::string(LORN_TEST_BROKER_SCRIPT) + " ctl '" + Folder() +
                              "' list_queues --quiet --no-table-headers name messages 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string output;
  for (int c; (c = std::fgetc(pipe)) != EOF;) output += static_cast<char>(c);
  ::pclose(pipe);
  const std::string line = "\n" + output;
  const std::size_t at = line.find("\n" + queue + "\t");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + queue.size() + 2);
}

struct Received {
  QJsonObject properties;
  QJsonObject envelope;
  std::string subject;
  std::string contentEncoding;  // "" when the body is not packed
  bool durable = false;
};

// Up to count messages of the queue (an existing one, looked up without declaring it), waiting at
// most seconds for each; the consumer's complaint about a message that is not CFX fails the read.
inline std::vector<Received> Consume(const std::string& queue, int count, int seconds = 10, bool* allCfx = nullptr) {
  const std::string command = std::string("/usr/bin/python3 ") + LORN_TEST_CFX_CONSUMER + " '" + Url() + "' '/amq/queue/" +
                              queue + "' " + std::to_string(count) + " " + std::to_string(seconds);
  std::vector<Received> messages;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return messages;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    messages.push_back({o.value("properties").toObject(), o.value("envelope").toObject(),
                        o.value("subject").toString().toStdString(), o.value("contentEncoding").toString().toStdString(),
                        o.value("durable").toBool()});
    line.clear();
  }
  const int status = ::pclose(pipe);
  if (allCfx) *allCfx = status == 0;
  return messages;
}

// Waits for a condition, looking every 10 ms, at most `limit`; whether it came.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace broker
