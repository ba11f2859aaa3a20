/*
 * Turns the events of the link into messages and questions for the prompter, and the user's
 * answers back into yes or no.
 */
#include "online/line_messages.h"

#include "link/trace.h"

namespace kora {

void PromptedLine::Faulted(const LinkFault& fault) {
  // A fault without a message of its own passes silently.
  if (const std::optional<Message> message = LinkFaultMessage(fault)) prompter_.Show(*message);
}

void PromptedLine::Noticed(LinkNotice notice) {
  if (notices_) prompter_.Show(LinkNoticeMessage(notice));
}

bool PromptedLine::Confirm(const TransferQuestion& question) {
  return prompter_.Ask(TransferQuestionMessage(question), MessageButtons::OkCancel) == Answer::Ok;
}

bool PromptedLine::SwitchLayout(LinkType module, LinkType editor) {
  // Anything but Yes, a dismissed question included, declines the switch.
  return prompter_.Ask(SwitchLayoutQuestion(module, editor), MessageButtons::YesNo) == Answer::Yes;
}

void ReportEnvironmentTraceProblem(Prompter& prompter) {
  if (const std::optional<Message> problem = EnvironmentTraceProblem()) prompter.Show(*problem);
}

}  // namespace kora
