// kora match, check and dissector: which frames captured messages fit, a
// lint of the project, and a Wireshark dissector for its frames.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "image/project_json.h"
#include "model/segment_codec.h"
#include "workbench/capture_reader.h"
#include "workbench/dissector_lua.h"
#include "workbench/frame_matcher.h"
#include "workbench/message_text.h"
#include "workbench/project_check.h"

namespace kora::cli {

namespace {

using namespace std::string_view_literals;

constexpr size_t kMessageFileLimit = 16 * 1024 * 1024;
// Bytes of a message shown in a text block; the JSON has none of them.
constexpr size_t kShownBytes = 64;

// --- JSON

void JsonNumber(std::string& out, uint64_t value) {
  // The largest uint64_t has 20 digits, so 24 characters are enough and the error code of to_chars
  // need not be looked at.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// The words are part of the JSON output, under "reason". The switch has no default, so the
// compiler can point out a MissReason added later; the empty string is for a value outside the
// enum.
const char* ReasonWord(MissReason reason) {
  switch (reason) {
    case MissReason::ConstDiffers:
      return "const-differs";
    case MissReason::TooShort:
      return "too-short";
    case MissReason::BytesLeft:
      return "bytes-left";
    case MissReason::Unreachable:
      return "takes-no-message";
  }
  return "";
}

// Standard output in large writes; a failed write ends the command.
class Output {
 public:
  // Writers append here directly, and nothing reaches stdout until a flush. No destructor writes
  // the rest, so a command has to end with Finish or lose it.
  std::string buffer;
  void Flush() {
    if (buffer.empty()) return;
    if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) Failed();
    buffer.clear();
  }
  // Meant to be called after each message: the buffer grows to 1 MiB (1048576 bytes), plus at most
  // what was last appended, before it is written.
  void MaybeFlush() {
    if (buffer.size() >= 1 << 20) Flush();
  }
  // fwrite may only have filled the buffer of stdio, so an error such as a full disk can first
  // appear in fflush. Without this check the command would report success for output that was
  // lost.
  void Finish() {
    Flush();
    if (std::fflush(stdout) != 0) Failed();
  }

 private:
  [[noreturn]] static void Failed() { throw WriteError("the standard output", "the write failed"); }
};

// --- match

struct MessageSource {
  // RunMatch uses these values as indexes into kKinds, so the order here and the order of the
  // names there must change together.
  enum class Kind { Hex, Text, File, Pcap } kind;
  std::string value;
};

struct MatchOptions {
  std::string project;
  // The parser gathers the values by option, which loses the order between different options;
  // OrderSources rebuilds it in sources.
  std::vector<std::string> hex, text, file, pcap;
  std::string group;
  std::string direction;
  bool json = false;
  // The messages in the order given, whatever their kind.
  std::vector<MessageSource> sources;
};

// A message option that may be given again and again, one value each time.
CLI::Option* AddRepeated(CLI::App& app, const std::string& name, std::vector<std::string>& into,
                         const std::string& valueName, const std::string& help) {
  return app.add_option(name, into, help)
      ->type_name(valueName)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      // Else a value in brackets, as "[CR]" is, would be read as a list.
      ->allow_extra_args(false);
}

void DeclareMatch(CLI::App& app, MatchOptions& o) {
  AddInput(app, o.project, "FILE", "The project (.kor or .json).");
  AddRepeated(app, "--hex", o.hex, "HEX", "A message as HEX pairs; blanks are allowed.");
  AddRepeated(app, "--text", o.text, "TEXT",
              "A message in the frame editor's ASCII notation, such as A[CR][LF].");
  AddRepeated(app, "--file", o.file, "F", "A file of raw bytes: one message.");
  AddRepeated(app, "--pcap", o.pcap, "F",
              "A capture (pcap or pcapng; a file, a pipe, or - for stdin): each UDP datagram's "
              "or TCP segment's payload is one message.");
  AddValue(app, "--group", o.group, "NAME", "Only the frames of this group.");
  AddChoice(app, "--direction", o.direction, {"send", "receive"},
            "Only Send or only Receive frames.");
  AddFlag(app, "--json", o.json,
          "Prints {\"version\": 1, \"messages\": [{\"matches\": [...]}]}, one message a line, "
          "instead of text.");
}

// The message options in the order they were typed.
void OrderSources(const CLI::App& app, MatchOptions& o) {
  // Walks through the options as they were typed and takes the next unused value of the matching
  // list each time. With --hex 01 --text A --hex 02 the lists are {01, 02} and {A}, and the
  // sources come out as 01, A, 02. It relies on parse_order naming an option once for each time it
  // was given, and on each occurrence holding one value, which AddRepeated sees to.
  struct Kind {
    const char* name;
    MessageSource::Kind kind;
    const std::vector<std::string>* values;
    size_t next = 0;
  };
  Kind kinds[] = {{"--hex", MessageSource::Kind::Hex, &o.hex},
                  {"--text", MessageSource::Kind::Text, &o.text},
                  {"--file", MessageSource::Kind::File, &o.file},
                  {"--pcap", MessageSource::Kind::Pcap, &o.pcap}};
  for (const CLI::Option* option : app.parse_order()) {
    for (Kind& kind : kinds) {
      // Options such as --json match no kind and are passed over; the size test keeps next within
      // the list.
      if (option->check_name(kind.name) && kind.next < kind.values->size()) {
        o.sources.push_back({kind.kind, (*kind.values)[kind.next++]});
      }
    }
  }
}

// Gives the bytes of a message that is known in full from its option, and throws UsageError,
// naming the option and the value, when it cannot be read.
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
      // An empty file is refused as a mistake in the call, not matched as a message of no bytes.
      if (bytes.empty()) throw UsageError("--file " + source.value + ": the file is empty");
      if (bytes.size() > kMessageFileLimit) {
        throw UsageError("--file " + source.value + ": larger than " +
                         std::to_string(kMessageFileLimit) +
                         " bytes (16 MiB), the most read as "
                         "one message");
      }
      break;
    }
    // A capture is read later, message by message. Its empty result still takes a place in
    // RunMatch's list, which keeps that list in step with the sources.
    case MessageSource::Kind::Pcap:
      break;
  }
  return bytes;
}

