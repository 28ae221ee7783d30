#pragma once
// Param.ini: the section with the chosen serial port and the interface level, and the section of
// the link indication.
#include <string>

inline const std::string SettingsSection = "Настройки";
inline const std::string PortKey = "Порт_подключения";
inline const std::string InterfaceLevelKey = "Сложность_интерфейса";
inline const std::string LinkSection = "Связь";
// Seconds without a packet after which status panel 0 shows that no data arrive.
inline const std::string NoDataSecondsKey = "Нет_данных_секунд";
