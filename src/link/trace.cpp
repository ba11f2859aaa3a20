#include "link/trace.h"

#include <QDateTime>

#include "link/framing.h"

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

FileTrace::FileTrace(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileTrace::~FileTrace() {
  if (file_) std::fclose(file_);
}

void FileTrace::Record(bool sent, std::span<const uint8_t> bytes, const std::string& note) {
  if (!file_) return;
  const std::string stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
  const std::string line = FormatTraceLine(stamp, sent, bytes, note) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace kora
