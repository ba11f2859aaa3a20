/*
 * Keeps the program's settings in an INI file through QSettings. The read and write functions each
 * open the file by its path for the one call and share nothing else, so the file itself carries
 * the state between them. A writer sets just its own keys, then syncs and reports the status; a
 * reader replaces what is absent with a default or leaves it out.
 */
#include "link/settings_file.h"

#include <QSettings>
#include <QStandardPaths>

#include "model/number_text.h"

namespace kora {

namespace {

constexpr size_t kComPortTextLength = 9;

QString Key(const char* section, const char* key) {
  return QString::fromLatin1(section) + '/' + QString::fromLatin1(key);
}

std::string ReadText(const QSettings& settings, const char* section, const char* key,
                     const std::string& fallback) {
  const QVariant value = settings.value(Key(section, key));
  // A key that is present but empty counts as valid and gives "", not the fallback. Callers that
  // want a default for an empty value test for it themselves.
  if (!value.isValid()) return fallback;
  // A value with a comma reads back as a list; it stands for the whole text.
  if (value.userType() == QMetaType::QStringList) {
    return value.toStringList().join(',').toStdString();
  }
  return value.toString().toStdString();
}

}  // namespace

std::string DefaultSettingsPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return (folder + '/' + QString::fromLatin1(settings_keys::kFileName)).toStdString();
}

int ParseComPort(std::string_view text) {
  const unsigned count = kComPortCount;
  const unsigned value = ReadLeadingUnsigned(text.substr(0, kComPortTextLength), count);
  // The result can index StoredSettings::devices directly, since both are bounded by
  // kComPortCount: a stored 3 stays 3, while a 7 becomes 0, the first port.
  return value < count ? static_cast<int>(value) : 0;
}

StoredSettings ReadSettings(const std::string& path) {
  namespace k = settings_keys;
  const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  StoredSettings settings;
  settings.fileName = ReadText(file, k::kFileSection, k::kFileNameKey, "");
  settings.filePath = ReadText(file, k::kFileSection, k::kFilePathKey, "");
  settings.comPort = ParseComPort(ReadText(file, k::kPortSection, k::kComPortKey, "0"));
  for (size_t i = 0; i < settings.devices.size(); ++i) {
    const std::string device = ReadText(file, k::kPortSection, k::kDeviceKeys[i], "");
    // An empty entry leaves the binding from DefaultComDevices in place, so a device written as ""
    // comes back as its default on the next read.
    if (!device.empty()) settings.devices[i] = device;
  }
  return settings;
}

bool WriteSettings(const std::string& path, const StoredSettings& settings) {
  namespace k = settings_keys;
  QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  file.setValue(Key(k::kFileSection, k::kFileNameKey), QString::fromStdString(settings.fileName));
  file.setValue(Key(k::kFileSection, k::kFilePathKey), QString::fromStdString(settings.filePath));
  file.setValue(Key(k::kPortSection, k::kComPortKey), QString::number(settings.comPort));
  for (size_t i = 0; i < settings.devices.size(); ++i) {
    file.setValue(Key(k::kPortSection, k::kDeviceKeys[i]),
                  QString::fromStdString(settings.devices[i]));
  }
  // The values are written out here, before the status is asked for; left to the destructor, a
  // failed write would come too late to be returned.
  file.sync();
  return file.status() == QSettings::NoError;
}

std::vector<std::string> ReadRecentFiles(const std::string& path) {
  const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  std::vector<std::string> files;
  for (size_t i = 1; i <= kRecentFileCount; ++i) {
    const std::string key = "File" + std::to_string(i);
    // Gaps close up: with File1 and File3 set and File2 empty, the list holds two names in that
    // order.
    const std::string name = ReadText(file, settings_keys::kRecentSection, key.c_str(), "");
    if (!name.empty()) files.push_back(name);
  }
  return files;
}

bool WriteRecentFiles(const std::string& path, const std::vector<std::string>& files) {
  QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  // The section is emptied first because the loop writes only as many keys as there are files:
  // going from eight names to three would otherwise leave the old File4 to File8 behind.
  file.remove(QString::fromLatin1(settings_keys::kRecentSection));
  for (size_t i = 0; i < files.size() && i < kRecentFileCount; ++i) {
    const std::string key = "File" + std::to_string(i + 1);
    file.setValue(Key(settings_keys::kRecentSection, key.c_str()),
                  QString::fromStdString(files[i]));
  }
  file.sync();
  return file.status() == QSettings::NoError;
}

std::optional<WindowPlacement> ReadWindowPlacement(const std::string& path) {
  namespace k = settings_keys;
  const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  std::array<int, k::kWindowKeys.size()> values{};
  for (size_t i = 0; i < values.size(); ++i) {
    bool ok = false;
    values[i] = file.value(Key(k::kWindowSection, k::kWindowKeys[i])).toInt(&ok);
    // One missing or non-numeric value rejects the whole placement, so a window is never restored
    // from a mix of stored and zero values.
    if (!ok) return std::nullopt;
  }
  // The indices follow the order of kWindowKeys, as does the array in WriteWindowPlacement; all
  // three must change together. Left and top may be negative, so only the size is checked.
  const WindowPlacement placement{values[0], values[1], values[2], values[3], values[4] != 0};
  if (placement.width <= 0 || placement.height <= 0) return std::nullopt;
  return placement;
}

bool WriteWindowPlacement(const std::string& path, const WindowPlacement& placement) {
  namespace k = settings_keys;
  QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  const std::array<int, k::kWindowKeys.size()> values = {placement.left, placement.top,
                                                         placement.width, placement.height,
                                                         placement.maximized ? 1 : 0};
  for (size_t i = 0; i < values.size(); ++i) {
    file.setValue(Key(k::kWindowSection, k::kWindowKeys[i]), QString::number(values[i]));
  }
  file.sync();
  return file.status() == QSettings::NoError;
}

Language ReadLanguage(const std::string& path) {
  namespace k = settings_keys;
  const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  return LanguageFromKey(ReadText(file, k::kEditorSection, k::kLanguageKey, ""))
      .value_or(Language::System);
}

bool WriteLanguage(const std::string& path, Language language) {
  namespace k = settings_keys;
  QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  file.setValue(Key(k::kEditorSection, k::kLanguageKey),
                QString::fromStdString(LanguageKey(language)));
  file.sync();
  return file.status() == QSettings::NoError;
}

void RememberRecentFile(std::vector<std::string>& files, const std::string& file) {
  if (file.empty()) return;
  // The old entry goes before the new one is put in front: remembering b in a, b, c gives b, a, c.
  // Names are compared as exact text, so two spellings of one path stay two entries.
  std::erase(files, file);
  files.insert(files.begin(), file);
  if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
}

}  // namespace kora
