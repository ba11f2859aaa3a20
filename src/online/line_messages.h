// The CPU line's events in words: what the windows and kora show of a
// connect, a transfer and a disconnect, and their questions, through a
// Prompter.
#pragma once

#include "link/link_fault.h"
#include "model/prompter.h"

namespace kora {

class PromptedLine : public LinkEvents {
 public:
  // Without notices, the steps that went through say nothing (kora's
  // --quiet and --json); faults and questions are still told.
  explicit PromptedLine(Prompter& prompter, bool notices = true)
      : prompter_(prompter), notices_(notices) {}
  void Faulted(const LinkFault& fault) override;
  void Noticed(LinkNotice notice) override;
  bool Confirm(const TransferQuestion& question) override;
  bool SwitchLayout(LinkType module, LinkType editor) override;

 private:
  Prompter& prompter_;
  bool notices_;
};

// Once a run, that the KORA_TRACE file lost a record.
void ReportEnvironmentTraceProblem(Prompter& prompter);

}  // namespace kora