// Tells the printer where a message came from. The packet is borrowed for the length of one call
// and is null for a message given by --hex, --text or --file.
struct Origin {
  const char* kind;
  const CapturedMessage* packet = nullptr;
};

// Writes the results of kora match into the shared Output, as JSON or as text. The calls go Begin,
// then Message for each message, then End; without End the JSON is left open. JSON that repeats
// from message to message is made once and kept by frame, since a capture may hold very many
// messages for few frames.
class MatchPrinter {
 public:
  // The patterns are kept by reference and must outlive the printer. They must also be the very
  // vector that the results point into, because a frame's index is found by subtracting addresses.
  MatchPrinter(bool json, Output& output, const std::vector<FramePattern>& patterns)
      : json_(json),
        out_(output),
        patterns_(patterns),
        frameJson_(patterns.size()),
        matchJson_(patterns.size()) {}

  void Begin() {
    if (json_) out_.buffer += "{\"version\": 1, \"messages\": ["sv;
  }

  // Prints one message's result; true when it matched exactly one frame.
  bool Message(std::span<const uint8_t> message, const MatchResult& result, const Origin& origin) {
    // Counted before printing, so the first message is number 1: the text shows that number, and
    // the JSON leaves out the comma before it.
    ++count_;
    if (json_) {
      Json(message, result, origin);
    } else {
      Text(message, result, origin);
    }
    out_.MaybeFlush();
    return result.matches.size() == 1;
  }

