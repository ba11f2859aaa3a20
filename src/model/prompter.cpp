/*
 * Builds and forwards messages for any Prompter, and implements the one that needs no screen.
 * RecordingPrompter logs each request first and then replies from the front of its queues, so a
 * script must list replies in the order of the questions.
 */
#include "model/prompter.h"

namespace kora {

Message ProgramError(const std::string& text) {
  return {MessageIcon::Error, kProgramTitle, text};
}

bool Report(Prompter& prompter, const StepOutcome& outcome) {
  if (outcome.refusal) prompter.Show(*outcome.refusal);
  return outcome.ok();
}

void ShowAll(Prompter& prompter, const std::vector<Message>& messages) {
  for (const Message& message : messages) prompter.Show(message);
}

Answer FirstAnswer(MessageButtons buttons) {
  return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? Answer::Ok
                                                                              : Answer::Yes;
}

void RecordingPrompter::Show(const Message& message) {
  shown.push_back(message);
}

Answer RecordingPrompter::Ask(const Message& message, MessageButtons buttons) {
  shown.push_back(message);
  // An unscripted question is confirmed. A scripted answer is returned as it stands, without
  // comparing it with the buttons.
  if (answers.empty()) return FirstAnswer(buttons);
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> RecordingPrompter::ChooseFile(const FileChoice& choice) {
  fileRequests.push_back(choice);
  if (files.empty()) return std::nullopt;
  // Copied before the pop destroys the entry. The entry may itself be empty, which scripts a
  // cancel ahead of later choices.
  auto file = files.front();
  files.pop_front();
  return file;
}

}  // namespace kora
