#pragma once
// lorn-fleet's settings: the config file (/etc/lorn/fleet.conf, "key = value" lines, "#" comments,
// "address" may repeat), then the command line's flags over it.
#include <chrono>
#include <string>
#include <vector>

struct FleetSettings {
  std::string broker = "amqp://127.0.0.1:5672";
  std::vector<std::string> addresses;  // the queues to read, e.g. "/queue/cfx"
  std::string brokerUser, brokerPassword;  // none: SASL ANONYMOUS
  std::string database;                 // libpq conninfo, e.g. "dbname=lorn_fleet"
  int batch = 500;                      // messages stored per transaction at most, and credit per address
  std::chrono::milliseconds gather{20};  // how long a batch waits to fill
  std::chrono::milliseconds firstRetry{500}, longestRetry{30000};
};

struct SettingsRead {
  FleetSettings settings;
  std::string error;  // "" when the settings are usable
  bool help = false;
};

// Reads --config FILE first, then every other flag over it.
SettingsRead ReadFleetSettings(const std::vector<std::string>& arguments);

extern const char FleetUsage[];