  // Closes the JSON document, also after a failed capture, so that a reader gets valid JSON with
  // the reason under "error". The counts appear only when they are not zero. The comma operators
  // let one if govern both the key and its value.
  void End(uint64_t packets, uint64_t cut, uint64_t fragments, const std::string& error) {
    if (!json_) return;
    // With no message the bracket closes on the same line, as "messages": [].
    out_.buffer += count_ ? "\n]"sv : "]"sv;
    if (packets) out_.buffer += ", \"packets\": ", JsonNumber(out_.buffer, packets);
    if (cut) out_.buffer += ", \"cutPackets\": ", JsonNumber(out_.buffer, cut);
    if (fragments) out_.buffer += ", \"fragments\": ", JsonNumber(out_.buffer, fragments);
    if (!error.empty()) out_.buffer += ", \"error\": ", AppendJsonString(out_.buffer, error);
    out_.buffer += "}\n"sv;
  }

 private:
  void Json(std::span<const uint8_t> message, const MatchResult& result, const Origin& origin) {
    std::string& out = out_.buffer;
    out += count_ == 1 ? "\n  {" : ",\n  {";
    out += "\"source\": \""sv;
    out += origin.kind;
    out += "\", "sv;
    if (origin.packet) {
      const CapturedMessage& packet = *origin.packet;
      out += "\"packet\": "sv;
      JsonNumber(out, packet.packet);
      out += packet.tcp ? ", \"transport\": \"tcp\", \"from\": "
                        : ", \"transport\": \"udp\", \"from\": ";
      out += EndpointJson(from_, packet.ipVersion, packet.source, packet.sourcePort);
      out += ", \"to\": "sv;
      out += EndpointJson(to_, packet.ipVersion, packet.destination, packet.destinationPort);
      out += ", "sv;
    }
    out += "\"length\": "sv;
    JsonNumber(out, message.size());
    out += ", \"matches\": ["sv;
    bool first = true;
    for (const FrameMatch& match : result.matches) {
      out += first ? "{" : ", {";
      first = false;
      // A frame of fixed length splits every message it takes alike.
      if (match.frame->variable) {
        MatchJson(out, match);
      } else {
        // The frame points into patterns_, so the difference is its index: the third pattern gives
        // 2. The first match of a frame fills its entry and later ones copy it. An empty string
        // can stand for "not made yet", since a finished entry has at least its keys.
        std::string& json = matchJson_[static_cast<size_t>(match.frame - patterns_.data())];
        if (json.empty()) MatchJson(json, match);
        out += json;
      }
      out += "}"sv;
    }
    out += "]"sv;
    // The near miss is written beside "matches", not instead of it, so that key is present for
    // every message.
    if (result.closest) {
      const FrameMiss& miss = *result.closest;
      out += ", \"closest\": {"sv;
      Frame(out, *miss.frame);
      out += ", \"segment\": "sv;
      JsonNumber(out, static_cast<uint64_t>(miss.segment));
      out += ", \"reason\": \""sv;
      out += ReasonWord(miss.reason);
      out += "\", \"offset\": "sv;
      JsonNumber(out, miss.offset);
      out += ", \"segments\": ["sv;
      Segments(out, miss.segments);
      out += "], \"text\": "sv;
      AppendJsonString(out, MissText(miss));
      out += "}"sv;
    }
    out += "}"sv;
  }

  // The keys of one match, without its braces.
  void MatchJson(std::string& out, const FrameMatch& match) {
    out += FrameJson(*match.frame);
    out += ", \"segments\": ["sv;
    Segments(out, match.segments);
    out += "]"sv;
    // The object appears only for a match with an area, and "start" only when the pattern knows
    // where the area begins.
    if (match.area) {
      out += ", \"area\": {\"text\": "sv;
      AppendJsonString(out, match.frame->area);
      if (match.frame->areaStart) {
        out += ", \"start\": "sv;
        JsonNumber(out, *match.frame->areaStart);
      }
      out += ", \"arrayBytes\": "sv;
      JsonNumber(out, match.arrayBytes);
      out += "}"sv;
    }
    if (match.frame->asciiConversion) {
      out += ", \"note\": "sv;
      AppendJsonString(out, kAsciiConversionNote);
    }
  }

