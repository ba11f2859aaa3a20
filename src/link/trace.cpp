#include "link/trace.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
#include <cstring>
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

namespace {

// Opens the trace for appending without ever waiting: a FIFO that no process
// reads would hold open() for ever. "-" is stderr.
std::FILE* OpenTrace(const std::string& path, std::string& error, bool& owned) {
  owned = path != "-";
  if (!owned) return stderr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == ENXIO ? "a FIFO that no process reads" : std::strerror(errno);
    return nullptr;
  }
  // Written lines may wait for a reader that is there; only the open must not.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "a");
  if (!file) {
    error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace

FileTrace::FileTrace(const std::string& path) : file_(OpenTrace(path, writeError_, owned_)) {
  Append(Stamp() + " == " + QCoreApplication::applicationName().toStdString() + " " +
         VersionText() + ", process " + std::to_string(QCoreApplication::applicationPid()));
}

FileTrace::~FileTrace() {
  if (file_ && owned_) std::fclose(file_);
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

namespace {

struct RunTrace {
  std::string path;  // as the environment has it, bytes and all
  std::unique_ptr<FileTrace> file;
  bool problemTold = false;
};

RunTrace& TheRunTrace() {
  static RunTrace run = [] {
    RunTrace opened;
    opened.path = qgetenv("KORA_TRACE").toStdString();
    if (!opened.path.empty()) opened.file = std::make_unique<FileTrace>(opened.path);
    return opened;
  }();
  return run;
}

}  // namespace

LinkTrace* EnvironmentTrace() {
  const RunTrace& run = TheRunTrace();
  return run.file && run.file->IsOpen() ? run.file.get() : nullptr;
}

std::string TraceProblemText(const std::string& path, const std::string& reason) {
  return "cannot write " + path + ": " + reason + "; tracing stopped";
}

std::optional<Message> EnvironmentTraceProblem() {
  RunTrace& run = TheRunTrace();
  if (!run.file || run.file->WriteError().empty() || run.problemTold) return std::nullopt;
  run.problemTold = true;
  return Message{MessageIcon::Warning, "Trace", TraceProblemText(run.path, run.file->WriteError())};
}

}  // namespace kora
