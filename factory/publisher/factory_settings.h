#pragma once
// The factory link's settings: Param.ini's section "Фабрика" (scripts and other tools set its keys
// too) and the broker's user name and password, which live only in a file of the user's own,
// readable by nobody else, never in Param.ini.
#include <filesystem>
#include <string>

inline const std::string FactorySection = "Фабрика";
inline const std::string FactoryEnabledKey = "Включено";      // "1": on; anything else off
inline const std::string FactoryBrokerKey = "Брокер";         // amqp://host:port or amqps://host:port
inline const std::string FactoryAddressKey = "Адрес";         // the target, e.g. /queue/cfx
inline const std::string FactoryHandleKey = "Имя_CFX";        // empty: lorn.<oven name>
inline const std::string FactoryHeartbeatKey = "Пульс";       // seconds, default 300, 0: none
inline const std::string FactoryDeletedKey = "Удаленные_циклы";  // "0": cycles answered "Нет" are not sent
inline const std::string FactoryGzipKey = "Сжатие";           // "1": bodies sent gzip-compressed
inline constexpr int DefaultHeartbeatSeconds = 300;

struct FactorySettings {
  bool enabled = false;
  std::string broker;
  std::string address;
  std::string handle;        // in force: the one typed, else the default of the oven's name
  bool handleTyped = false;  // false: Param.ini keeps the key empty, so the default follows the oven
  int heartbeatSeconds = DefaultHeartbeatSeconds;
  bool publishDeleted = true;
  std::string user;  // empty: SASL ANONYMOUS
  std::string password;
  bool gzip = false;
  bool operator==(const FactorySettings&) const = default;
};

// "lorn.<ovenName>", with what a CFX handle cannot hold (spaces, dots inside the name) made '_'.
std::string DefaultHandle(const std::string& ovenName);

// A heartbeat period outside what the standard allows (1 s to 5 min, or 0: none) reads as the
// nearest allowed one, said on the standard error stream.
FactorySettings LoadFactorySettings(const std::string& iniPath, const std::filesystem::path& credentialsPath,
                                    const std::string& ovenName);
// The same with the oven's name from Param.ini's section "Печь" (the computer's name when none).
FactorySettings LoadFactorySettings(const std::string& iniPath, const std::filesystem::path& credentialsPath);
// False when Param.ini or the credentials file could not be written. Without a user name the
// credentials file is removed.
bool SaveFactorySettings(const std::string& iniPath, const std::filesystem::path& credentialsPath,
                         const FactorySettings& settings);

// The credentials file in the user's settings folder (see platform/user_config_folder.h).
std::filesystem::path DefaultCredentialsPath();
