/*
 * Turns a profile packet into the texts of the profile panel. ShowProfile takes Label8 from the
 * packet's type and picks a builder by its kind. Each builder fills the seven parameter labels
 * from the packet's words, each with a text and a hint, and leaves the labels its kind does not
 * use empty. EmptyProfilePanel gives the panel before any packet has come.
 */
#include "output/panel_texts/profile_panel.h"

#include "controller/device/packets.h"

namespace {
// Prefix, number and unit are joined with nothing between them, so the prefix carries its own " =
// " and the unit its leading space.
std::string Text(const char* prefix, unsigned value, const char* unit) {
  return prefix + std::to_string(value) + unit;
}

std::array<ParameterLabel, 7> StandardParameters(const ProfilePacket& p) {
  return {{{Text("Ta = ", p.Word(0), " °C"), "Температура активации флюса"},
           {Text("ta = ", p.Word(4), " c"), "Время выдержки активации флюса"},
           {Text("Tп = ", p.Word(6), " °C"), "Температура плавления припоя"},
           {Text("tп = ", p.Word(10), " c"), "Время выдержки плавления припоя"},
           {Text("To = ", p.Word(12), " °C"), "Тампература охлаждения"},  // the controller's own spelling
           {},
           {}}};
}

// The drying time's division by 60 truncates, so 150 s shows as "tс = 2 м". Only the first two
// labels are used.
std::array<ParameterLabel, 7> DryingParameters(const ProfilePacket& p) {
  return {{{Text("Tс = ", p.Word(0), " °C"), "Температура сушки"},
           {Text("tс = ", p.Word(4) / 60u, " м"), "Время сушки"},  // seconds shown as whole minutes
           {},
           {},
           {},
           {},
           {}}};
}

std::array<ParameterLabel, 7> AcceleratedParameters(const ProfilePacket& p) {
  return {{{Text("Vн = ", p.Word(2), " °C/м"), "Скорость нагрева начальной температуры"},
           {Text("Tн = ", p.Word(0), " °C"), "Температура начальная"},
           {Text("Va = ", p.Word(8), " °C/м"), "Скорость нагрева флюса"},
           {Text("Ta = ", p.Word(6), " °C"), "Температура активации флюса"},
           {Text("Vп = ", p.Word(14), " °C/м"), "Скорость нагрева до Tп"},
           {Text("Tп = ", p.Word(12), " °C"), "Температура плавления припоя"},
           {Text("To = ", p.Word(18), " °C"), "Температура охлаждения"}}};
}
}  // namespace

std::string ShowProfileType(std::uint8_t profileType) {
  return profileType == 0 ? "Тип термопрофиля: Стандартный" : "Тип термопрофиля: Ускоренный";
}

ProfilePanel EmptyProfilePanel() { return {std::string(), " Параметры ТП: ", std::array<ParameterLabel, 7>{}}; }

ProfilePanel ShowProfile(const FrameBuffer& frame) {
  const ProfilePacket packet{frame};
  // Label8 first comes from the type byte alone, and Drying then overwrites it. Caption and
  // parameters start as nullopt, so an unknown kind leaves them as they were on screen.
  ProfilePanel panel{ShowProfileType(packet.ProfileType()), std::nullopt, std::nullopt};
  switch (packet.Kind()) {
    case ProfileKind::Standard:
      panel.GroupBox1Caption = " Параметры ТП: Стандарт. ";
      panel.Parameters = StandardParameters(packet);
      break;
    case ProfileKind::Drying:
      panel.Label8 = "Тип термопрофиля: Сушка";
      panel.GroupBox1Caption = " Параметры ТП: Сушка ";
      panel.Parameters = DryingParameters(packet);
      break;
    case ProfileKind::Accelerated:
      panel.GroupBox1Caption = " Параметры ТП: Ускорен. ";
      panel.Parameters = AcceleratedParameters(packet);
      break;
    case ProfileKind::Unknown:
      break;
  }
  return panel;
}
