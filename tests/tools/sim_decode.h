/*
 * Turns a simulator configuration or its encoded output into lists of hand-offs that tests
 * compare. WholeStream runs a SimStream to its end, and ExpectedCalls lists the hand-offs its
 * packets should cause. DecodeSerial and DecodeHid run serial bytes or HID reports through a
 * FrameDecoder into a RecordingHandoff.
 */
#pragma once
// Decoding simulator output back into hand-offs, and the hand-offs the simulator meant.
#include <memory>
#include <vector>

#include "tests/controller/device/recording_handoff.h"
#include "tools/sim_stream.h"

inline std::vector<HandedPacket> ExpectedCalls(const std::vector<SimChunk>& chunks) {
  std::vector<HandedPacket> calls;
  for (const SimChunk& c : chunks) {
    // A chunk that carries no packet is expected to cause no hand-off.
    if (!c.packet) continue;
    // A status packet is expected to cause two hand-offs, status then sample, in that order. Any
    // other command causes one profile hand-off.
    if (c.packet->command == CmdStatus) {
      calls.push_back({"status", c.packet->command, c.packet->payload});
      calls.push_back({"sample", c.packet->command, c.packet->payload});
    } else {
      calls.push_back({"profile", c.packet->command, c.packet->payload});
    }
  }
  return calls;
}

inline std::vector<SimChunk> WholeStream(const SimConfig& config) {
  SimStream sim(config);
  std::vector<SimChunk> all;
  // An empty step marks the end of the stream.
  for (std::vector<SimChunk> step = sim.NextStep(); !step.empty(); step = sim.NextStep())
    all.insert(all.end(), step.begin(), step.end());
  return all;
}

inline std::vector<HandedPacket> DecodeSerial(const Bytes& bytes) {
  RecordingHandoff handoff;
  auto decoder = std::make_unique<FrameDecoder>(handoff);
  handoff.Attach(*decoder);
  for (std::uint8_t b : bytes) decoder->ParseByte(b);
  return handoff.calls;
}

inline std::vector<HandedPacket> DecodeHid(const std::vector<Bytes>& reports) {
  RecordingHandoff handoff;
  auto decoder = std::make_unique<FrameDecoder>(handoff);
  handoff.Attach(*decoder);
  for (const Bytes& r : reports) decoder->ScanReport(r.data(), r.size());
  return handoff.calls;
}
