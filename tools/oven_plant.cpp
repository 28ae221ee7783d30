/*
 * Supplies the physical parameters of an oven and a board and moves their temperatures on in time.
 * OvenPreset and BoardPreset map a name to a fixed parameter set, and RandomPlant draws every
 * parameter from a span that contains the presets' values. OvenPlant::Step integrates in substeps:
 * the heater and fan act on the chamber, the chamber heats the board, and the probe follows the
 * board.
 */
#include "tools/oven_plant.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// With the shortest probe lag of any preset, 3 s, one substep moves the probe at most 0.1 / 3,
// about a thirtieth, of its gap to the board.
constexpr double SubstepSec = 0.1;  // small against the fastest lag of any preset

}  // namespace

const char* const OvenPresetNames = "benchtop, convection, weak";
const char* const BoardPresetNames = "thin, thick, bga";

std::optional<OvenPhysics> OvenPreset(const std::string& name) {
  // A small bench oven that heats fast and cools slowly; a large convection oven with a strong fan;
  // an oven whose heater cannot keep up near the peak.
  if (name == "benchtop") return OvenPhysics{5, 16, 2, 0.02, 0.04};
  // Fields in OvenPhysics order: heat capacity, heater maximum, heater gain, losses, fan.
  if (name == "convection") return OvenPhysics{12, 40, 6, 0.04, 0.15};
  if (name == "weak") return OvenPhysics{10, 13, 3, 0.035, 0.06};
  return std::nullopt;
}

std::optional<BoardPhysics> BoardPreset(const std::string& name) {
  if (name == "thin") return BoardPhysics{0.3, 0.02, 0.001, 3};
  if (name == "thick") return BoardPhysics{0.7, 0.02, 0.0015, 5};
  if (name == "bga") return BoardPhysics{1.0, 0.022, 0.002, 8};
  return std::nullopt;
}

PlantPhysics RandomPlant(std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto draw = [&rng](double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); };
  PlantPhysics p;
  // The name gives the seed rather than the "<oven>/<board>" form of a preset plant.
  p.name = "seed " + std::to_string(seed);
  // The draws run in member order from one generator, so with the same standard library a seed
  // always yields the same plant.
  p.oven = {draw(5, 12), draw(13, 40), draw(2, 6), draw(0.02, 0.04), draw(0.04, 0.15)};
  p.board = {draw(0.3, 1.0), draw(0.018, 0.024), draw(0.001, 0.002), draw(3, 8)};
  return p;
}

// Chamber, board and probe all start at room temperature.
OvenPlant::OvenPlant(const PlantPhysics& physics, double roomC)
    : physics_(physics), room_(roomC), chamber_(roomC), board_(roomC), probe_(roomC) {}

void OvenPlant::Step(double trC, double seconds) {
  const OvenPhysics& o = physics_.oven;
  const BoardPhysics& b = physics_.board;
  // The last substep takes the remainder, so 0.25 s runs as 0.1, 0.1 and 0.05; the 1e-9 bound
  // stops an extra substep on rounding leftovers.
  for (double left = seconds; left > 1e-9; left -= SubstepSec) {
    const double dt = std::min(SubstepSec, left);
    // Drive is proportional to the shortfall below Tr and clamped: benchtop, gain 2, 10 K below
    // gives 20 kW, cut to its 16 kW maximum.
    const double heater = std::clamp(o.heaterGainKWPerK * (trC - chamber_), 0.0, o.heaterMaxKW);
    const double fan = chamber_ > trC ? o.fanKWPerK * (chamber_ - trC) : 0.0;
    // toBoard is computed once from the old temperatures, so the heat the chamber loses is exactly
    // what the board gains.
    const double toBoard = b.convectionKWPerK * (chamber_ - board_);
    chamber_ += (heater - fan - o.lossKWPerK * (chamber_ - room_) - toBoard) / o.heatCapacityKJPerK * dt;
    board_ += (toBoard - b.conveyorKWPerK * (board_ - room_)) / b.heatCapacityKJPerK * dt;
    // The probe uses the board temperature already updated in this substep.
    probe_ += (board_ - probe_) / b.probeLagSec * dt;
  }
}
