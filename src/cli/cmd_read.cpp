// kora read: a module's configuration into a project file.
#include "cli/line_session.h"

#include <QJsonDocument>
#include <cstdio>

#include "cli/project_io.h"
#include "image/project_json.h"

namespace kora::cli {

namespace {

int RunRead(const LinkCommandOptions& o) {
  if (o.output.empty() && !o.json) throw UsageError("--output is required");
  if (o.json && IsStandardStream(o.output))
    throw UsageError("--json and -o - would both write the standard output");
  const TransferTarget target = TargetOf(o);
  // Without --link the block's name gives the layout.
  const OtherLayout other = o.link.empty() ? OtherLayout::Adopt : OtherLayout::Refuse;
  Session session(o);
  if (o.link == "KORAX") session.project.linkType = LinkType::Korax;
  if (o.area == "alternate") session.frameArea = FrameArea::Alternate;

  if (Interrupted() || !session.Connect()) {
    return session.Failed(kExitFailed);
  }
  const TransferOutcome read =
      Interrupted() ? TransferOutcome::Cancelled
                    : session.line.Read(session.Job(), target, session.events, other);
  const bool done = session.Ended(read, "read");
  const bool disconnected = session.Disconnect();
  if (!done) return session.Failed(kExitFailed);
  // The file is replaced only when the whole session went through.
  if (!disconnected) {
    std::fprintf(stderr, "kora read: read in full, but the disconnect failed; %s\n",
                 o.output.empty() ? "nothing printed" : (o.output + " was not written").c_str());
    return session.Failed(kExitFailed);
  }
  if (!o.output.empty()) SaveProjectPath(o.output, session.project, session.prompter);
  if (o.json) {
    const QJsonDocument project = QJsonDocument::fromJson(ProjectToJson(session.project));
    PrintJson({{"slot", target.slot},
               {"what", QString::fromStdString(o.what)},
               {"linkType", LinkTypeName(session.project.linkType)},
               {"project", project.object()}});
  }
  return kExitOk;
}

const CommandRegistration kRead{
    {"read", "Reads a module's configuration into a project file.", ExitStyle::Plain,
     WithOptions(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddPortOption(app, o);
           AddSlotWhatCpu(app, o);
           AddChoice(app, "--link", o.link, {"KORA", "KORAX"},
                     "Refuses a module of the other link type (default: take the module's).");
           AddChoice(app, "--area", o.area, {"primary", "alternate"},
                     "The module's frame area to read (default primary).");
           AddValue(app, "-o,--output", o.output, "FILE",
                    "The project to write: .kor, or project JSON (.json); - writes stdout "
                    "(required without --json).");
           AddTraceQuiet(app, o);
           AddFlag(app, "--json", o.json, "Prints what was read as one JSON object (see kora(1)).");
         },
         RunRead)}};

}  // namespace

}  // namespace kora::cli
