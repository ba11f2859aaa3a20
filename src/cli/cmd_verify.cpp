// kora verify: a module compared with a project.
#include "cli/line_session.h"

#include <cstdio>

#include "cli/project_io.h"

namespace kora::cli {

namespace {

// The verdict is held back until the link is closed again: the compare runs first, then
// Disconnect, and the result is printed only when both steps went through.
int RunVerify(const LinkCommandOptions& o) {
  const TransferTarget target = TargetOf(o);
  Session session(o);
  if (o.area == "alternate") session.frameArea = FrameArea::Alternate;
  LoadInto(session, o.file);

  // A signal that came while the project was loading ends the command here, before a connection is
  // tried.
  if (Interrupted() || !session.Connect()) {
    return session.Failed(kExitTrouble);
  }
  // Once connected, an interrupt becomes a Cancelled outcome instead of an early return, so that
  // Ended and Disconnect below still run.
  const LineOutcome compared = Interrupted()
                                   ? LineOutcome{TransferOutcome::Cancelled, {}}
                                   : session.line.Compare(session.Job(), target, session.events);
  const bool done = session.Ended(compared.outcome, "read");
  const bool disconnected = session.Disconnect();
  if (!done) return session.Failed(kExitTrouble);
  // An empty list means "the same" only because a failed compare has returned by now; the
  // Cancelled outcome above carries an empty list too.
  const bool same = compared.differences.empty();
  // No verdict stands alone after a failed step.
  if (!disconnected) {
    std::fprintf(
        stderr, "kora verify: compared (%s), but the disconnect failed\n",
        same ? "the same" : (std::to_string(compared.differences.size()) + " differences").c_str());
    return session.Failed(kExitTrouble);
  }
  if (o.json) {
    // The differences go out twice: as the text lines the plain output prints, and as objects
    // under "changes".
    PrintJson({{"same", same},
               {"differences", DifferenceLinesJson(compared.differences)},
               {"changes", DifferenceObjectsJson(compared.differences)},
               {"moduleLinkType", LinkTypeName(session.project.linkType)}});
  } else {
    PrintDifferences(DifferenceLines(compared.differences));
    // With no differences the list above has nothing to say, so this sentence is the whole answer.
    if (same) WriteOutput("", std::string(kSameConfigurationText) + "\n");
  }
  return same ? kExitOk : kExitFailed;
}

const CommandRegistration kVerify{
    {"verify", "Compares a module with a project, one difference a line.", ExitStyle::Compare,
     WithOptions(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddProjectTarget(app, o);
           AddTraceQuiet(app, o);
           AddFlag(app, "--json", o.json, "Prints the verdict as one JSON object (see kora(1)).");
           AddFlag(app, "--quick", o.quick,
                   "Stops at the first answer of frame data whose header (length, checksum, "
                   "frame area) already differs, and names those fields instead of the frames.");
           AddFlag(app, "--by-slot", o.bySlot, kBySlotHelp);
         },
         RunVerify)}};

}  // namespace

}  // namespace kora::cli
