// The settings file "Kora32.ini": the last project, the COM port and the
// device bound to each of COM1..COM4, kept between runs. kora reads the
// bindings from the editor's file. The link type is chosen anew at every start.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "link/cpu_connection.h"

namespace kora {

namespace settings_keys {
inline constexpr char kFileName[] = "Kora32.ini";
inline constexpr char kFileSection[] = "File";
inline constexpr char kFileNameKey[] = "FileName";
inline constexpr char kFilePathKey[] = "FilePath";
inline constexpr char kPortSection[] = "PORT";
inline constexpr char kComPortKey[] = "ComPort";
// The device bound to COM1..COM4.
inline constexpr std::array<const char*, kComPortCount> kDeviceKeys = {"COM1Device", "COM2Device",
                                                                       "COM3Device", "COM4Device"};
inline constexpr char kWindowSection[] = "Window";
inline constexpr std::array<const char*, 5> kWindowKeys = {"Left", "Top", "Width", "Height",
                                                           "Maximized"};
}  // namespace settings_keys

// "Kora32.ini" in the per-user configuration folder.
std::string DefaultSettingsPath();

struct StoredSettings {
  std::string fileName;
  std::string filePath;
  int comPort = 0;
  std::array<std::string, kComPortCount> devices = DefaultComDevices();
  bool operator==(const StoredSettings&) const = default;
};

// Missing file or keys give the defaults.
StoredSettings ReadSettings(const std::string& path);
// False when the file could not be written.
bool WriteSettings(const std::string& path, const StoredSettings& settings);

// Where the main window was and how large, when it last closed.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  bool operator==(const WindowPlacement&) const = default;
};
// Nothing when the file holds no placement, or one with no size.
std::optional<WindowPlacement> ReadWindowPlacement(const std::string& path);
bool WriteWindowPlacement(const std::string& path, const WindowPlacement& placement);

// The standard unsigned conversion of at most 9 characters: leading blanks,
// digits up to the first other character. A value of 4 or more gives 0.
int ParseComPort(std::string_view text);

}  // namespace kora
