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
    case ProfileKind::Unknown:
      break;
  }
  return profile;
}

FrameBuffer ProfileFrame(const ThermalProfile& p) {
  FrameBuffer frame{};
  const auto put = [&frame](int offset, int value) {
    frame[4 + offset] = static_cast<std::uint8_t>(value & 0xFF);
    frame[5 + offset] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  };
  switch (p.kind) {
    case ProfileKind::Standard:
      put(0, p.activationTemp), put(4, p.activationTime), put(6, p.meltingTemp), put(10, p.meltingTime), put(12, p.coolingTemp);
      break;
    case ProfileKind::Drying:
      put(0, p.dryingTemp), put(4, p.dryingTime);
      break;
    case ProfileKind::Accelerated:
      put(0, p.initialTemp), put(2, p.initialRate), put(6, p.activationTemp), put(8, p.activationRate);
      put(12, p.meltingTemp), put(14, p.meltingRate), put(18, p.coolingTemp);
      frame[4 + 26] = 1;
      break;
    case ProfileKind::Unknown:
      frame[4 + 26] = 0xFF;
      break;
  }
  return frame;
}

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
  return "unknown";
}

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
  return {};
}