  // The group, frame and direction keys of a frame, made once.
  const std::string& FrameJson(const FramePattern& frame) {
    // Found by address as in Json, so the frame passed in must be an element of patterns_ and not
    // a copy.
    const size_t index = static_cast<size_t>(&frame - patterns_.data());
    std::string& json = frameJson_[index];
    if (json.empty()) Frame(json, frame);
    return json;
  }

  // Most captures go between a few ends: the text of the last one on each
  // side is kept.
  struct Endpoint {
    int version = 0;
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;
    std::string json;
  };
  static const std::string& EndpointJson(Endpoint& last, int version,
                                         const std::array<uint8_t, 16>& address, uint16_t port) {
    // The test for an empty text catches the first call, when the other fields hold only their
    // defaults. Comparing port and version along with the address matters, as all three are in the
    // text.
    if (last.json.empty() || last.version != version || last.port != port ||
        last.address != address) {
      last.version = version;
      last.address = address;
      last.port = port;
      last.json.clear();
      AppendJsonString(last.json, EndpointText(version, address, port));
    }
    // The reference stays good until the next call with the same Endpoint. Each side has one of
    // its own, so making the "to" text leaves the "from" text alone.
    return last.json;
  }

  // Writes the keys without braces, because the callers go on with more keys in the same object.
  static void Frame(std::string& out, const FramePattern& frame) {
    out += "\"group\": "sv;
    AppendJsonString(out, frame.groupName);
    out += ", \"frame\": "sv;
    AppendJsonString(out, frame.frameName);
    out += ", \"direction\": \""sv;
    out += DirectionName(frame.direction);
    out += "\""sv;
  }

  static void Segments(std::string& out, const SegmentSpans& spans) {
    bool first = true;
    for (const SegmentSpan& span : spans) {
      out += first ? "{\"segment\": " : ", {\"segment\": ";
      first = false;
      JsonNumber(out, static_cast<uint64_t>(span.segment));
      out += ", \"type\": \""sv;
      out += NameOfCode(kSegmentTypeNames, static_cast<uint16_t>(span.type));
      out += "\", \"offset\": "sv;
      JsonNumber(out, span.offset);
      out += ", \"length\": "sv;
      JsonNumber(out, span.length);
      out += "}"sv;
    }
  }

  void Text(std::span<const uint8_t> message, const MatchResult& result, const Origin& origin) {
    std::string& out = out_.buffer;
    out += "message " + std::to_string(count_) + " (";
    if (origin.packet) {
      const CapturedMessage& packet = *origin.packet;
      out += "packet " + std::to_string(packet.packet) + (packet.tcp ? ", TCP " : ", UDP ") +
             EndpointText(packet.ipVersion, packet.source, packet.sourcePort) + " -> " +
             EndpointText(packet.ipVersion, packet.destination, packet.destinationPort);
    } else {
      out += origin.kind;
    }
    out += ", " + std::to_string(message.size()) + (message.size() == 1 ? " byte): " : " bytes): ");
    // At most 64 bytes are shown, so the cast to int below cannot overflow: a message of 65 bytes
    // gives 64 and "...". The full length stands before them in brackets.
    const size_t shown = std::min(message.size(), kShownBytes);
    out += BytesToHexText(message.data(), static_cast<int>(shown));
    if (shown < message.size()) out += "..."sv;
    out += "\n"sv;
    for (const std::string& line : ResultLines(result)) out += "  " + EscapedText(line) + "\n";
  }

  bool json_;
  Output& out_;
  uint64_t count_ = 0;
  const std::vector<FramePattern>& patterns_;
  // Both lists have one entry for each pattern, empty until first needed. This one holds the
  // group, frame and direction keys, for frames of fixed and variable length alike.
  std::vector<std::string> frameJson_;
  // The whole text of a match, filled only for frames of fixed length; for the others the segments
  // may split differently each time.
  std::vector<std::string> matchJson_;
  Endpoint from_;
  Endpoint to_;
};

