#pragma once
// What the simulated controller sends, step by step: an idle spell with the lid open, a reflow
// cycle, another idle spell, and so on. A profile frame goes out when the stream starts, when a
// cycle starts (command 30) and every ProfileEverySec seconds (command 31); a status frame goes
// out every step (a second of the oven's time by default). On request, damaged frames and noise
// are mixed in.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "tools/frame_damage.h"
#include "tools/reflow_model.h"

// One cycle of the rotation: the profile the controller runs, and how its oven runs it.
struct SimCycle {
  ProfileParams profile;
  OvenBehaviour oven;
};

// The demo's rotation, minutes long in real time: a short standard cycle that meets its profile,
// the same profile on an oven that heats too fast, then the accelerated and the drying profiles.
std::vector<SimCycle> DemoRotation();

struct SimConfig {
  std::vector<SimCycle> rotation{{StandardProfile()}};  // one per cycle, in rotation
  int cycles = -1;                                     // stop after this many; -1: never
  int idleSeconds = 30;                                // before the first cycle and after each
  int stepMs = 1000;                                   // the oven's time between two status frames, 1 .. 5000
  bool damage = false;
  std::uint32_t seed = 1;
  double peakDriftC = 0;  // °C the peak rises with each cycle after the first (an oven drifting)
  std::optional<PlantPhysics> plant;  // the oven and board behind Ti and Te; none: fixed lags
};

class SimStream {
 public:
  static constexpr int ProfileEverySec = 30;
  static constexpr std::uint8_t DefaultHeader = 0x01;

  explicit SimStream(SimConfig config);

  // The frames of the next step, in order. Empty once the configured cycles have run and the
  // idle spell after the last one is over.
  std::vector<SimChunk> NextStep();
  bool Finished() const;

  const ReflowModel& Model() const { return model_; }
  const ProfileParams& CurrentProfile() const { return CurrentCycle().profile; }
  const SimCycle& CurrentCycle() const;
  int CyclesStarted() const { return cyclesStarted_; }

 private:
  SimChunk Frame(std::uint8_t command, std::span<const std::uint8_t> payload);

  SimConfig config_;
  ReflowModel model_;
  std::mt19937 rng_;
  std::int64_t elapsedMs_ = 0;
  std::int64_t nextProfileMs_ = 0;
  std::int64_t idleLeftMs_;
  int cyclesStarted_ = 0;
};

// The whole stream as one serial byte sequence.
Bytes SerialBytes(const std::vector<SimChunk>& chunks);
// The stream as HID input reports of reportLength bytes (report id first): each chunk starts a
// new report and may run on into the next; the rest of a report is zeros. A report holds the
// bytes of one chunk only, because the HID decoder hands on at most one frame per report.
std::vector<Bytes> HidReports(const std::vector<SimChunk>& chunks, std::size_t reportLength, std::uint8_t reportId);
