// kora match: which frames captured messages fit, or the closest frame and why
// not.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/match_output.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "workbench/capture_messages.h"
#include "workbench/capture_pipeline.h"
#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"
#include "workbench/group_ports.h"
#include "workbench/message_text.h"
#include "workbench/traffic_summary.h"

namespace kora::cli {

namespace {

// Matches messages against a project's frames and prints either an account of each message or one
// summary of them all. OrderSources first rebuilds the typed order of the message options, and
// RunMatch walks that list. Messages given whole are read before any output, while captures are
// read as they are matched, with CaptureMessages handing over the messages cut from TCP streams.
// Both forms share the matcher, the packet counts and the closing step. A capture error ends the
// walk, but what was gathered before it is still printed.
constexpr size_t kMessageFileLimit = 16 * 1024 * 1024;

struct MessageSource {
  // The order of these values is also the index into kKinds in RunMatch, so the two lists must
  // change together.
  enum class Kind { Hex, Text, File, Pcap } kind;
  std::string value;
};

struct MatchOptions {
  std::string project;
  // Filled by the parser, one list per kind, which loses the order between kinds; OrderSources
  // restores it in sources.
  std::vector<std::string> hex, text, file, pcap;
  std::string group;
  std::string direction;
  bool json = false;
  bool summary = false;
  TrafficOptions traffic;
  // The messages in the order given, whatever their kind.
  std::vector<MessageSource> sources;
};

void DeclareMatch(CLI::App& app, MatchOptions& o) {
  AddInput(app, o.project, "FILE", "The project (.kor or .json).");
  AddRepeated(app, "--hex", o.hex, "HEX", "A message as HEX pairs; blanks are allowed.");
  AddRepeated(app, "--text", o.text, "TEXT",
              "A message in the frame editor's ASCII notation, such as A[CR][LF].");
  AddRepeated(app, "--file", o.file, "F", "A file of raw bytes: one message.");
  AddRepeated(app, "--pcap", o.pcap, "F",
              "A capture (pcap or pcapng; a file, a pipe, or - for stdin): each UDP datagram's "
              "payload is one message, and each TCP connection's bytes, put in order, are cut "
              "into messages.");
  AddValue(app, "--group", o.group, "NAME", "Only the frames of this group.");
  AddChoice(app, "--direction", o.direction, {"send", "receive"},
            "Only Send or only Receive frames.");
  AddFlag(app, "--json", o.json,
          "Prints {\"version\": 1, \"messages\": [{\"matches\": [...]}]}, one message a line, "
          "instead of text.");
  AddFlag(app, "--summary", o.summary,
          "Prints what the messages add up to instead of a block per message: the count per "
          "frame, the requests and their answers, what no frame took and the longest silence.");
  DeclareTrafficOptions(app, o.traffic);
}

// The message options in the order they were typed.
void OrderSources(const CLI::App& app, MatchOptions& o) {
  struct Kind {
    const char* name;
    MessageSource::Kind kind;
    const std::vector<std::string>* values;
    // How many of this kind's values have been handed out so far.
    size_t next = 0;
  };
  Kind kinds[] = {{"--hex", MessageSource::Kind::Hex, &o.hex},
                  {"--text", MessageSource::Kind::Text, &o.text},
                  {"--file", MessageSource::Kind::File, &o.file},
                  {"--pcap", MessageSource::Kind::Pcap, &o.pcap}};
  for (const CLI::Option* option : app.parse_order()) {
    for (Kind& kind : kinds) {
      // Each occurrence takes the next value of its own kind: "--text A --pcap f --text B" gives
      // A, f, B. The bound keeps an option seen more often than it has values from reading past
      // its list.
      if (option->check_name(kind.name) && kind.next < kind.values->size()) {
        o.sources.push_back({kind.kind, (*kind.values)[kind.next++]});
      }
    }
  }
}

// Returns the bytes of a message given whole, or throws UsageError when they cannot be had. A
// capture gives an empty vector, which only holds its place in the caller's list.
std::vector<uint8_t> MessageOf(const MessageSource& source) {
  std::vector<uint8_t> bytes;
  switch (source.kind) {
    case MessageSource::Kind::Hex:
    case MessageSource::Kind::Text: {
      const bool hex = source.kind == MessageSource::Kind::Hex;
      std::string error;
      std::optional<std::vector<uint8_t>> message = ParseMessageText(
          source.value, hex ? MessageNotation::Hex : MessageNotation::Ascii, error);
      if (!message) {
        throw UsageError(std::string(hex ? "--hex '" : "--text '") + source.value + "': " + error);
      }
      bytes = std::move(*message);
      break;
    }
    case MessageSource::Kind::File: {
      // One byte more than the limit tells a file that is too large.
      if (FileOutcome read = ReadRegularFile(source.value, kMessageFileLimit + 1, bytes); !read) {
        throw UsageError("--file " + source.value + ": " + read.error);
      }
      if (bytes.empty()) throw UsageError("--file " + source.value + ": the file is empty");
      // A file of exactly 16777216 bytes passes. A larger one is told by the one extra byte that
      // was asked for.
      if (bytes.size() > kMessageFileLimit) {
        throw UsageError("--file " + source.value + ": larger than " +
                         std::to_string(kMessageFileLimit) +
                         " bytes (16 MiB), the most read as "
                         "one message");
      }
      break;
    }
    case MessageSource::Kind::Pcap:
      break;
  }
  return bytes;
}

// A capture is read in order from its start, so a pipe serves as well as a
// file; "-" is the standard input.
bool CaptureSource(const std::string& path, std::string& error) {
  if (path == "-") return true;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = path + ": cannot be read";
    return false;
  }
  // stat follows symbolic links, so a link to a file or a pipe passes, while a directory or a
  // device is refused.
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
    error = path + ": not a regular file or a pipe";
    return false;
  }
  return true;
}

