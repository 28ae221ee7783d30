/*
 * Maps profile packets to ThermalProfile and back through one table of word offsets per kind, so
 * decoding and encoding share a layout. Also gives a profile's named targets and each kind's
 * record name and caption. Parameters a kind lacks stay 0 in both directions.
 */
#include "quality/analysis/thermal_profile.h"

#include <array>
#include <utility>

namespace {
// Where each kind's parameters lie in the profile packet: payload offset of the word, and the field.
struct FrameWord {
  ProfileKind kind;
  int offset;
  int ThermalProfile::*field;
};
using K = ProfileKind;
using P = ThermalProfile;
// Each entry ties one kind's two-byte word, at a payload offset, to a member. A kind's parameters
// are exactly its entries here, and both conversions loop over this table.
constexpr FrameWord FrameWords[] = {
    {K::Standard, 0, &P::activationTemp},    {K::Standard, 4, &P::activationTime},
    {K::Standard, 6, &P::meltingTemp},       {K::Standard, 10, &P::meltingTime},
    {K::Standard, 12, &P::coolingTemp},      {K::Drying, 0, &P::dryingTemp},
    {K::Drying, 4, &P::dryingTime},          {K::Accelerated, 0, &P::initialTemp},
    {K::Accelerated, 2, &P::initialRate},    {K::Accelerated, 6, &P::activationTemp},
    {K::Accelerated, 8, &P::activationRate}, {K::Accelerated, 12, &P::meltingTemp},
    {K::Accelerated, 14, &P::meltingRate},   {K::Accelerated, 18, &P::coolingTemp},
};
constexpr int ProfileTypeOffset = 26;
}  // namespace

ThermalProfile ProfileFromFrame(const FrameBuffer& frame) {
  const ProfilePacket packet{frame};
  ThermalProfile profile;
  profile.kind = packet.Kind();
  for (const FrameWord& w : FrameWords)
    if (w.kind == profile.kind) profile.*w.field = packet.Word(w.offset);
  return profile;
}

FrameBuffer ProfileFrame(const ThermalProfile& profile) {
  // Zero-filled, so every byte no entry writes stays 0.
  FrameBuffer frame{};
  for (const FrameWord& w : FrameWords) {
    if (w.kind != profile.kind) continue;
    const int value = profile.*w.field;
    // The payload starts at frame byte 4, and the word is written low byte first. For example, 300
    // gives 0x2C, then 0x01.
    frame[4 + w.offset] = static_cast<std::uint8_t>(value & 0xFF);
    frame[5 + w.offset] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  // Type 0 is standard or drying (told apart by the word at 6), 1 accelerated; 0xFF is no known type.
  const bool accelerated = profile.kind == ProfileKind::Accelerated;
  frame[4 + ProfileTypeOffset] = profile.kind == ProfileKind::Unknown ? 0xFF : accelerated ? 1 : 0;
  return frame;
}

// Unknown gives an empty list.
std::vector<TargetTemperature> ProfileTargets(const ThermalProfile& p) {
  switch (p.kind) {
    case ProfileKind::Standard: return {{"Ta", p.activationTemp}, {"Tп", p.meltingTemp}, {"To", p.coolingTemp}};
    case ProfileKind::Drying: return {{"Tс", p.dryingTemp}};
    case ProfileKind::Accelerated:
      return {{"Tн", p.initialTemp}, {"Ta", p.activationTemp}, {"Tп", p.meltingTemp}, {"To", p.coolingTemp}};
    case ProfileKind::Unknown: break;
  }
  return {};
}

namespace {
constexpr std::array<std::pair<ProfileKind, const char*>, 4> KindNames{{
    {ProfileKind::Standard, "standard"},
    {ProfileKind::Drying, "drying"},
    {ProfileKind::Accelerated, "accelerated"},
    {ProfileKind::Unknown, "unknown"},
}};
}  // namespace

std::string ProfileKindName(ProfileKind kind) {
  for (const auto& [k, name] : KindNames)
    if (k == kind) return name;
  // A value outside the table also reads as "unknown".
  return "unknown";
}

// This is an exact, case-sensitive match against the same table. Any other text gives nullopt, and
// each name ProfileKindName returns reads back to a kind.
std::optional<ProfileKind> ProfileKindFromName(const std::string& name) {
  for (const auto& [k, n] : KindNames)
    if (name == n) return k;
  return std::nullopt;
}

std::string ProfileKindCaption(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::Standard: return "Стандартный";
    case ProfileKind::Drying: return "Сушка";
    case ProfileKind::Accelerated: return "Ускоренный";
    case ProfileKind::Unknown: break;
  }
  // Unknown has no caption, so it gives an empty string.
  return {};
}
