// lorn-fleet: the factory server's service that stores every oven's CFX messages in PostgreSQL.
// SIGTERM or SIGINT ends it cleanly: the batch in hand is finished and the link closed.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "factory/fleet_service/fleet_receiver.h"

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) { stopRequested = true; }

}  // namespace

int main(int argc, char** argv) {
  const SettingsRead read = ReadFleetSettings(std::vector<std::string>(argv + 1, argv + argc));
  if (read.help) {
    std::cout << FleetUsage;
    return 0;
  }
  if (!read.error.empty()) {
    std::cerr << "lorn-fleet: " << read.error << "\n" << FleetUsage;
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  const FleetLog log = [](const std::string& line) {
    std::fprintf(stderr, "lorn-fleet: %s\n", line.c_str());
    std::fflush(stderr);
  };
  return RunFleetService(read.settings, stopRequested, log);
}
