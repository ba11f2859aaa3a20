#include "link/trace.h"

#include <QDateTime>

#include "image/file_io.h"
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
  // A trace cut short would pass for the whole story: the first failed write
  // is kept for the command to report.
  if (!writeError_.empty()) return;
  if (FileOutcome written = AppendToStream(file_, line); !written) writeError_ = written.error;
}

}  // namespace kora
