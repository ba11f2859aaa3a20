#include "cli/cli_support.h"

#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

#include "image/file_io.h"
#include "link/settings_file.h"

namespace kora::cli {

void StderrPrompter::Show(const Message& message) {
  std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
  ++shownCount;
}

void StatusPrompter::Show(const Message& message) {
  if (quiet_ && std::find(notes_.begin(), notes_.end(), message.text) != notes_.end()) return;
  StderrPrompter::Show(message);
}

Answer StderrPrompter::Ask(const Message& message, MessageButtons buttons) {
  (void)message;
  return FirstAnswer(buttons);
}

CommandTrace::CommandTrace(const std::string& path) : path_(path) {
  if (path.empty()) return;
  trace_ = std::make_unique<FileTrace>(path);
  if (!trace_->IsOpen())
    throw UsageError("cannot write the trace " + path + ": " + trace_->WriteError());
}

void CommandTrace::Check() const {
  if (trace_ && !trace_->WriteError().empty()) throw WriteError(path_, trace_->WriteError());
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
  if (path.empty() || path == "-") {
    if (FileOutcome written = AppendToStream(stdout, text); !written) {
      throw WriteError("the standard output", written.error);
    }
    return;
  }
  if (FileOutcome written = ReplaceFile(path, text); !written)
    throw WriteError(path, written.error);
}

QString ArgumentText(const char* argument) {
  return PathText(argument);
}

std::string ArgumentBytes(const QString& text) {
  return PathBytes(text);
}

}  // namespace kora::cli
