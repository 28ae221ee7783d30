#pragma once
// The physics behind the controller's calculated temperature: an oven chamber heated by a heater
// of limited power and cooled by losses and a fan, and a board of some thermal mass in its air
// with a probe on it. The chamber is what the internal sensor Ti reads, the probe is Te. None of
// this is known to the monitor: its advisor has to learn the oven and the board from the curves.
#include <cstdint>
#include <optional>
#include <string>

struct OvenPhysics {
  double heatCapacityKJPerK = 10;  // chamber with its air and walls
  double heaterMaxKW = 20;         // heater power at full drive
  double heaterGainKWPerK = 3;     // the controller's drive per degree the chamber is below Tr
  double lossKWPerK = 0.03;        // losses to the room
  double fanKWPerK = 0.08;         // the cooling fan, per degree the chamber is above Tr
};

struct BoardPhysics {
  double heatCapacityKJPerK = 0.5;  // the board's thermal mass
  double convectionKWPerK = 0.02;   // heat transfer from the chamber's air to the board
  double conveyorKWPerK = 0.001;    // heat the board loses to its carrier, at room temperature
  double probeLagSec = 4;           // the probe's own lag behind the board
};

struct PlantPhysics {
  std::string name;  // "<oven>/<board>"
  OvenPhysics oven;
  BoardPhysics board;
};

// Named ovens ("benchtop", "convection", "weak") and boards ("thin", "thick", "bga"); nullopt for
// another name.
std::optional<OvenPhysics> OvenPreset(const std::string& name);
std::optional<BoardPhysics> BoardPreset(const std::string& name);
extern const char* const OvenPresetNames;   // "benchtop, convection, weak"
extern const char* const BoardPresetNames;  // "thin, thick, bga"
// An oven and a board drawn by the seed from the span of the presets.
PlantPhysics RandomPlant(std::uint32_t seed);

// The chamber and the board moving on in time, following the controller's Tr.
class OvenPlant {
 public:
  OvenPlant(const PlantPhysics& physics, double roomC);
  // Advances `seconds` with the controller heating towards trC.
  void Step(double trC, double seconds);
  double ChamberC() const { return chamber_; }
  double ProbeC() const { return probe_; }

 private:
  PlantPhysics physics_;
  double room_;
  double chamber_, board_, probe_;
};
