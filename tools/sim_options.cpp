/*
 * Turns lorn-sim's command line into SimOptions. Each flag that takes a value is checked against
 * its range as it is read. --set, --oven, --board and --plant-seed are only gathered in the loop
 * and applied after it, so --set works on the final --profile rotation and the plant is built once
 * from whatever was given. A failure returns no options with `error` set; --help returns none with
 * `error` empty.
 */
#include "tools/sim_options.h"

#include <charconv>
#include <algorithm>
#include <cstring>

const char* const SimUsage =
    "usage: lorn-sim [options]\n"
    "  --port N            COM number to link, 1..255 (default 7)\n"
    "  --app-dir DIR       folder that holds ports/ (default: the monitor's data folder\n"
    "                      for this program's folder)\n"
    "  --interval-ms MS    pause between status frames (default 1000)\n"
    "  --step-ms MS        the oven's time between status frames, 1..5000 (default 1000); equal to\n"
    "                      --interval-ms, temperatures change at their real rates\n"
    "  --cycles N          stop after N reflow cycles (default: run on)\n"
    "  --idle-seconds S    idle spell before and after each cycle (default 30)\n"
    "  --profile P         standard, accelerated, drying or all (rotates per cycle), or\n"
    "                      demo: a short cycle that meets its profile, one that heats too fast,\n"
    "                      then accelerated and drying\n"
    "  --damage            mix damaged frames and noise into the stream\n"
    "  --output FILE|-     write the bytes to FILE or stdout instead (needs --cycles)\n"
    "  --seed N            seed of the temperature noise and the damage (default 1)\n"
    "  --peak-drift C      the peak rises by C degrees with every cycle after the first, -10..10\n"
    "                      (default 0): an oven drifting slowly, for control charts\n"
    "  --set \"K=V,...\"     profile parameters the controller runs, by the profile panel's names:\n"
    "                      Ta ta Tп tп To (standard), Tн Vн Ta Va Tп Vп To (accelerated), Tс tс\n"
    "                      (drying); Latin p, n, c for п, н, с; seconds, °C, °C/min\n"
    "  --oven NAME         a physical oven behind Ti (chamber) and Te (probe on the board):\n"
    "                      benchtop, convection or weak (default without these three: fixed lags)\n"
    "  --board NAME        the board in it: thin, thick or bga (default thin)\n"
    "  --plant-seed N      an oven and a board drawn by the seed instead of named ones\n";

namespace {

// Accepts only text that from_chars reads to its end and that lies in low..high inclusive. "12"
// passes; "12x", " 12", "+12" and "" fail, and so does a number too large for int.
bool ParseInt(const char* text, int low, int high, int& value) {
  const char* end = text + std::strlen(text);
  const auto [rest, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && rest == end && value >= low && value <= high;
}

// Works like ParseInt but for a double, so "-2.5" and "1e1" are read. "nan" parses, but it fails
// both range comparisons and is rejected.
bool ParseDouble(const char* text, double low, double high, double& value) {
  const char* end = text + std::strlen(text);
  const auto [rest, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && rest == end && value >= low && value <= high;
}

// The profile field a parameter name sets in a profile of that kind; nullptr when the kind has none.
std::uint16_t* ProfileField(ProfileParams& p, const std::string& name) {
  // Names with a п, н or с take either the Latin or the Cyrillic letter. Ta, ta, Va and To have
  // one spelling only, and case matters: "Ta" is a temperature, "ta" a time.
  const auto is = [&name](const char* latin, const char* cyrillic) { return name == latin || name == cyrillic; };
  switch (p.kind) {
    case ProfileKindSim::Standard:
      if (name == "Ta") return &p.fluxTemp;
      if (name == "ta") return &p.fluxHoldSec;
      if (is("Tp", "Tп")) return &p.meltTemp;
      if (is("tp", "tп")) return &p.meltHoldSec;
      if (name == "To") return &p.coolTemp;
      return nullptr;
    case ProfileKindSim::Accelerated:
      if (is("Tn", "Tн")) return &p.startTemp;
      if (is("Vn", "Vн")) return &p.startRate;
      if (name == "Ta") return &p.fluxTemp;
      if (name == "Va") return &p.fluxRate;
      if (is("Tp", "Tп")) return &p.meltTemp;
      if (is("Vp", "Vп")) return &p.meltRate;
      if (name == "To") return &p.coolTemp;
      return nullptr;
    case ProfileKindSim::Drying:
      // A drying profile keeps its temperature and time in the flux fields, so Tс and tс write
      // there.
      if (is("Tc", "Tс")) return &p.fluxTemp;
      if (is("tc", "tс")) return &p.fluxHoldSec;
      return nullptr;
  }
  // Reached only if `kind` holds a value outside the three enumerators.
  return nullptr;
}

// Applies "K=V,..." to every profile of the rotation that has the parameter; each name must fit
// at least one of them.
bool SetParameters(const std::string& text, std::vector<SimCycle>& rotation) {
  // The loop runs while `at <= size` so that the last item, the one with no comma after it, is
  // also read. For "Ta=160,To=120", the first pass reads "Ta=160" and sets `at` to 7. The second
  // pass reads "To=120" up to the end (13) and sets `at` to 14, which stops the loop. A trailing
  // comma leaves an empty last item with no '=', and that fails the whole text.
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, end - at);
    const std::size_t eq = item.find('=');
    int value = 0;
    // The value after '=' must be a whole number 0..65535, so "Ta=" fails. "=5" gets as far as the
    // lookup, where an empty name matches no field.
    if (eq == std::string::npos || !ParseInt(item.c_str() + eq + 1, 0, 65535, value)) return false;
    bool used = false;
    // One name sets that field in every profile of the rotation that has it: with "all", Ta
    // changes both the standard and the accelerated profile. If a name repeats, its later value
    // wins.
    for (SimCycle& cycle : rotation)
      if (std::uint16_t* field = ProfileField(cycle.profile, item.substr(0, eq))) {
        *field = static_cast<std::uint16_t>(value);
        used = true;
      }
    // A name that no profile in the rotation has rejects the whole text.
    if (!used) return false;
    at = end + 1;
  }
  return true;
}

// Replaces the rotation, so only the last --profile counts. Apart from demo, each cycle keeps the
// OvenBehaviour defaults.
bool ParseProfiles(const std::string& name, std::vector<SimCycle>& rotation) {
  if (name == "standard") rotation = {{StandardProfile()}};
  else if (name == "accelerated") rotation = {{AcceleratedProfile()}};
  else if (name == "drying") rotation = {{DryingProfile()}};
  else if (name == "all") rotation = {{StandardProfile()}, {AcceleratedProfile()}, {DryingProfile()}};
  else if (name == "demo") rotation = DemoRotation();
  else return false;
  return true;
}

}  // namespace

