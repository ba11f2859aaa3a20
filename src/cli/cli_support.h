// Shared pieces of the kora commands.
#pragma once

#include <QStringList>
#include <stdexcept>
#include <string>

#include "model/prompter.h"

namespace kora::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the operation failed; the system's message is on stderr
constexpr int kExitUsage = 2;   // usage or input error

// A usage or input error: main prints "kora: <what>" and exits with 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The operation failed after the system's own message was printed on stderr:
// main exits with 1, adding "kora <command>: <what>" when what is not empty.
struct FailedError : std::runtime_error {
  using std::runtime_error::runtime_error;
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

// Writes text to stdout, or to the file when path is not empty.
void WriteOutput(const std::string& path, const std::string& text);

}  // namespace kora::cli