std::unique_ptr<CaptureReader> OpenCapture(const std::string& path, std::string& error) {
  if (path != "-") return CaptureReader::Open(path, error);
  // The stream gets a descriptor of its own, so closing it leaves the process's standard input
  // open.
  const int fd = ::dup(STDIN_FILENO);
  std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (!stream) {
    // When fdopen fails it has not taken the descriptor over, so it is closed here; when dup
    // failed there is none to close.
    if (fd >= 0) ::close(fd);
    error = std::string("the standard input: before packet 1: ") + std::strerror(errno);
    return nullptr;
  }
  return CaptureReader::Open(stream, "the standard input", error);
}

// Checks everything it can before printing: the options, the whole messages, the capture paths,
// the project and the group name. Captures are opened only when their turn comes, so an error
// inside one can follow output that is already made.
int RunMatch(const MatchOptions& o) {
  const MatchOptions& options = o;
  if (options.sources.empty()) {
    throw UsageError("no message: give --hex, --text, --file or --pcap");
  }
  MatchFilter filter;
  if (!o.group.empty()) filter.group = o.group;
  if (o.direction == "send") filter.direction = FrameDirection::Send;
  if (o.direction == "receive") filter.direction = FrameDirection::Receive;
  // Every message that is given whole is read before anything is printed.
  std::vector<std::vector<uint8_t>> given;
  // Adds one entry per source, captures included, so the same index i serves sources and given.
  for (const MessageSource& source : options.sources) given.push_back(MessageOf(source));
  // A project read from "-" uses up the standard input, so one --pcap - is then refused; otherwise
  // the second one is.
  bool stdinTaken = options.project == "-";
  for (const MessageSource& source : options.sources) {
    std::string error;
    if (source.kind != MessageSource::Kind::Pcap) continue;
    if (!CaptureSource(source.value, error)) throw UsageError("--pcap " + error);
    if (source.value == "-") {
      if (stdinTaken) throw UsageError("--pcap -: the standard input is read only once");
      stdinTaken = true;
    }
  }
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  if (filter.group) {
    bool found = false;
    // An unknown group is refused here; as a filter it would leave no frame to match and look like
    // messages that do not fit.
    for (const Group& group : project.groups) found = found || TextOf(group.name) == *filter.group;
    if (!found) throw UsageError("--group: the project has no group '" + *filter.group + "'");
  }
  const RoutedMatcher matcher(project, filter, GroupPortsFor(o.traffic, options.project, project));
  Output output;
  std::string error;
  uint64_t packets = 0;
  uint64_t cut = 0;
  uint64_t fragments = 0;
  // Captures that gave no message: "every message fit one frame" would say nothing.
  std::vector<std::string> empty;
  const auto noMessage = [&](const MessageSource& source, const CaptureReader& reader) {
    empty.push_back((source.value == "-" ? std::string("the standard input") : source.value) +
                    ": " + reader.NoMessageText());
  };
  static const char* const kKinds[] = {"hex", "text", "file", "pcap"};
  // Reused from message to message, so it has to be printed or added to the summary before the
  // next Match call.
  MatchResult result;
  StreamNotes notes("kora match");
  // Both forms end alike; fitted: every message fit one frame.
  const auto finish = [&](bool fitted) {
    output.Finish();
    notes.Finish();
    ReportLeftOut("kora match", cut, fragments, empty);
    // A capture error outranks the match result: it gives kExitUsage even when every message so
    // far fitted.
    if (!error.empty()) {
      std::fprintf(stderr, "kora match: %s\n", error.c_str());
      return kExitUsage;
    }
    // One capture without a message is enough for kExitFailed, even if the other sources fitted.
    return fitted && empty.empty() ? kExitOk : kExitFailed;
  };
  if (options.summary) {
    TrafficSummary summary(project, AnswerWindowFor(o.traffic, project));
    for (size_t i = 0; i < options.sources.size() && error.empty(); ++i) {
      const MessageSource& source = options.sources[i];
      if (source.kind != MessageSource::Kind::Pcap) {
        matcher.Match(given[i], nullptr, result);
        summary.Add(given[i], result, nullptr);
        continue;
      }
      std::unique_ptr<CaptureReader> reader = OpenCapture(source.value, error);
      // OpenCapture has set error by now. Leaving the loop still finishes the summary, and the
      // closing step reports the error.
      if (!reader) break;
      reader->KeepTcpControl(true);
      // Kept to tell whether this capture adds anything: 5 before and 5 after means it gave no
      // message.
      const uint64_t before = summary.messages();
      CaptureMessages messages(
          matcher,
          [&](std::span<const uint8_t> bytes, const CapturedMessage& packet) {
            matcher.Match(bytes, &packet, result);
            summary.Add(bytes, result, &packet);
          },
          notes.sink());
      // Reading and matching run on threads of their own, beside the summing up.
      CapturePipeline pipeline(std::move(reader),
                               [&matcher](const CapturedMessage& message, MatchResult& matched) {
                                 matcher.Match(message.payload, &message, matched);
                               });
      for (auto batch = pipeline.Next(); !batch.empty(); batch = pipeline.Next()) {
        for (size_t m = 0; m < batch.size(); ++m) {
          const CapturedMessage& message = batch[m];
          // A TCP segment may hold part of a message or several, so the pipeline's result for it
          // is not used; Feed passes its bytes on and the callback matches what comes out. Other
          // packets use the result already made, and an empty payload counts as no message.
          if (message.tcp) {
            messages.Feed(message);
          } else if (!message.payload.empty()) {
            summary.Add(message.payload, pipeline.result(m), &message);
          }
        }
      }
      // Called before the count is compared, since ending the streams may still hand messages to
      // the callback.
      messages.Finish();
      error = pipeline.error();
      const CaptureReader& read = pipeline.reader();
      // With an error the capture was not read to its end, so it is not also listed as holding no
      // message.
      if (error.empty() && summary.messages() == before) noMessage(source, read);
      packets += read.packets();
      cut += read.cutPackets();
      fragments += read.fragments();
    }
    summary.Finish();
    if (options.json) {
      AppendSummaryJson(output.buffer, summary);
      output.buffer += "\n";
    } else {
      output.buffer += SummaryText(summary);
    }
    // A message that fits several frames spoils the result just like one that fits none.
    return finish(summary.unmatched() == 0 && summary.ambiguous() == 0);
  }
  MatchPrinter printer(options.json, output, project.groupCount());
  printer.Begin();
  bool allOne = true;
  for (size_t i = 0; i < options.sources.size() && error.empty(); ++i) {
    const MessageSource& source = options.sources[i];
    const char* kind = kKinds[static_cast<int>(source.kind)];
    if (source.kind != MessageSource::Kind::Pcap) {
      matcher.Match(given[i], nullptr, result);
      // The &= evaluates its right side every time; a short-circuiting && would stop printing
      // after the first message that does not fit.
      allOne &= printer.Message(given[i], result, {kind});
      continue;
    }
    std::unique_ptr<CaptureReader> reader = OpenCapture(source.value, error);
    if (!reader) break;
    reader->KeepTcpControl(true);
    uint64_t messagesRead = 0;
    CaptureMessages messages(
        matcher,
        [&](std::span<const uint8_t> bytes, const CapturedMessage& packet) {
          ++messagesRead;
          matcher.Match(bytes, &packet, result);
          allOne &= printer.Message(bytes, result, {kind, &packet});
        },
        notes.sink());
    CapturedMessage message;
    CaptureReader::Status status;
    // Reads on this thread and feeds every packet, TCP or not, to CaptureMessages, whose callback
    // matches and prints. The last status tells the end of the capture from an error.
    while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
      messages.Feed(message);
    }
    messages.Finish();
    if (status == CaptureReader::Status::Error) error = reader->error();
    if (status == CaptureReader::Status::End && messagesRead == 0) noMessage(source, *reader);
    packets += reader->packets();
    cut += reader->cutPackets();
    fragments += reader->fragments();
  }
  // Runs after an error too, so the output that Begin opened is closed with the counts gathered so
  // far.
  printer.End(packets, cut, fragments, error);
  return finish(allOne);
}

const CommandRegistration kMatch{
    {"match",
     "Lists the frames each message fits, with the split of its segments, or the closest frame "
     "and why it does not fit.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       auto o = std::make_shared<MatchOptions>();
       DeclareMatch(app, *o);
       return [o, &app] {
         // Has to wait until parsing is over, when parse_order is complete, and must come before
         // RunMatch, which refuses an empty list of sources.
         OrderSources(app, *o);
         return RunMatch(*o);
       };
     },
     false,
     "For match: 0 every message matched exactly one frame, 1 a message matched none or "
     "several, or a capture gave no message."}};

}  // namespace

}  // namespace kora::cli
