// kora learn: frames proposed from a capture of a partner talking to the
// module, as project JSON, with a report of what each frame takes.
#include <charconv>
#include <cstdio>
#include <set>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "image/project_json.h"
#include "model/number_text.h"
#include "model/segment_codec.h"
#include "workbench/frame_inference.h"
#include "workbench/message_text.h"

namespace kora::cli {

namespace {

// Proposes frames from recorded messages, writes the resulting project to standard output or a
// file, and reports on stderr what each frame took. RunLearn fills one LearnInput either from a
// capture, for which the module's end must be known first, or from --hex and --file messages that
// share one stated direction. LearnFrames works on that input and the optional base project.
// ReportJson or ReportText then renders its result, and the exit status tells whether a message
// was left unplaced.
constexpr size_t kMessageFileLimit = 16 * 1024 * 1024;

// Holds the values as typed. Numbers and addresses stay text until RunLearn parses them, so an
// empty string means the option was not given and a bad value can be quoted in its error.
struct LearnOptionsTyped {
  std::string capture;
  std::string output;
  std::string module;
  std::string minCount;
  std::string into;
  std::vector<std::string> hex, file;
  std::string direction;
  bool json = false;
};

// Appends one string member. The first member of an object passes comma as false; the later ones
// keep the default.
void Json(std::string& out, const std::string& key, const std::string& value, bool comma = true) {
  if (comma) out += ", ";
  AppendJsonString(out, key);
  out += ": ";
  AppendJsonString(out, value);
}

// The number form puts its comma in unconditionally, so it cannot open an object.
void Json(std::string& out, const std::string& key, uint64_t value) {
  out += ", ";
  AppendJsonString(out, key);
  out += ": " + std::to_string(value);
}

// Appends the report piece by piece, with one line per frame and per unplaced message. The list of
// conversations comes from the input, not from the result, so the caller must keep the input until
// here.
std::string ReportJson(const LearnResult& result,
                       const std::vector<LearnConversation>& conversations) {
  std::string out = "{\"version\": 1";
  Json(out, "messages", result.messages);
  out += ", \"conversations\": [";
  for (size_t c = 0; c < conversations.size(); ++c) {
    out += c ? ", " : "";
    AppendJsonString(out, conversations[c].text);
  }
  out += "], \"groups\": [";
  for (size_t g = 0; g < result.learnedGroups.size(); ++g) {
    out += g ? ", " : "";
    AppendJsonString(out, result.learnedGroups[g]);
  }
  out += "], \"frames\": [";
  // Does two jobs: inside the loop it decides whether a comma is due, and after the loop a value
  // still true means the list was empty.
  bool first = true;
  for (const LearnedFrame& frame : result.frames) {
    out += first ? "\n  {" : ",\n  {";
    first = false;
    Json(out, "group", frame.groupName, false);
    Json(out, "frame", frame.name);
    Json(out, "direction", frame.direction == FrameDirection::Send ? "Send" : "Receive");
    Json(out, "messages", frame.messages);
    Json(out, "arrayBytes", frame.arrayBytes);
    out += frame.variable ? ", \"variable\": true" : ", \"variable\": false";
    // Each member is left out when its text is empty. They are tested apart, so a frame can show
    // both, whereas ReportText lets the response win.
    if (!frame.response.empty()) Json(out, "immediateResponse", frame.response);
    if (!frame.answeredBy.empty()) Json(out, "answeredBy", frame.answeredBy);
    out += ", \"conversations\": [";
    for (size_t c = 0; c < frame.conversations.size(); ++c) {
      out += c ? ", {" : "{";
      Json(out, "conversation", frame.conversations[c].first, false);
      Json(out, "messages", frame.conversations[c].second);
      out += "}";
    }
    out += "], \"notes\": [";
    for (size_t n = 0; n < frame.notes.size(); ++n) {
      out += n ? ", " : "";
      AppendJsonString(out, frame.notes[n]);
    }
    out += "]";
    Json(out, "sample", BytesToHexText(frame.sample.data(), static_cast<int>(frame.sample.size())));
    out += "}";
  }
  // With no frames the bracket closes at once, giving "frames": []; otherwise it gets a line of
  // its own. The flag is then set again for the second list.
  out += first ? "], \"unplaced\": [" : "\n], \"unplaced\": [";
  first = true;
  for (const UnplacedMessage& message : result.unplaced) {
    // The number is written by hand because the number form of Json would put a comma in front of
    // this first member.
    out += first ? "\n  {\"message\": " : ",\n  {\"message\": ";
    first = false;
    out += std::to_string(message.origin);
    Json(out, "why", message.why);
    out += "}";
  }
  out += first ? "]}\n" : "\n]}\n";
  return out;
}

// The origin argument is the word printed before an unplaced message's number, such as "packet 12
// not placed", so it has to suit the source the input came from.
std::string ReportText(const LearnResult& result, const char* origin) {
  std::string out = "kora learn: " + std::to_string(result.frames.size()) + " frames in " +
                    std::to_string(result.learnedGroups.size()) + " groups from " +
                    std::to_string(result.messages) + " messages\n";
  for (const LearnedFrame& frame : result.frames) {
    out += "  " + frame.groupName + " / " + frame.name + " (" +
           (frame.direction == FrameDirection::Send ? "Send" : "Receive") +
           "): " + std::to_string(frame.messages) +
           (frame.messages == 1 ? " message" : " messages");
    for (size_t c = 0; c < frame.conversations.size(); ++c) {
      out += (c ? ", " : " from ") + frame.conversations[c].first;
      // Counts per conversation appear only when there are several, as in "3 messages from a (2),
      // b (1)"; with one, the frame's own count already stands before it.
      if (frame.conversations.size() > 1)
        out += " (" + std::to_string(frame.conversations[c].second) + ")";
    }
    out += "; carries " + std::to_string(frame.arrayBytes) + " ARRAY bytes" +
           (frame.variable ? " and a run of varying length" : "");
    if (!frame.response.empty()) {
      out += "; answered at once by " + frame.response;
    } else if (!frame.answeredBy.empty()) {
      out += "; answered at once by " + frame.answeredBy + ", which is not marked for it";
    }
    out += "\n";
    for (const std::string& note : frame.notes) out += "    " + note + "\n";
  }
  for (const UnplacedMessage& message : result.unplaced) {
    out += std::string("  ") + origin + " " + std::to_string(message.origin) +
           " not placed: " + message.why + "\n";
  }
  return out;
}

// Checks the options first, then loads the base project, then reads the messages, so a wrong
// combination is refused before a file is opened. The parsed app is needed as well as the options,
// because only it knows the order in which --hex and --file were typed.
int RunLearn(const LearnOptionsTyped& o, const CLI::App& app) {
  const bool lists = !o.hex.empty() || !o.file.empty();
  // True when both sources are given (false == false) or neither is (true == true). Exactly one
  // source makes the sides differ and passes; lists then picks the fitting error text.
  if (o.capture.empty() == !lists) {
    throw UsageError(lists ? "give a CAPTURE or --hex/--file, not both"
                           : "no message: give a CAPTURE, or --hex/--file with --direction");
  }
  // Bytes typed as an option carry no addresses, so their direction has to be stated. With a
  // capture the option is refused instead of ignored.
  if (lists && o.direction.empty()) {
    throw UsageError(
        "--direction: say whether the messages go to the module (receive) or come from it (send)");
  }
  if (!lists && !o.direction.empty()) throw UsageError("--direction goes with --hex and --file");
  LearnOptions options;
  if (!o.minCount.empty()) {
    // The range is 1 to 1000000, so 0 is refused and the value fits an int. Without the option,
    // LearnOptions keeps its own default.
    const std::optional<unsigned> n = ParseDigits(o.minCount, 1, 1000000);
    if (!n) throw UsageError("--min-count must be a number from 1, not '" + o.minCount + "'");
    options.minCount = static_cast<int>(*n);
  }
  std::optional<ModuleEnd> module;
  if (!o.module.empty()) {
    module = ParseModuleEnd(o.module);
    if (!module) {
      throw UsageError("--module must be an IPv4 address, with :PORT or without, not '" + o.module +
                       "'");
    }
  }
  StderrPrompter prompter;
  Project base;
  if (!o.into.empty()) {
    base = LoadProjectPath(o.into, std::nullopt, prompter);
    if (!module && base.parameters.ipAddress != Address{0, 0, 0, 0}) {
      module = ModuleEnd{base.parameters.ipAddress, std::nullopt};
    }
  }

  LearnInput input;
  if (lists) {
    const FrameDirection direction =
        o.direction == "send" ? FrameDirection::Send : FrameDirection::Receive;
    input.conversations.push_back({"the messages given", "LEARNED"});
    uint64_t place = 0;
    const auto add = [&](std::vector<uint8_t> bytes) {
      // The place is raised before use, so messages are numbered from 1 across both kinds.
      input.messages.push_back({std::move(bytes), direction, 0, ++place});
    };
    // In the order typed, whatever their kind.
    size_t nextHex = 0;
    size_t nextFile = 0;
    // The parser lists an option once per occurrence, while the values sit in one list per kind,
    // so each occurrence takes the next value of its own list. "--hex A --file F --hex B" gives A,
    // F, B, numbered 1, 2, 3.
    for (const CLI::Option* option : app.parse_order()) {
      if (option->check_name("--hex") && nextHex < o.hex.size()) {
        const std::string& text = o.hex[nextHex++];
        std::string error;
        std::optional<std::vector<uint8_t>> bytes =
            ParseMessageText(text, MessageNotation::Hex, error);
        if (!bytes) throw UsageError("--hex '" + text + "': " + error);
        add(std::move(*bytes));
      } else if (option->check_name("--file") && nextFile < o.file.size()) {
        const std::string& path = o.file[nextFile++];
        std::vector<uint8_t> bytes;
        if (FileOutcome read = ReadRegularFile(path, kMessageFileLimit, bytes); !read) {
          throw UsageError("--file " + path + ": " + read.error);
        }
        // A file of no bytes is an error here, not a message of length zero.
        if (bytes.empty()) throw UsageError("--file " + path + ": the file is empty");
        add(std::move(bytes));
      }
    }
  } else {
    std::string error;
    // Without a module end the capture is opened only to list its ends for the error. Every path
    // through this block throws, so module holds a value when it is dereferenced below.
    if (!module) {
      std::vector<std::string> ends;
      if (!CaptureEndpoints(o.capture, ends, error)) throw UsageError(error);
      if (ends.empty()) throw UsageError(o.capture + ": the capture holds no UDP or TCP message");
      std::string list;
      for (const std::string& end : ends) list += (list.empty() ? "" : ", ") + end;
      throw UsageError(
          "which end is the module? give --module ADDR[:PORT] (or --into a project "
          "with its IP address); the capture's ends: " +
          list);
    }
    CaptureTraffic traffic;
    if (!ReadCaptureTraffic(o.capture, *module, traffic, error)) throw UsageError(error);
    if (traffic.captured == 0)
      throw UsageError(o.capture + ": the capture holds no UDP or TCP message");
    // The capture has messages, but none touches the module. If the address came from the --into
    // project, o.module is empty and the error prints the address itself.
    if (!traffic.moduleSeen) {
      std::string list;
      for (const std::string& end : traffic.endpoints) list += (list.empty() ? "" : ", ") + end;
      throw UsageError("--module " +
                       (o.module.empty() ? DottedQuadText(module->address) : o.module) +
                       ": no message of the capture goes to or from it; its ends: " + list);
    }
    input = std::move(traffic.input);
  }

  // The input is passed on without a move, since ReportJson still reads its conversations
  // afterwards.
  const LearnResult result = LearnFrames(input, options, base);
  Project project = result.project;
  if (o.output.empty() || IsStandardStream(o.output)) {
    WriteOutput("", ProjectToJson(project).toStdString());
  } else {
    SaveProjectPath(o.output, project, prompter);
  }
  const std::string report = o.json ? ReportJson(result, input.conversations)
                                    : ReportText(result, lists ? "message" : "packet");
  // The report goes to stderr in both forms, so standard output carries nothing but the project
  // JSON and can be piped.
  std::fputs(report.c_str(), stderr);
  // An unplaced message gives kExitFailed even though the project has already been written.
  return result.unplaced.empty() ? kExitOk : kExitFailed;
}

const CommandRegistration kLearn{
    {"learn",
     "Proposes frames from a capture of a partner talking to the module: groups of frames as "
     "project JSON, and a report of what each takes on stderr.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       // The parser stores into these fields after this function has returned. The returned lambda
       // shares ownership and so keeps their addresses valid; app is held by reference and must
       // outlive that lambda.
       auto o = std::make_shared<LearnOptionsTyped>();
       app.add_option("CAPTURE", o->capture,
                      "The capture (pcap or pcapng): each UDP datagram's or TCP segment's payload "
                      "is one message.")
           ->type_name("");
       AddValue(app, "-o,--output", o->output, "OUT.json",
                "The project to write (.json or .kor; default, or -: JSON on stdout).");
       AddValue(app, "--module", o->module, "ADDR[:PORT]",
                "The module's end; else the IP address of the --into project.");
       AddValue(app, "--min-count", o->minCount, "N",
                "A byte is CONST only when at least N messages show it (default 5).");
       AddValue(app, "--into", o->into, "PROJECT",
                "Adds the groups to this project, under names that do not clash.");
       // One value per occurrence, with no extra arguments, is what lets RunLearn pair parse_order
       // with the lists. TakeAll keeps the values of repeated options instead of only one.
       app.add_option("--hex", o->hex, "A message as HEX pairs, instead of a capture; repeated.")
           ->type_name("HEX")
           ->expected(1)
           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
           ->allow_extra_args(false);
       app.add_option("--file", o->file, "A file of raw bytes, one message; repeated.")
           ->type_name("F")
           ->expected(1)
           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
           ->allow_extra_args(false);
       AddChoice(app, "--direction", o->direction, {"send", "receive"},
                 "With --hex and --file: receive, the messages go to the module; send, they come "
                 "from it.");
       AddFlag(app, "--json", o->json, "The report as one JSON object on stderr.");
       return [o, &app] { return RunLearn(*o, app); };
     },
     false, "For learn: 0 every message is taken by a proposed frame, 1 some are not (listed)."}};

}  // namespace

}  // namespace kora::cli
