/*
 * Gives the command-line programs their messages, trace, signal handling, port names and output.
 * Messages go to stderr, which leaves stdout to the results. CatchInterrupts starts a thread that
 * records the first signal, and Interrupted and InterruptedExit read that record from other
 * threads. Bad arguments and output that cannot be written leave as exceptions, while a trace that
 * fails during the run is only reported.
 */
#include "cli/cli_support.h"

#include <pthread.h>
#include <signal.h>
#include <QStandardPaths>
#include <algorithm>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include "image/file_io.h"
#include "link/settings_file.h"
#include "model/number_text.h"
#include "port/port_lock.h"

namespace kora::cli {

void StderrPrompter::Show(const Message& message) {
  std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
  if (!message.detail.empty()) std::fprintf(stderr, "  %s\n", message.detail.c_str());
  ++shownCount;
}

void StatusPrompter::Show(const Message& message) {
  // Only the first message other than a question is kept; later ones are still printed and
  // counted.
  if (!failure && message.icon != MessageIcon::Question) failure = message;
  StderrPrompter::Show(message);
}

Answer StderrPrompter::Ask(const Message& message, MessageButtons buttons) {
  (void)message;
  // Nobody is asked and the question is not printed: the first answer of the button set stands, so
  // a command never waits here for input.
  return FirstAnswer(buttons);
}

CommandTrace::CommandTrace(const std::string& path) : path_(path) {
  const bool fromEnvironment = path.empty();
  if (fromEnvironment) path_ = qgetenv("KORA_TRACE").toStdString();
  if (path_.empty()) return;
  trace_ = std::make_unique<FileTrace>(path_);
  if (trace_->IsOpen()) return;
  // A trace path given by the caller must work, or the command stops. One from the environment
  // only gets a warning, and the run goes on.
  if (!fromEnvironment)
    throw UsageError("cannot write the trace " + path + ": " + trace_->WriteError());
  Check();
}

void CommandTrace::Check() {
  // told_ limits the warning to one, so this can be called as often as needed.
  if (told_ || !trace_ || trace_->WriteError().empty()) return;
  told_ = true;
  std::fprintf(stderr, "trace: %s\n", TraceProblemText(path_, trace_->WriteError()).c_str());
}

namespace {

std::atomic<int> caughtSignal{0};

}  // namespace

void CatchInterrupts() {
  static std::once_flag once;
  // A second thread would compete with the first for the same signals, so later calls do nothing.
  std::call_once(once, [] {
    // A thread of its own takes the signals: the line's waits in this one go
    // on undisturbed, and the transfer sees the request at its next block.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    // The signals are blocked before the thread starts, as sigwait needs, and threads started
    // later inherit the mask. A thread already running with them unblocked could still take one
    // and end the process, so this belongs before other threads. The set is captured by copy
    // because the detached thread outlives this scope.
    std::thread([interrupts] {
      int signal = 0;
      if (::sigwait(&interrupts, &signal) != 0) return;
      caughtSignal = signal;
      // A wait for a line that another user holds ends now as well.
      CancelPortLockWaits();
      // The second ends the process at once, as it would without the first.
      if (::sigwait(&interrupts, &signal) != 0) return;
      // Three steps are needed to end as the signal would: the default action, unblocking in this
      // thread, and raising it. Still blocked, the raised signal would only stay pending.
      std::signal(signal, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      ::raise(signal);
    }).detach();
  });
}

bool Interrupted() {
  return caughtSignal != 0;
}

int InterruptedExit() {
  // This follows the shell's convention: SIGINT, 2, gives 130 and SIGTERM, 15, gives 143. It has a
  // meaning only once Interrupted is true, as 128 alone names no signal.
  return 128 + caughtSignal.load();
}

unsigned NumberOption(const std::string& text, const std::string& option, unsigned least,
                      unsigned most) {
  const std::optional<unsigned> value = ParseDigits(text, least, most);
  if (!value) {
    // A refused "300" for --unit with the range 0 to 255 reads: --unit: '300' is not a number
    // 0..255.
    throw UsageError(option + ": '" + text + "' is not a number " + std::to_string(least) + ".." +
                     std::to_string(most));
  }
  return *value;
}

std::string ResolvePortDevice(const std::string& port) {
  // Users who agreed on a lock folder that cannot be used would otherwise
  // each lock elsewhere and share the line.
  if (const std::string problem = LockDirectoryProblem(); !problem.empty())
    throw UsageError(problem);
  for (int i = 0; i < kComPortCount; ++i) {
    // The whole name must match, in any letter case.
    if (QString::fromStdString(port).compare(QString::fromStdString(ComPortName(i)),
                                             Qt::CaseInsensitive) != 0) {
      continue;
    }
    // The device comes from the editor's own settings, so a COM name stands for the same line here
    // as there.
    const QString editorSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kora-editor/" +
        settings_keys::kFileName;
    return ReadSettings(editorSettings.toStdString()).devices[static_cast<size_t>(i)];
  }
  // Anything that is not a COM name passes through unchanged, so a device path can be given
  // directly.
  return port;
}

void WriteOutput(const std::string& path, const std::string& text) {
  // A file that is really called "-" has to be given as "./-".
  if (path.empty() || path == "-") {
    if (FileOutcome written = AppendToStream(stdout, text); !written) {
      throw WriteError("the standard output", written.error);
    }
    return;
  }
  if (FileOutcome written = ReplaceFile(path, text); !written)
    throw WriteError(path, written.error);
}

// Arguments are converted as paths are, and ArgumentBytes is the way back.
QString ArgumentText(const char* argument) {
  return PathText(argument);
}

std::string ArgumentBytes(const QString& text) {
  return PathBytes(text);
}

}  // namespace kora::cli
