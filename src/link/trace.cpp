#include "link/trace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcessEnvironment>
#include <memory>

#include "image/file_io.h"
#include "link/framing.h"
#include "model/project_texts.h"

namespace kora {

std::string FormatTraceLine(const std::string& timestamp, bool sent, std::span<const uint8_t> bytes,
                            const std::string& note) {
  std::string line = timestamp + (sent ? " -> " : " <- ");
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) line += ' ';
    line += EncodeHexByte(bytes[i]);
    text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
  }
  line += "  |" + text + "|";
  if (!note.empty()) line += " " + note;
  return line;
}

std::string PortOpenedNote(const std::string& device, const LineSettings& settings,
                           const std::string& error) {
  std::string note =
      "open " + device + " " + std::to_string(settings.baudRate) + " 8N1 no flow control";
  if (!error.empty()) note += ": " + error;
  return note;
}

std::string PortClosedNote(const std::string& device) {
  return "close " + device;
}

namespace {

// The local time to the millisecond, at the start of every line.
std::string Stamp() {
  return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace

FileTrace::FileTrace(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
  Append(Stamp() + " == " + QCoreApplication::applicationName().toStdString() + " " +
         VersionText() + ", process " + std::to_string(QCoreApplication::applicationPid()));
}

FileTrace::~FileTrace() {
  if (file_) std::fclose(file_);
}

void FileTrace::Record(bool sent, std::span<const uint8_t> bytes, const std::string& note) {
  if (file_) Append(FormatTraceLine(Stamp(), sent, bytes, note));
}

void FileTrace::Note(const std::string& text) {
  if (file_) Append(Stamp() + " -- " + text);
}

void FileTrace::Append(const std::string& line) {
  // A trace cut short would pass for the whole story: the first failed write
  // is kept for the command to report.
  if (!file_ || !writeError_.empty()) return;
  if (FileOutcome written = AppendToStream(file_, line + "\n"); !written)
    writeError_ = written.error;
}

LinkTrace* EnvironmentTrace() {
  static const std::unique_ptr<FileTrace> trace = []() -> std::unique_ptr<FileTrace> {
    const QString path = QProcessEnvironment::systemEnvironment().value("KORA_TRACE");
    if (path.isEmpty()) return nullptr;
    auto opened = std::make_unique<FileTrace>(path.toStdString());
    return opened->IsOpen() ? std::move(opened) : nullptr;
  }();
  return trace.get();
}

}  // namespace kora
