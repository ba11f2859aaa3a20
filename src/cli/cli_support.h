// Shared pieces of the kora commands.
#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/trace.h"
#include "model/prompter.h"

namespace kora::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the operation failed; the system's message is on stderr
constexpr int kExitUsage = 2;   // usage or input error
// A comparing command (diff, verify, write --verify) that could not tell:
// diff(1)'s trouble, since 1 means different there.
constexpr int kExitTrouble = 2;

// diff's and verify's help for --by-slot.
constexpr const char* kBySlotHelp =
    "Meets frames by slot alone, as a frame inserted before others reads as each later slot "
    "changed (default: by name, a slot change told as a move).";

// A usage or input error: main prints "kora: <what>" and exits with 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The operation failed after the system's own message was printed on stderr:
// main exits with 1, adding "kora <command>: <what>" when what is not empty.
struct FailedError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file was not written, and the old one is as it was: main prints
// "kora: cannot write PATH: REASON" and exits with 1, without the usage.
struct WriteError : std::runtime_error {
  WriteError(const std::string& path, const std::string& reason)
      : std::runtime_error("cannot write " + path + ": " + reason) {}
};

// Prints every message on stderr as "TITLE: TEXT" and answers every question
// with its confirming button; file choices are never offered.
class StderrPrompter : public Prompter {
 public:
  void Show(const Message& message) override;
  Answer Ask(const Message& message, MessageButtons buttons) override;
  std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
  int shownCount = 0;
};

// As StderrPrompter, keeping the first message that was not a question: a
// command that shows none of its successes under --json or --quiet has its
// failure's account there.
class StatusPrompter : public StderrPrompter {
 public:
  void Show(const Message& message) override;
  std::optional<Message> failure;
};

// The trace of a command that talks on the line: --trace FILE ("-":
// stderr), else the file KORA_TRACE names.
class CommandTrace {
 public:
  // UsageError when --trace cannot be opened (before any port is); a
  // KORA_TRACE that cannot be opened is warned of and not traced.
  explicit CommandTrace(const std::string& path);
  LinkTrace* Get() const { return trace_ && trace_->IsOpen() ? trace_.get() : nullptr; }
  // Once, on stderr, when the trace lost a record: "trace: cannot write
  // FILE: REASON; tracing stopped". The command's own result stands.
  void Check();

 private:
  std::string path_;
  std::unique_ptr<FileTrace> trace_;
  bool told_ = false;
};

// SIGINT and SIGTERM from here on: Interrupted() turns true, and a second
// signal ends the process at once, as it would without the handler.
void CatchInterrupts();
bool Interrupted();
// 130 after SIGINT, 143 after SIGTERM.
int InterruptedExit();

// A device path as it stands, or COM1..COM4 (any case) as the editor binds
// them in its settings file (the default devices when it has none). A lock
// folder ($KORA_LOCK_DIR) that cannot be used is a UsageError.
std::string ResolvePortDevice(const std::string& port);

// The value of a numeric option, digits within least..most; UsageError
// "OPTION: 'TEXT' is not a number LEAST..MOST" otherwise.
unsigned NumberOption(const std::string& text, const std::string& option, unsigned least,
                      unsigned most);

// Writes text to stdout (path empty or "-"), or to the file; throws
// WriteError when the file cannot be written.
void WriteOutput(const std::string& path, const std::string& text);

// An argument as text, and a text argument (a path, a device) back as the
// bytes the system had; see PathText.
QString ArgumentText(const char* argument);
std::string ArgumentBytes(const QString& text);

}  // namespace kora::cli
