/*
 * Builds FleetSettings in two passes: every --config file is read first, its "key = value" lines
 * going through the same Set as the flags, then the flags are applied in order over it, so a flag
 * wins over the file wherever each stands. The first error stops the reading and comes back as
 * text in SettingsRead.error, with the file and line number when it came from a file. At the end
 * at least one address and a database are required.
 */
#include "factory/fleet_service/fleet_settings.h"

#include <fstream>

const char FleetUsage[] =
    "usage: lorn-fleet [--config FILE] [--broker URL] [--address A]... [--database CONNINFO]\n"
    "Stores the CFX messages of the factory's ovens from the broker in PostgreSQL.\n"
    "  --config FILE         settings file (key = value: broker, address, broker_user,\n"
    "                        broker_password, database, batch)\n"
    "  --broker URL          amqp://host:port or amqps://host:port\n"
    "  --address A           a queue to read, e.g. /queue/cfx (repeat for several)\n"
    "  --database CONNINFO   the PostgreSQL database, e.g. \"host=/run/postgresql dbname=lorn_fleet\"\n"
    "  --batch N             messages stored per transaction, and credit per queue (default 500)\n";

namespace {

// Strips spaces, tabs and carriage returns from both ends, so " a = b \r" becomes "a = b" and a
// line of only these becomes "".
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One setting; "" or why it is wrong.
std::string Set(FleetSettings& s, const std::string& key, const std::string& value, bool fromFile) {
  // A repeated key overwrites the earlier value, except "address", which appends; broker_user and
  // broker_password given as flags fall through to the unknown-setting branch.
  if (key == "broker") s.broker = value;
  else if (key == "address") s.addresses.push_back(value);
  else if (key == "database") s.database = value;
  else if (key == "broker_user" && fromFile) s.brokerUser = value;
  else if (key == "broker_password" && fromFile) s.brokerPassword = value;  // never on a command line others can read
  else if (key == "batch") {
    // stoi skips leading spaces and stops at the first non-digit, so "12x" reads as 12; a value
    // with no leading number, or one beyond int, throws and becomes 0, which the range check below
    // rejects.
    try {
      s.batch = std::stoi(value);
    } catch (const std::exception&) {
      s.batch = 0;
    }
    if (s.batch < 1 || s.batch > 10000) return "batch must be 1 to 10000";
  } else {
    return "unknown setting \"" + key + "\"";
  }
  return {};
}

// Splits at the first '=' only, so a value may hold more: "database = host=/x dbname=y" gives key
// "database" and value "host=/x dbname=y". Lines are counted from 1 for the messages, and blank
// lines and lines starting with '#' after trimming are skipped.
std::string ReadFile(FleetSettings& s, const std::string& path) {
  std::ifstream in(path);
  if (!in) return "cannot read " + path;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) return path + ":" + std::to_string(number) + ": not \"key = value\"";
    const std::string why = Set(s, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), true);
    if (!why.empty()) return path + ":" + std::to_string(number) + ": " + why;
  }
  return {};
}

}  // namespace

SettingsRead ReadFleetSettings(const std::vector<std::string>& arguments) {
  SettingsRead read;
  // The first pass looks only at "--config FILE" pairs; several files are read in order, a later
  // one overriding an earlier one, and a trailing --config with no value is left for the second
  // pass to report.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--config") {
      read.error = ReadFile(read.settings, arguments[i + 1]);
      if (!read.error.empty()) return read;
    }
  // The first --address clears the file's list; each later one appends to it.
  bool flagAddresses = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help" || a == "-h") {
      read.help = true;
      return read;
    }
    // --help was checked above and needs no value; anything else must be a "--" flag followed by
    // its value, so a bare word or a last flag with nothing after it is an error.
    if (a.rfind("--", 0) != 0 || i + 1 >= arguments.size()) {
      read.error = "unexpected argument \"" + a + "\"";
      return read;
    }
    const std::string value = arguments[++i];
    if (a == "--config") continue;
    if (a == "--address" && !flagAddresses) {
      read.settings.addresses.clear();  // the command line's addresses replace the file's
      flagAddresses = true;
    }
    // The flag without its "--" is the key, so --broker sets "broker".
    read.error = Set(read.settings, a.substr(2), value, false);
    if (!read.error.empty()) return read;
  }
  // Checked only when nothing failed before; broker has a default and cannot be missing.
  if (read.settings.addresses.empty()) read.error = "no address to read (--address or \"address =\" in the config file)";
  else if (read.settings.database.empty()) read.error = "no database (--database or \"database =\" in the config file)";
  return read;
}
