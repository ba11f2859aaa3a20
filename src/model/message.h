// What the program says to the user: a message's icon, title and text, and
// the outcome of a step that tells nothing itself.
#pragma once

#include <optional>
#include <string>

namespace kora {

// The program's name: the title of its window and of its own messages.
inline constexpr char kProgramTitle[] = "Kora Editor";

enum class MessageIcon { Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
  MessageIcon icon = MessageIcon::Error;
  std::string title;
  std::string text;
  // Shown without an owner window (the remote port messages).
  bool ownerless = false;
  // What the text does not say (the file, the reason), under it in the box.
  std::string detail = {};
  bool operator==(const Message&) const = default;
};

// A message of the program's own, with the error icon.
Message ProgramError(const std::string& text);

// The answer of a step that tells the user nothing itself: done, or refused
// with the message that says why, for the command that ran it to show.
struct [[nodiscard]] StepOutcome {
  std::optional<Message> refusal;
  bool ok() const { return !refusal; }
};

}  // namespace kora
