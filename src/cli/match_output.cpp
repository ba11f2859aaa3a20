/*
 * Turns the raw text of the traffic options into ports and a time window, and tells on stderr what
 * a capture could not give. Declaring an option stores only its text; the text is checked when
 * GroupPortsFor and AnswerWindowFor run, and bad text ends in a UsageError. Notes on TCP streams
 * pass through a counting sink, so Finish has to come after the last note to give the right
 * remainder.
 */
#include "cli/match_output.h"

#include <charconv>
#include <cstdio>

#include "workbench/traffic_summary.h"

#include "image/project_json.h"

namespace kora::cli {

CLI::Option* AddRepeated(CLI::App& app, const std::string& name, std::vector<std::string>& into,
                         const std::string& valueName, const std::string& help) {
  return app.add_option(name, into, help)
      ->type_name(valueName)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      // Else a value in brackets, as "[CR]" is, would be read as a list.
      ->allow_extra_args(false);
}

void DeclareTrafficOptions(CLI::App& app, TrafficOptions& options) {
  AddGroupPorts(app, options);
  AddValue(app, "--answer-within", options.answerWithin, "MS",
           "How long after a request its immediate response may come (default: the project's "
           "Rx waiting time-out, in seconds; 0 there: until the next request).");
}

void AddGroupPorts(CLI::App& app, TrafficOptions& options) {
  AddRepeated(app, "--group-port", options.groupPort, "GROUP=udp:N|tcp:N[,ADDRESS]",
              "The traffic a group's frames are for: a message to or from the port (and the "
              "partner at ADDRESS) is tried against that group's frames only; may be repeated. "
              "Without it, those of the side file PROJECT.ports, as the editor keeps them.");
}

std::vector<GroupPort> GroupPortsFor(const TrafficOptions& options, const std::string& projectPath,
                                     const Project& project) {
  std::vector<GroupPort> ports;
  // The side file is read only when no --group-port was given, so options on the command line
  // replace its ports and are not merged with them.
  if (options.groupPort.empty()) {
    std::string error;
    if (!ReadGroupPorts(GroupPortsPath(projectPath), ports, error)) throw UsageError(error);
  }
  for (const std::string& text : options.groupPort) {
    std::string error;
    std::optional<GroupPort> port = ParseGroupPort(text, error);
    if (!port) throw UsageError("--group-port '" + text + "': " + error);
    ports.push_back(std::move(*port));
  }
  // Ports from either source are checked here, so a group name the project lacks is refused
  // whether it was typed or read from the side file.
  if (const GroupPort* unknown = UnknownGroup(project, ports)) {
    throw UsageError("--group-port " + GroupPortText(*unknown) + ": the project has no group '" +
                     unknown->group + "'");
  }
  return ports;
}

uint64_t AnswerWindowFor(const TrafficOptions& options, const Project& project) {
  if (options.answerWithin.empty()) return TrafficSummary::AnswerWindow(project);
  uint64_t ms = 0;
  const char* begin = options.answerWithin.data();
  const char* end = begin + options.answerWithin.size();
  const auto [at, failed] = std::from_chars(begin, end, ms);
  // from_chars stops at the first character it cannot use, so "5s" fails on at != end, and an
  // overflowing number sets failed. The cap is one day, which keeps the product below far inside
  // 64 bits: "1500" gives 1500000 microseconds.
  if (failed != std::errc() || at != end || ms > 86400000) {
    throw UsageError("--answer-within must be a number of milliseconds, 0..86400000, not '" +
                     options.answerWithin + "'");
  }
  return ms * 1000;
}

std::function<void(const std::string&)> StreamNotes::sink() {
  // The function holds this, so the StreamNotes must outlive it and stay where it is.
  return [this](const std::string& text) {
    // The count goes up for unprinted notes too: of 25 notes 20 are printed, and Finish tells of 5
    // more.
    if (++count_ <= 20) std::fprintf(stderr, "%s: %s\n", command_.c_str(), text.c_str());
  };
}

void StreamNotes::Finish() const {
  if (count_ > 20) {
    std::fprintf(stderr, "%s: and %llu more such notes on TCP streams\n", command_.c_str(),
                 static_cast<unsigned long long>(count_ - 20));
  }
}

void ReportLeftOut(const char* command, uint64_t cut, uint64_t fragments,
                   const std::vector<std::string>& empty) {
  if (cut) {
    std::fprintf(stderr, "%s: %llu packets were cut short by the capture and left out\n", command,
                 static_cast<unsigned long long>(cut));
  }
  if (fragments) {
    std::fprintf(stderr, "%s: %llu IP fragments were left out, not reassembled\n", command,
                 static_cast<unsigned long long>(fragments));
  }
  for (const std::string& line : empty) {
    std::fprintf(stderr, "%s: no message in the capture %s\n", command, line.c_str());
  }
}

}  // namespace kora::cli