// A capture is read in order from its start, so a pipe serves as well as a
// file; "-" is the standard input.
bool CaptureSource(const std::string& path, std::string& error) {
  // The standard input is accepted without a look. For a path this test runs before anything is
  // printed, so a wrong name is a plain usage error and not a half-written result; a file that
  // fails later is handled by the reader.
  if (path == "-") return true;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = path + ": cannot be read";
    return false;
  }
  // Directories and devices are turned away here; stat follows links, so a link to a regular file
  // passes.
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
    error = path + ": not a regular file or a pipe";
    return false;
  }
  return true;
}

std::unique_ptr<CaptureReader> OpenCapture(const std::string& path, std::string& error) {
  if (path != "-") return CaptureReader::Open(path, error);
  // The stream gets a copy of the descriptor, so closing the stream closes the copy and leaves the
  // process's own standard input open.
  const int fd = ::dup(STDIN_FILENO);
  std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (!stream) {
    if (fd >= 0) ::close(fd);
    error = std::string("the standard input: before packet 1: ") + std::strerror(errno);
    return nullptr;
  }
  return CaptureReader::Open(stream, "the standard input", error);
}

// --- check

struct CheckOptions {
  std::string project;
  bool json = false;
};

// No braces, as in MatchPrinter::Frame: the same keys serve the finding itself and the object
// under "other".
void JsonFrameName(std::string& out, const FrameName& name) {
  out += "\"group\": ";
  AppendJsonString(out, name.groupName);
  out += ", \"frame\": ";
  AppendJsonString(out, name.frameName);
}

// One finding a line. The kind, the frame and the text are there for each finding; the keys
// between them depend on its kind.
std::string FindingsJson(const std::vector<Finding>& findings) {
  std::string out = "{\"findings\": [";
  bool first = true;
  for (const Finding& finding : findings) {
    out += first ? "\n  {" : ",\n  {";
    first = false;
    out += "\"kind\": \"";
    out += FindingKindName(finding.kind);
    out += "\", ";
    JsonFrameName(out, finding.frame);
    if (finding.other) {
      out += ", \"other\": {";
      JsonFrameName(out, *finding.other);
      out += "}";
    }
    // The bytes can go between the quotes without AppendJsonString, as HEX text has no character
    // that JSON would need escaped.
    if (finding.kind == FindingKind::Ambiguous) {
      out += ", \"message\": \"";
      out += BytesToHexText(finding.message.data(), static_cast<int>(finding.message.size()));
      out += "\"";
    }
    if (finding.kind == FindingKind::Overlap || finding.kind == FindingKind::MayOverlap) {
      out += ", \"firstByte\": ";
      JsonNumber(out, finding.firstByte);
      // The end of the overlap is optional; without it the key is left out, and a reader has to
      // allow for that.
      if (finding.lastByte) {
        out += ", \"lastByte\": ";
        JsonNumber(out, *finding.lastByte);
      }
    }
    if (finding.kind == FindingKind::NameTwice) {
      // The same list of places holds group numbers or slot numbers. A negative slot marks a name
      // that belongs to a group, and the key tells the reader which of the two it is.
      out += finding.frame.slot < 0 ? ", \"groups\": [" : ", \"slots\": [";
      for (size_t i = 0; i < finding.places.size(); ++i) {
        if (i) out += ", ";
        JsonNumber(out, static_cast<uint64_t>(finding.places[i]));
      }
      out += "]";
    }
    out += ", \"text\": ";
    AppendJsonString(out, finding.text);
    out += "}";
  }
  out += first ? "]}\n" : "\n]}\n";
  return out;
}

// --- dissector

struct DissectorOptions {
  std::string project;
  std::string output;
  std::vector<std::string> port;
  bool install = false;
};

// Wireshark's personal plugin folder: Lua files there load at every start.
std::string PluginFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME is treated like a missing one; otherwise the path would start at the root
  // folder.
  if (!home || !*home) throw UsageError("--install: HOME is not set");
  return std::string(home) + "/.local/lib/wireshark/plugins";
}

