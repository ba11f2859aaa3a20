// kora write: a project into a module, and with --verify read back.
#include "cli/line_session.h"

#include <cstdio>

#include "cli/project_io.h"

namespace kora::cli {

namespace {

int RunWrite(const LinkCommandOptions& o) {
  if (o.verify) RunsAsCompare();
  const TransferTarget target = TargetOf(o);
  Session session(o);
  session.writes = true;
  if (o.area == "alternate") session.frameArea = FrameArea::Alternate;
  LoadInto(session, o.file);

  // With --verify it compares, and trouble is told apart from a difference.
  const int trouble = o.verify ? kExitTrouble : kExitFailed;
  const auto failed = [&](int status) { return session.Failed(status); };
  if (Interrupted() || !session.Connect()) {
    return failed(trouble);
  }
  const LineOutcome written = Interrupted()
                                  ? LineOutcome{TransferOutcome::Cancelled, {}}
                                  : session.line.Write(session.Job(), target, session.events);
  // What a write that ended part way left in the module.
  if (!written.leftBehind.empty()) std::fprintf(stderr, "%s\n", written.leftBehind.c_str());
  const bool done = session.Ended(written.outcome, "write");
  const bool disconnected = session.Disconnect();
  if (!done) return failed(trouble);
  if (!disconnected) {
    std::fprintf(stderr, "kora write: %s, but the disconnect failed\n",
                 o.verify ? "written and compared" : "written");
    return failed(trouble);
  }
  if (o.json) {
    QJsonObject result{{"written", true},
                       {"verified", o.verify},
                       {"differences", DifferenceLinesJson(written.differences)},
                       {"changes", DifferenceObjectsJson(written.differences)}};
    result["same"] = o.verify ? QJsonValue(written.differences.empty()) : QJsonValue();
    PrintJson(result);
  } else {
    PrintDifferences(DifferenceLines(written.differences));
  }
  return written.differences.empty() ? kExitOk : kExitFailed;
}

const CommandRegistration kWrite{
    {"write", "Writes a project to a module through the PLC CPU.", ExitStyle::Plain,
     WithOptions(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddProjectTarget(app, o);
           AddFlag(app, "--verify", o.verify,
                   "Reads back what was written and lists what the module holds differently.");
           AddTraceQuiet(app, o);
           AddFlag(app, "--json", o.json, "Prints the result as one JSON object (see kora(1)).");
         },
         RunWrite),
     false,
     "With --verify, as diff(1): 0 written and the same, 1 written but different, 2 trouble."}};

}  // namespace

}  // namespace kora::cli
