#include "tools/sim_stream.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned DamageOneIn = 4;  // share of frames that get damage in damage mode

}  // namespace

SimStream::SimStream(SimConfig config)
    : config_(std::move(config)),
      model_(config_.seed, config_.plant),
      rng_(config_.seed ^ 0x5EED),
      idleLeftMs_(std::int64_t{config_.idleSeconds} * 1000) {
  if (config_.rotation.empty()) config_.rotation.push_back({StandardProfile()});
  config_.stepMs = std::clamp(config_.stepMs, 1, 5000);  // the model's lags stay smooth up to 5 s
}

std::vector<SimCycle> DemoRotation() {
  // Ta 150 °C for 20 s, Tп 235 °C for 10 s, ending at 150 °C: under three minutes at 2.5 °C/s. The
  // default idle spell of the demo (30 s) cools the oven below Ta again before the next cycle.
  ProfileParams shortStandard = StandardProfile();
  shortStandard.fluxHoldSec = 20;
  shortStandard.meltTemp = 235;
  shortStandard.meltHoldSec = 10;
  shortStandard.coolTemp = 150;
  // A few degrees of overshoot at the peak, as real ovens have, keep the time above Tп clear of
  // the limit whatever frames the damage takes away.
  const OvenBehaviour good{2.5, 3};
  const OvenBehaviour tooFast{4.5, 3};  // over the 3 °C/s the analysis allows by default
  return {{shortStandard, good}, {shortStandard, tooFast}, {AcceleratedProfile(), good}, {DryingProfile(), good}};
}

const SimCycle& SimStream::CurrentCycle() const {
  const int index = std::max(cyclesStarted_ - 1, 0);
  return config_.rotation[index % config_.rotation.size()];
}

bool SimStream::Finished() const {
  return !model_.InCycle() && idleLeftMs_ <= 0 && config_.cycles >= 0 && cyclesStarted_ >= config_.cycles;
}

std::vector<SimChunk> SimStream::NextStep() {
  std::vector<SimChunk> chunks;
  if (Finished()) return chunks;

  bool cycleStarts = false;
  if (!model_.InCycle()) {
    if (idleLeftMs_ > 0) {
      idleLeftMs_ -= config_.stepMs;
    } else {
      ++cyclesStarted_;
      OvenBehaviour oven = CurrentCycle().oven;
      oven.peakOffsetC += config_.peakDriftC * (cyclesStarted_ - 1);
      model_.StartCycle(CurrentProfile(), oven);
      cycleStarts = true;
    }
  }
  // Bytes nobody reads may be 0xFF in damage mode, to exercise the escaping.
  const std::uint8_t filler = config_.damage ? 0xFF : 0x00;
  if (cycleStarts || elapsedMs_ >= nextProfileMs_) {
    const auto payload = ProfilePayload(CurrentProfile(), filler);
    chunks.push_back(Frame(cycleStarts ? CmdProfile : CmdProfileAlt, payload));
    if (elapsedMs_ >= nextProfileMs_) nextProfileMs_ += ProfileEverySec * 1000;
  }
  const bool wasInCycle = model_.InCycle();
  const auto status = StatusPayload(model_.Step(config_.stepMs / 1000.0));
  chunks.push_back(Frame(CmdStatus, status));
  if (wasInCycle && !model_.InCycle()) idleLeftMs_ = std::int64_t{config_.idleSeconds} * 1000;
  elapsedMs_ += config_.stepMs;
  return chunks;
}

SimChunk SimStream::Frame(std::uint8_t command, std::span<const std::uint8_t> payload) {
  if (!config_.damage) return DamagedFrame(Damage::None, DefaultHeader, command, payload, rng_);
  const std::uint8_t header = static_cast<std::uint8_t>(rng_() % 0xFF);  // never 0xFF
  Damage damage = Damage::None;
  if (rng_() % DamageOneIn == 0) {
    static constexpr Damage kinds[] = {Damage::BadChecksum, Damage::Truncated, Damage::Noise, Damage::TrailingFF};
    damage = kinds[rng_() % std::size(kinds)];
  }
  return DamagedFrame(damage, header, command, payload, rng_);
}

Bytes SerialBytes(const std::vector<SimChunk>& chunks) {
  Bytes bytes;
  for (const SimChunk& c : chunks) bytes.insert(bytes.end(), c.wire.begin(), c.wire.end());
  return bytes;
}

std::vector<Bytes> HidReports(const std::vector<SimChunk>& chunks, std::size_t reportLength, std::uint8_t reportId) {
  std::vector<Bytes> reports;
  if (reportLength < 2) return reports;  // no room for data after the report id
  const std::size_t room = reportLength - 1;
  for (const SimChunk& c : chunks) {
    for (std::size_t at = 0; at < c.wire.size(); at += room) {
      Bytes report(reportLength, 0);
      report[0] = reportId;
      const std::size_t n = std::min(room, c.wire.size() - at);
      std::copy_n(c.wire.begin() + at, n, report.begin() + 1);
      reports.push_back(std::move(report));
    }
  }
  return reports;
}