// Makes a folder and the ones above it, from the top down. For "/home/u/lib" it tries "/home",
// "/home/u" and then the whole path. The search starts at 1 to pass over the leading slash, and a
// folder that exists already is no error.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      throw WriteError(folder, std::strerror(errno));
    }
    // npos means that the whole path was just made. The return has to come before the loop's step,
    // where npos + 1 would wrap to 0 and start over.
    if (slash == std::string::npos) return;
  }
}

// Checks all it can before the first output: the given messages, the captures' paths, the use of
// the standard input, the project and the group. From Begin on, a failing capture is kept in
// error, so that the output is still completed.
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
  // Has one entry for each source, an empty one for a capture, so that the matching loop can use
  // one index for both lists.
  for (const MessageSource& source : options.sources) given.push_back(MessageOf(source));
  // The project may itself come from the standard input. It then counts as used, so a --pcap -
  // beside it is refused, as a second --pcap - is.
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
    // A misspelt group is reported here; left to the filter, it would look like a project in which
    // no frame fits.
    for (const Group& group : project.groups) found = found || TextOf(group.name) == *filter.group;
    if (!found) throw UsageError("--group: the project has no group '" + *filter.group + "'");
  }
  const FrameMatcher matcher(project, filter);
  Output output;
  // The printer refers to the matcher's own patterns, so the matcher is declared first and
  // outlives it.
  MatchPrinter printer(options.json, output, matcher.patterns());
  printer.Begin();
  bool allOne = true;
  std::string error;
  uint64_t packets = 0;
  uint64_t cut = 0;
  uint64_t fragments = 0;
  // Captures that gave no message: "every message fit one frame" would say nothing.
  std::vector<std::string> empty;
  static const char* const kKinds[] = {"hex", "text", "file", "pcap"};
  MatchResult result;
  // The first capture that fails ends the loop, and the sources after it are not looked at.
  // Results printed before it stay in the output.
  for (size_t i = 0; i < options.sources.size() && error.empty(); ++i) {
    const MessageSource& source = options.sources[i];
    const char* kind = kKinds[static_cast<int>(source.kind)];
    if (source.kind != MessageSource::Kind::Pcap) {
      matcher.Match(given[i], result);
      // The &= evaluates its right side even when allOne is already false; an && in its place
      // would stop printing after the first message that did not match.
      allOne &= printer.Message(given[i], result, {kind});
      continue;
    }
    std::unique_ptr<CaptureReader> reader = OpenCapture(source.value, error);
    if (!reader) break;
    CapturedMessage message;
    CaptureReader::Status status;
    uint64_t messages = 0;
    while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
      ++messages;
      matcher.Match(message.payload, result);
      allOne &= printer.Message(message.payload, result, {kind, &message});
    }
    if (status == CaptureReader::Status::Error) error = reader->error();
    // Applies only to a capture read to its end. One that broke off without a message is reported
    // through error instead.
    if (status == CaptureReader::Status::End && messages == 0) {
      empty.push_back((source.value == "-" ? std::string("the standard input") : source.value) +
                      ": " + reader->NoMessageText());
    }
    // Added up over all captures, and also after a read error, so the report tells what was left
    // out up to that point.
    packets += reader->packets();
    cut += reader->cutPackets();
    fragments += reader->fragments();
  }
  // The results are closed and flushed before the notes below go to stderr, so on a terminal the
  // notes come after them.
  printer.End(packets, cut, fragments, error);
  output.Finish();
  if (cut) {
    std::fprintf(stderr, "kora match: %llu packets were cut short by the capture and left out\n",
                 static_cast<unsigned long long>(cut));
  }
  if (fragments) {
    std::fprintf(stderr, "kora match: %llu IP fragments were left out, not reassembled\n",
                 static_cast<unsigned long long>(fragments));
  }
  for (const std::string& line : empty) {
    std::fprintf(stderr, "kora match: no message in the capture %s\n", line.c_str());
  }
  if (!error.empty()) {
    std::fprintf(stderr, "kora match: %s\n", error.c_str());
    // A capture that could not be read outweighs the verdict on the messages, since not all of
    // them were seen.
    return kExitUsage;
  }
  // An empty capture spoils the result even when the other messages each matched one frame.
  return allOne && empty.empty() ? kExitOk : kExitFailed;
}