std::optional<SimOptions> ParseSimOptions(int argc, char** argv, std::string& error) {
  SimOptions o;
  std::string setText, ovenName, boardName;
  std::optional<std::uint32_t> plantSeed;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // --help stops parsing at once, whatever came before it. The cleared `error` is what tells it
    // apart from a failure.
    if (flag == "--help") {
      error.clear();
      return std::nullopt;
    }
    // --damage is the only flag that takes no value.
    if (flag == "--damage") {
      o.stream.damage = true;
      continue;
    }
    // Every other flag, known or not, needs a following argument. A lone last flag is reported
    // here; an unknown flag that has a value is consumed and then rejected as a bad option.
    if (i + 1 >= argc) {
      error = "unknown option or missing value: " + flag;
      return std::nullopt;
    }
    const char* value = argv[++i];
    int number = 0;
    bool ok = true;
    // Ranges: port 1..255, interval up to an hour, step 1..5000 ms, idle up to a day. --cycles 0
    // is accepted.
    if (flag == "--port") ok = ParseInt(value, 1, 255, o.port);
    else if (flag == "--app-dir") o.appDir = value;
    else if (flag == "--interval-ms") ok = ParseInt(value, 0, 3600000, o.intervalMs);
    else if (flag == "--step-ms") ok = ParseInt(value, 1, 5000, o.stream.stepMs);
    else if (flag == "--cycles") ok = ParseInt(value, 0, 1000000, o.stream.cycles);
    else if (flag == "--idle-seconds") ok = ParseInt(value, 0, 86400, o.stream.idleSeconds);
    else if (flag == "--profile") ok = ParseProfiles(value, o.stream.rotation);
    else if (flag == "--output") o.output = value;
    else if (flag == "--peak-drift") ok = ParseDouble(value, -10, 10, o.stream.peakDriftC);
    else if (flag == "--set") setText = value;
    else if (flag == "--oven") ok = OvenPreset(ovenName = value).has_value();
    else if (flag == "--board") ok = BoardPreset(boardName = value).has_value();
    else if (flag == "--plant-seed") {
      // The upper limit is INT_MAX, so the cast to uint32 keeps the number unchanged.
      ok = ParseInt(value, 0, 2147483647, number);
      plantSeed = static_cast<std::uint32_t>(number);
    } else if (flag == "--seed") {
      ok = ParseInt(value, 0, 2147483647, number);
      o.stream.seed = static_cast<std::uint32_t>(number);
    } else ok = false;
    if (!ok) {
      error = "bad option: " + flag + " " + value;
      return std::nullopt;
    }
  }
  // Applied after the loop, so "--set Ta=160 --profile all" still changes the final rotation.
  if (!setText.empty() && !SetParameters(setText, o.stream.rotation)) {
    error = "bad --set: " + setText + " (a name none of the profiles has, or a value not 0..65535)";
    return std::nullopt;
  }
  // A plant seed takes precedence over any --oven or --board names.
  if (plantSeed) {
    o.stream.plant = RandomPlant(*plantSeed);
  } else if (!ovenName.empty() || !boardName.empty()) {
    // Only a board gives convection/thin; only an oven gives that oven with a thin board. Both
    // names were matched against the presets when read, so the dereferenced presets hold values.
    if (ovenName.empty()) ovenName = "convection";
    if (boardName.empty()) boardName = "thin";
    o.stream.plant = PlantPhysics{ovenName + "/" + boardName, *OvenPreset(ovenName), *BoardPreset(boardName)};
  }
  // Without --cycles, cycles stays -1 and the stream never finishes, so a file or stdout would get
  // no end.
  if (!o.output.empty() && o.stream.cycles < 0) {
    error = "--output needs --cycles";
    return std::nullopt;
  }
  return o;
}
