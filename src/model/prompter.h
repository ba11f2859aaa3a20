// Every message, question and file choice reaches the user through a Prompter,
// so that behaviour can be tested without a screen.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/message.h"

namespace kora {

// Which file dialog to show and where it starts.
struct FileChoice {
  std::string startPath;  // the current file, or empty
  bool save = false;      // Save As (asks before overwriting) or Open
  bool pdf = false;       // the project report as PDF, not a project file
  bool capture = false;   // a network capture (pcap, pcapng) to open
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void Show(const Message& message) = 0;
  virtual Answer Ask(const Message& message, MessageButtons buttons) = 0;
  // The chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
};

// Records every message and answers from a script: for tests, and for the
// command line, which prints messages and answers every question with its
// first (confirming) button.
class RecordingPrompter : public Prompter {
 public:
  void Show(const Message& message) override;
  Answer Ask(const Message& message, MessageButtons buttons) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;

  std::vector<Message> shown;                    // messages and questions, in order
  std::deque<Answer> answers;                    // next answers; empty: the first button
  std::deque<std::optional<std::string>> files;  // next file choices; empty: cancel
  std::vector<FileChoice> fileRequests;
};

// The confirming answer of a button set (Ok or Yes).
Answer FirstAnswer(MessageButtons buttons);

// Shows the refusal of a step, if any; whether the step was done.
bool Report(Prompter& prompter, const StepOutcome& outcome);
// Shows the messages in their order.
void ShowAll(Prompter& prompter, const std::vector<Message>& messages);

}  // namespace kora
