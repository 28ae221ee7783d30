#pragma once
// The thermal profile a controller reports in its profile packets, with its parameters named.
// Temperatures in whole °C, times in whole seconds, rates in whole °C per minute.
#include <optional>
#include <string>
#include <vector>

#include "controller/device/frame_codec.h"
#include "controller/device/packets.h"

struct ThermalProfile {
  ProfileKind kind = ProfileKind::Unknown;
  // Standard: Ta, ta, Tп, tп, To. Drying: Tс (dryingTemp), tс (dryingTime).
  // Accelerated: Tн, Vн, Ta, Va, Tп, Vп, To. Parameters a kind does not have stay 0.
  int activationTemp = 0;  // Ta
  int activationTime = 0;  // ta
  int meltingTemp = 0;     // Tп
  int meltingTime = 0;     // tп
  int coolingTemp = 0;     // To
  int dryingTemp = 0;      // Tс
  int dryingTime = 0;      // tс
  int initialTemp = 0;     // Tн
  int initialRate = 0;     // Vн
  int activationRate = 0;  // Va
  int meltingRate = 0;     // Vп

  friend bool operator==(const ThermalProfile&, const ThermalProfile&) = default;
};

// The profile of a profile packet (commands 30 and 31 alike); an unknown profile type gives
// kind Unknown and no parameters.
ThermalProfile ProfileFromFrame(const FrameBuffer& frame);

// A profile packet's frame that gives this profile back (the inverse of ProfileFromFrame), so a
// stored profile can be shown by the same code that shows a received one.
FrameBuffer ProfileFrame(const ThermalProfile& profile);

// The profile's target temperatures, named as the profile panel names them ("Tп", ...).
struct TargetTemperature {
  std::string name;
  int celsius = 0;
  friend bool operator==(const TargetTemperature&, const TargetTemperature&) = default;
};
std::vector<TargetTemperature> ProfileTargets(const ThermalProfile& profile);

// "standard", "drying", "accelerated", "unknown": the kind's name in records and exports.
std::string ProfileKindName(ProfileKind kind);
std::optional<ProfileKind> ProfileKindFromName(const std::string& name);
// "Стандартный", "Сушка", "Ускоренный", "" : the kind as the profile panel names it.
std::string ProfileKindCaption(ProfileKind kind);