// The exit code follows the findings in both forms of output: one finding of any kind is enough
// for kExitFailed.
int RunCheck(const CheckOptions& options) {
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  const std::vector<Finding> findings = CheckProject(project);
  if (options.json) {
    WriteOutput("", FindingsJson(findings));
  } else {
    std::string out;
    for (const Finding& finding : findings) out += EscapedText(finding.text) + "\n";
    // The text form says outright that nothing was found, where the JSON form has an empty list.
    if (findings.empty()) out = options.project + ": nothing found\n";
    WriteOutput("", out);
  }
  return findings.empty() ? kExitOk : kExitFailed;
}

int RunDissector(const DissectorOptions& options) {
  std::vector<DissectorPort> ports;
  // The ports are parsed before the project is loaded, so a mistyped --port is reported without
  // reading the project.
  for (const std::string& text : options.port) {
    DissectorPort port;
    if (!ParseDissectorPort(text, port)) {
      throw UsageError("--port must be udp:N or tcp:N with N in 1..65535, not '" + text + "'");
    }
    ports.push_back(port);
  }
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  const std::string lua = DissectorLua(project, FileNameOf(options.project), ports);
  // With --install the Lua text goes to the plugin folder, and to -o as well if that was given;
  // stdout stays empty unless it was asked for with "-". Without --install an empty output name
  // means stdout.
  if (options.install) {
    const std::string folder = PluginFolder();
    // The folder may not exist yet on an account that has no Lua plugins, so it is made before the
    // file is written.
    MakeFolders(folder);
    const std::string path = folder + "/kora.lua";
    if (FileOutcome written = ReplaceFile(path, lua); !written)
      throw WriteError(path, written.error);
    std::fprintf(stderr, "kora dissector: installed %s\n", path.c_str());
    if (!options.output.empty()) WriteOutput(options.output, lua);
    return kExitOk;
  }
  WriteOutput(options.output, lua);
  return kExitOk;
}

const CommandRegistration kMatch{
    {"match",
     "Lists the frames each message fits, with the split of its segments, or the closest frame "
     "and why it does not fit.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       auto o = std::make_shared<MatchOptions>();
       DeclareMatch(app, *o);
       // The order of the options is known only after parsing, so OrderSources is called when the
       // command runs and not while it is declared. The lambda refers to app, which must therefore
       // still exist at that time.
       return [o, &app] {
         OrderSources(app, *o);
         return RunMatch(*o);
       };
     },
     false,
     "For match: 0 every message matched exactly one frame, 1 a message matched none or "
     "several, or a capture gave no message."}};

const CommandRegistration kCheck{
    {"check",
     "Finds Receive frames of a group that take the same message, ARRAY destinations that "
     "overlap, and immediate responses not named or not there; one finding a line.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       auto o = std::make_shared<CheckOptions>();
       AddInput(app, o->project, "FILE", "The project (.kor or .json).");
       AddFlag(app, "--json", o->json, "Prints {\"findings\": [...]} instead of text.");
       return [o] { return RunCheck(*o); };
     },
     false, "For check: 0 nothing found, 1 findings."}};

const CommandRegistration kDissector{
    {"dissector",
     "Writes a Wireshark Lua dissector for the project's frames (protocol kora: kora.group, "
     "kora.frame, kora.direction).",
     ExitStyle::Plain, [](CLI::App& app) {
       auto o = std::make_shared<DissectorOptions>();
       AddInput(app, o->project, "FILE", "The project (.kor or .json).");
       AddValue(app, "-o,--output", o->output, "F.lua",
                "The file to write (default, or -: stdout).");
       AddRepeated(app, "--port", o->port, "udp:N|tcp:N",
                   "Also decodes this port as kora, without Decode As; may be repeated.");
       AddFlag(app, "--install", o->install,
               "Puts it in the personal Wireshark plugin folder as kora.lua.");
       return [o] { return RunDissector(*o); };
     }}};

}  // namespace

}  // namespace kora::cli
