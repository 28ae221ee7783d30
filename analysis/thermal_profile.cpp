/*
 * Decodes a controller profile packet into a ThermalProfile and maps profile kinds to and from
 * their stored names and Russian captions. The packet words that fill each field depend on the
 * kind, and fields the kind does not use keep their defaults.
 */
#include "analysis/thermal_profile.h"

#include <array>
#include <utility>

ThermalProfile ProfileFromFrame(const FrameBuffer& frame) {
  const ProfilePacket p{frame};
  ThermalProfile profile;
  profile.kind = p.Kind();
  switch (profile.kind) {
    case ProfileKind::Standard:
      profile.activationTemp = p.Word(0);
      profile.activationTime = p.Word(4);
      profile.meltingTemp = p.Word(6);
      profile.meltingTime = p.Word(10);
      profile.coolingTemp = p.Word(12);
      break;
    case ProfileKind::Drying:
      profile.dryingTemp = p.Word(0);
      profile.dryingTime = p.Word(4);
      break;
    case ProfileKind::Accelerated:
      profile.initialTemp = p.Word(0);
      profile.initialRate = p.Word(2);
      profile.activationTemp = p.Word(6);
      profile.activationRate = p.Word(8);
      profile.meltingTemp = p.Word(12);
      profile.meltingRate = p.Word(14);
      profile.coolingTemp = p.Word(18);
      break;
    // Every field stays at its default, and ProfileInForce skips a profile of this kind.
    case ProfileKind::Unknown:
      break;
  }
  return profile;
}

namespace {
// One table serves both directions, so each name stays paired with its kind.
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
  // A kind missing from the table also gives "unknown".
  return "unknown";
}

std::optional<ProfileKind> ProfileKindFromName(const std::string& name) {
  // Only an exact match counts; any other text, including a different letter case, gives nullopt.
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
  // Unknown has no caption: an empty string.
  return {};
}
