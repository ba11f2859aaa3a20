// The settings file "Kora32.ini": the last project, the COM port and the
// device bound to each of COM1..COM4, kept between runs. kora reads the
// bindings from the editor's file. The link type is chosen anew at every start.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/cpu_connection.h"
#include "model/i18n.h"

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
// The recent projects, newest first, as File1..File8.
inline constexpr char kRecentSection[] = "Recent";
inline constexpr char kWindowSection[] = "Window";
// The editor's language, in a section of its own beside the legacy ones.
inline constexpr char kEditorSection[] = "Editor";
inline constexpr char kLanguageKey[] = "Language";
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

// The recent projects kept between runs, newest first: at most this many.
inline constexpr size_t kRecentFileCount = 8;
// Empty entries and those beyond the count are left out.
std::vector<std::string> ReadRecentFiles(const std::string& path);
// Replaces the recent section and leaves the other sections as they are.
bool WriteRecentFiles(const std::string& path, const std::vector<std::string>& files);
// Puts the file first, once, and drops what falls beyond the count.
void RememberRecentFile(std::vector<std::string>& files, const std::string& file);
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

// The language chosen under Option / Language; System when none is kept or
// the kept one is unknown.
Language ReadLanguage(const std::string& path);
bool WriteLanguage(const std::string& path, Language language);

// The standard unsigned conversion of at most 9 characters: leading blanks,
// digits up to the first other character. A value of 4 or more gives 0.
int ParseComPort(std::string_view text);

}  // namespace kora
