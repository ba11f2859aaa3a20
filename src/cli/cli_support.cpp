#include "cli/cli_support.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>

#include "link/settings_file.h"

namespace kora::cli {

void StderrPrompter::Show(const Message& message) {
  std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
  ++shownCount;
}

Answer StderrPrompter::Ask(const Message& message, MessageButtons buttons) {
  (void)message;
  return FirstAnswer(buttons);
}

std::string ResolvePortDevice(const std::string& port) {
  for (int i = 0; i < kComPortCount; ++i) {
    if (QString::fromStdString(port).compare(QString::fromStdString(ComPortName(i)),
                                             Qt::CaseInsensitive) != 0) {
      continue;
    }
    const QString editorSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kora-editor/" +
        settings_keys::kFileName;
    return ReadSettings(editorSettings.toStdString()).devices[static_cast<size_t>(i)];
  }
  return port;
}

void WriteOutput(const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return;
  }
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit()) {
    throw UsageError("cannot write " + path + ": " + file.errorString().toStdString());
  }
}

}  // namespace kora::cli
