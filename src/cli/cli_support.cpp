#include "cli/cli_support.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace kora::cli {

void StderrPrompter::Show(const Message& message) {
  std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
  ++shownCount;
}

Answer StderrPrompter::Ask(const Message& message, MessageButtons buttons) {
  (void)message;
  return FirstAnswer(buttons);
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
