// A record of every request and answer on the CPU line, with a timestamp, in
// hexadecimal and as text: the first thing to look at when a module will not
// answer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "model/message.h"
#include "port/port.h"

namespace kora {

class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  // note: "" for complete bytes, or a remark such as "time-out".
  virtual void Record(bool sent, std::span<const uint8_t> bytes, const std::string& note) = 0;
  // A line about the line itself: a port opened or closed.
  virtual void Note(const std::string& text) = 0;
};

// One line per record: "2024-05-01T10:00:00.123 -> 02 79 43 46 46 34 38 03  |.yCFF48.|".
std::string FormatTraceLine(const std::string& timestamp, bool sent, std::span<const uint8_t> bytes,
                            const std::string& note);

// "open /dev/ttyUSB0 38400 8N1 no flow control", with ": reason" when it failed.
std::string PortOpenedNote(const std::string& device, const LineSettings& settings,
                           const std::string& error);
// "close /dev/ttyUSB0".
std::string PortClosedNote(const std::string& device);

class FileTrace : public LinkTrace {
 public:
  // Appends to the file ("-": stderr), starting with a line for the run: the
  // time, the program and its version. IsOpen() tells whether it could be
  // opened; a FIFO without a reader is refused at once.
  explicit FileTrace(const std::string& path);
  ~FileTrace() override;
  FileTrace(const FileTrace&) = delete;
  FileTrace& operator=(const FileTrace&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  void Record(bool sent, std::span<const uint8_t> bytes, const std::string& note) override;
  void Note(const std::string& text) override;
  // The system's reason why the file could not be opened, or for the first
  // record that was not written; "" while every record went in.
  const std::string& WriteError() const { return writeError_; }

 private:
  void Append(const std::string& text);

  std::string writeError_;
  bool owned_ = true;  // false for stderr
  std::FILE* file_ = nullptr;
};

// "cannot write PATH: REASON; tracing stopped".
std::string TraceProblemText(const std::string& path, const std::string& reason);

// The trace of the whole run to the file KORA_TRACE names, opened on the first
// call; null when the variable is unset or the file cannot be opened.
LinkTrace* EnvironmentTrace();
// Once a run, a warning that the KORA_TRACE file could not be opened or lost
// a record ("cannot write PATH: REASON"): a trace cut short must not pass for
// the whole story. Nothing when all went in, or when it was told before.
std::optional<Message> EnvironmentTraceProblem();

}  // namespace kora
