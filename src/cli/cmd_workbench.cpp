// kora match, check and dissector: which frames captured messages fit, a
// lint of the project, and a Wireshark dissector for its frames.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "model/segment_codec.h"
#include "workbench/capture_reader.h"
#include "workbench/dissector_lua.h"
#include "workbench/frame_matcher.h"
#include "workbench/project_check.h"

namespace kora::cli {

namespace {

constexpr size_t kMessageFileLimit = 16 * 1024 * 1024;
// Bytes of a message shown in a text block; the JSON has none of them.
constexpr size_t kShownBytes = 64;

const char* const kMatchHelp =
    "Usage: kora match FILE.kor [--hex HEX]... [--text TEXT]... [--file F]... [--pcap F]...\n"
    "                  [--group NAME] [--direction send|receive] [--json]\n"
    "Lists the frames each message fits, with the split of its segments, or the\n"
    "closest frame and why it does not fit.\n"
    "  --hex HEX        a message as HEX pairs; blanks are allowed\n"
    "  --text TEXT      a message in the frame editor's ASCII notation: A[CR][LF]\n"
    "  --file F         a file of raw bytes, one message\n"
    "  --pcap F         a capture (pcap or pcapng): each UDP datagram's or TCP\n"
    "                   segment's payload is one message\n"
    "  --group NAME     only the frames of this group\n"
    "  --direction D    only Send or only Receive frames\n"
    "  --json           {\"messages\": [{\"matches\": [...]}]} instead of text\n"
    "Exit status: 0 every message matched exactly one frame, 1 a message matched\n"
    "none or several, 2 usage or input error.\n";

const char* const kCheckHelp =
    "Usage: kora check FILE.kor [--json]\n"
    "Finds Receive frames of a group that can take the same message, ARRAY\n"
    "destinations that overlap, immediate-response Send frames that no Receive\n"
    "frame names and named responses that do not exist; one finding a line.\n"
    "  --json           {\"findings\": [...]} instead of text\n"
    "Exit status: 0 nothing found, 1 findings, 2 usage or input error.\n";

const char* const kDissectorHelp =
    "Usage: kora dissector FILE.kor [-o F.lua] [--port udp:N|tcp:N]... [--install]\n"
    "Writes a Wireshark Lua dissector for the project's frames: protocol kora with\n"
    "the fields kora.group, kora.frame and kora.direction, offered under Decode As\n"
    "on udp.port and tcp.port.\n"
    "  -o F.lua         the file to write (default: the standard output)\n"
    "  --port P         also decode udp:N or tcp:N as kora without Decode As\n"
    "  --install        put it in the personal Wireshark plugin folder as kora.lua\n"
    "Exit status: 0 written, 1 not written, 2 usage or input error.\n";

bool IsHelp(const std::string& argument) {
  return argument == "--help" || argument == "-h";
}

// Walks the arguments of one command: options with a value take the next
// argument, or the text after "=".
class Arguments {
 public:
  explicit Arguments(const QStringList& list) {
    for (const QString& word : list) words_.push_back(ArgumentBytes(word));
  }
  bool Next(std::string& word) {
    if (at_ >= words_.size()) return false;
    word = words_[at_++];
    return true;
  }
  // True when word is the option; value is then its value.
  bool Option(const std::string& word, const char* name, std::string& value) {
    const std::string option = name;
    if (word == option) {
      if (at_ >= words_.size()) throw UsageError(option + " needs a value");
      value = words_[at_++];
      return true;
    }
    if (word.rfind(option + "=", 0) == 0) {
      value = word.substr(option.size() + 1);
      return true;
    }
    return false;
  }

 private:
  std::vector<std::string> words_;
  size_t at_ = 0;
};

void Positional(const std::string& word, std::string& project) {
  if (!word.empty() && word[0] == '-' && word != "-") throw UsageError("unknown option " + word);
  if (!project.empty()) throw UsageError("unexpected argument '" + word + "'");
  project = word;
}

// --- JSON

void JsonString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Names are single bytes; above 0x7F they stand for Latin-1 letters.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void JsonNumber(std::string& out, uint64_t value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

const char* TypeWord(SegmentType type) {
  return type == SegmentType::Const ? "CONST" : type == SegmentType::Array ? "ARRAY" : "SKIP";
}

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
  std::string buffer;
  void Flush() {
    if (buffer.empty()) return;
    if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) Failed();
    buffer.clear();
  }
  void MaybeFlush() {
    if (buffer.size() >= 1 << 20) Flush();
  }
  void Finish() {
    Flush();
    if (std::fflush(stdout) != 0) Failed();
  }

 private:
  [[noreturn]] static void Failed() { throw WriteError("the standard output", "the write failed"); }
};

// --- match

struct MessageSource {
  enum class Kind { Hex, Text, File, Pcap } kind;
  std::string value;
};

struct MatchOptions {
  bool help = false;
  std::string project;
  std::vector<MessageSource> sources;
  MatchFilter filter;
  bool json = false;
};

MatchOptions ParseMatch(const QStringList& list) {
  MatchOptions options;
  Arguments arguments(list);
  std::string word;
  std::string value;
  while (arguments.Next(word)) {
    if (IsHelp(word)) {
      options.help = true;
    } else if (word == "--json") {
      options.json = true;
    } else if (arguments.Option(word, "--hex", value)) {
      options.sources.push_back({MessageSource::Kind::Hex, value});
    } else if (arguments.Option(word, "--text", value)) {
      options.sources.push_back({MessageSource::Kind::Text, value});
    } else if (arguments.Option(word, "--file", value)) {
      options.sources.push_back({MessageSource::Kind::File, value});
    } else if (arguments.Option(word, "--pcap", value)) {
      options.sources.push_back({MessageSource::Kind::Pcap, value});
    } else if (arguments.Option(word, "--group", value)) {
      options.filter.group = value;
    } else if (arguments.Option(word, "--direction", value)) {
      if (value == "send" || value == "Send") {
        options.filter.direction = FrameDirection::Send;
      } else if (value == "receive" || value == "Receive") {
        options.filter.direction = FrameDirection::Receive;
      } else {
        throw UsageError("--direction must be send|receive, not '" + value + "'");
      }
    } else {
      Positional(word, options.project);
    }
  }
  if (options.help) return options;
  if (options.project.empty()) throw UsageError("missing project file FILE.kor");
  if (options.sources.empty()) throw UsageError("no message: give --hex, --text, --file or --pcap");
  return options;
}

std::vector<uint8_t> MessageOf(const MessageSource& source) {
  std::vector<uint8_t> bytes;
  switch (source.kind) {
    case MessageSource::Kind::Hex: {
      std::string digits;
      for (char c : source.value) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') digits += c;
      }
      if (HexTextToBytes(digits, bytes) <= 0) {
        throw UsageError("--hex '" + source.value + "' is not HEX pairs");
      }
      break;
    }
    case MessageSource::Kind::Text:
      if (AsciiTextToBytes(source.value, bytes) <= 0) {
        throw UsageError("--text '" + source.value +
                         "' is no message in the ASCII notation (such as A[CR][LF])");
      }
      break;
    case MessageSource::Kind::File: {
      if (FileOutcome read = ReadRegularFile(source.value, kMessageFileLimit, bytes); !read) {
        throw UsageError("--file " + source.value + ": " + read.error);
      }
      if (bytes.empty()) throw UsageError("--file " + source.value + ": the file is empty");
      break;
    }
    case MessageSource::Kind::Pcap:
      break;
  }
  return bytes;
}

struct Origin {
  const char* kind;
  const CapturedMessage* packet = nullptr;
};

class MatchPrinter {
 public:
  MatchPrinter(bool json, Output& output, const std::vector<FramePattern>& patterns)
      : json_(json), out_(output), patterns_(patterns), frameJson_(patterns.size()) {}

  void Begin() {
    if (json_) out_.buffer += "{\"messages\": [";
  }

  // Prints one message's result; true when it matched exactly one frame.
  bool Message(std::span<const uint8_t> message, const MatchResult& result, const Origin& origin) {
    ++count_;
    if (json_) {
      Json(message, result, origin);
    } else {
      Text(message, result, origin);
    }
    out_.MaybeFlush();
    return result.matches.size() == 1;
  }

  void End(uint64_t cut, uint64_t fragments, const std::string& error) {
    if (!json_) return;
    out_.buffer += "]";
    if (cut) out_.buffer += ", \"cutPackets\": ", JsonNumber(out_.buffer, cut);
    if (fragments) out_.buffer += ", \"fragments\": ", JsonNumber(out_.buffer, fragments);
    if (!error.empty()) out_.buffer += ", \"error\": ", JsonString(out_.buffer, error);
    out_.buffer += "}\n";
  }

 private:
  void Json(std::span<const uint8_t> message, const MatchResult& result, const Origin& origin) {
    std::string& out = out_.buffer;
    out += count_ == 1 ? "\n  {" : ",\n  {";
    out += "\"source\": \"";
    out += origin.kind;
    out += "\", ";
    if (origin.packet) {
      const CapturedMessage& packet = *origin.packet;
      out += "\"packet\": ";
      JsonNumber(out, packet.packet);
      out += packet.tcp ? ", \"transport\": \"tcp\", \"from\": "
                        : ", \"transport\": \"udp\", \"from\": ";
      out += EndpointJson(from_, packet.ipVersion, packet.source, packet.sourcePort);
      out += ", \"to\": ";
      out += EndpointJson(to_, packet.ipVersion, packet.destination, packet.destinationPort);
      out += ", ";
    }
    out += "\"length\": ";
    JsonNumber(out, message.size());
    out += ", \"matches\": [";
    bool first = true;
    for (const FrameMatch& match : result.matches) {
      out += first ? "{" : ", {";
      first = false;
      out += FrameJson(*match.frame);
      out += ", \"segments\": [";
      Segments(out, match.segments);
      out += "]";
      if (match.area) {
        out += ", \"area\": {\"text\": ";
        JsonString(out, match.frame->area);
        if (match.frame->areaStart) {
          out += ", \"start\": ";
          JsonNumber(out, *match.frame->areaStart);
        }
        out += ", \"arrayBytes\": ";
        JsonNumber(out, match.arrayBytes);
        out += "}";
      }
      if (match.frame->asciiConversion) {
        out += ", \"note\": ";
        JsonString(out, kAsciiConversionNote);
      }
      out += "}";
    }
    out += "]";
    if (result.closest) {
      const FrameMiss& miss = *result.closest;
      out += ", \"closest\": {";
      Frame(out, *miss.frame);
      out += ", \"segment\": ";
      JsonNumber(out, static_cast<uint64_t>(miss.segment));
      out += ", \"reason\": \"";
      out += ReasonWord(miss.reason);
      out += "\", \"offset\": ";
      JsonNumber(out, miss.offset);
      out += ", \"segments\": [";
      Segments(out, miss.segments);
      out += "], \"text\": ";
      JsonString(out, MissText(miss));
      out += "}";
    }
    out += "}";
  }

  // The group, frame and direction keys of a frame, made once.
  const std::string& FrameJson(const FramePattern& frame) {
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
    if (last.json.empty() || last.version != version || last.port != port ||
        last.address != address) {
      last.version = version;
      last.address = address;
      last.port = port;
      last.json.clear();
      JsonString(last.json, EndpointText(version, address, port));
    }
    return last.json;
  }

  static void Frame(std::string& out, const FramePattern& frame) {
    out += "\"group\": ";
    JsonString(out, frame.groupName);
    out += ", \"frame\": ";
    JsonString(out, frame.frameName);
    out += ", \"direction\": \"";
    out += DirectionName(frame.direction);
    out += "\"";
  }

  static void Segments(std::string& out, const SegmentSpans& spans) {
    bool first = true;
    for (const SegmentSpan& span : spans) {
      out += first ? "{\"segment\": " : ", {\"segment\": ";
      first = false;
      JsonNumber(out, static_cast<uint64_t>(span.segment));
      out += ", \"type\": \"";
      out += TypeWord(span.type);
      out += "\", \"offset\": ";
      JsonNumber(out, span.offset);
      out += ", \"length\": ";
      JsonNumber(out, span.length);
      out += "}";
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
    const size_t shown = std::min(message.size(), kShownBytes);
    out += BytesToHexText(message.data(), static_cast<int>(shown));
    if (shown < message.size()) out += "...";
    out += "\n";
    for (const std::string& line : ResultLines(result)) out += "  " + line + "\n";
  }

  bool json_;
  Output& out_;
  uint64_t count_ = 0;
  const std::vector<FramePattern>& patterns_;
  std::vector<std::string> frameJson_;
  Endpoint from_;
  Endpoint to_;
};

bool RegularFile(const std::string& path, std::string& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = path + ": cannot be read";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  return true;
}

// --- check

struct CheckOptions {
  bool help = false;
  std::string project;
  bool json = false;
};

CheckOptions ParseCheck(const QStringList& list) {
  CheckOptions options;
  Arguments arguments(list);
  std::string word;
  while (arguments.Next(word)) {
    if (IsHelp(word)) {
      options.help = true;
    } else if (word == "--json") {
      options.json = true;
    } else {
      Positional(word, options.project);
    }
  }
  if (!options.help && options.project.empty()) throw UsageError("missing project file FILE.kor");
  return options;
}

void JsonFrameName(std::string& out, const FrameName& name) {
  out += "\"group\": ";
  JsonString(out, name.groupName);
  out += ", \"frame\": ";
  JsonString(out, name.frameName);
}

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
    if (finding.kind == FindingKind::Ambiguous) {
      out += ", \"message\": \"";
      out += BytesToHexText(finding.message.data(), static_cast<int>(finding.message.size()));
      out += "\"";
    }
    if (finding.kind == FindingKind::Overlap || finding.kind == FindingKind::MayOverlap) {
      out += ", \"firstByte\": ";
      JsonNumber(out, finding.firstByte);
      if (finding.lastByte) {
        out += ", \"lastByte\": ";
        JsonNumber(out, *finding.lastByte);
      }
    }
    out += ", \"text\": ";
    JsonString(out, finding.text);
    out += "}";
  }
  out += first ? "]}\n" : "\n]}\n";
  return out;
}

// --- dissector

struct DissectorOptions {
  bool help = false;
  std::string project;
  std::string output;
  std::vector<DissectorPort> ports;
  bool install = false;
};

DissectorOptions ParseDissector(const QStringList& list) {
  DissectorOptions options;
  Arguments arguments(list);
  std::string word;
  std::string value;
  while (arguments.Next(word)) {
    if (IsHelp(word)) {
      options.help = true;
    } else if (word == "--install") {
      options.install = true;
    } else if (arguments.Option(word, "-o", value) || arguments.Option(word, "--output", value)) {
      if (value.empty()) throw UsageError("-o needs a file name");
      options.output = value;
    } else if (arguments.Option(word, "--port", value)) {
      DissectorPort port;
      if (!ParseDissectorPort(value, port)) {
        throw UsageError("--port must be udp:N or tcp:N with N in 1..65535, not '" + value + "'");
      }
      options.ports.push_back(port);
    } else {
      Positional(word, options.project);
    }
  }
  if (!options.help && options.project.empty()) throw UsageError("missing project file FILE.kor");
  return options;
}

// Wireshark's personal plugin folder: Lua files there load at every start.
std::string PluginFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw UsageError("--install: HOME is not set");
  return std::string(home) + "/.local/lib/wireshark/plugins";
}

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      throw WriteError(folder, std::strerror(errno));
    }
    if (slash == std::string::npos) return;
  }
}

}  // namespace

int RunMatch(const QStringList& list) {
  const MatchOptions options = ParseMatch(list);
  if (options.help) {
    WriteOutput("", kMatchHelp);
    return kExitOk;
  }
  // Every message that is given whole is read before anything is printed.
  std::vector<std::vector<uint8_t>> given;
  for (const MessageSource& source : options.sources) given.push_back(MessageOf(source));
  for (const MessageSource& source : options.sources) {
    std::string error;
    if (source.kind == MessageSource::Kind::Pcap && !RegularFile(source.value, error)) {
      throw UsageError("--pcap " + error);
    }
  }
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  if (options.filter.group) {
    bool found = false;
    for (const Group& group : project.groups)
      found = found || TextOf(group.name) == *options.filter.group;
    if (!found)
      throw UsageError("--group: the project has no group '" + *options.filter.group + "'");
  }
  const FrameMatcher matcher(project, options.filter);
  Output output;
  MatchPrinter printer(options.json, output, matcher.patterns());
  printer.Begin();
  bool allOne = true;
  std::string error;
  uint64_t cut = 0;
  uint64_t fragments = 0;
  static const char* const kKinds[] = {"hex", "text", "file", "pcap"};
  MatchResult result;
  for (size_t i = 0; i < options.sources.size() && error.empty(); ++i) {
    const MessageSource& source = options.sources[i];
    const char* kind = kKinds[static_cast<int>(source.kind)];
    if (source.kind != MessageSource::Kind::Pcap) {
      matcher.Match(given[i], result);
      allOne &= printer.Message(given[i], result, {kind});
      continue;
    }
    std::unique_ptr<CaptureReader> reader = CaptureReader::Open(source.value, error);
    if (!reader) break;
    CapturedMessage message;
    CaptureReader::Status status;
    while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
      matcher.Match(message.payload, result);
      allOne &= printer.Message(message.payload, result, {kind, &message});
    }
    if (status == CaptureReader::Status::Error) error = reader->error();
    cut += reader->cutPackets();
    fragments += reader->fragments();
  }
  printer.End(cut, fragments, error);
  output.Finish();
  if (cut) {
    std::fprintf(stderr, "kora match: %llu packets were cut short by the capture and left out\n",
                 static_cast<unsigned long long>(cut));
  }
  if (fragments) {
    std::fprintf(stderr, "kora match: %llu IP fragments were left out, not reassembled\n",
                 static_cast<unsigned long long>(fragments));
  }
  if (!error.empty()) {
    std::fprintf(stderr, "kora match: %s\n", error.c_str());
    return kExitUsage;
  }
  return allOne ? kExitOk : kExitFailed;
}

int RunCheck(const QStringList& list) {
  const CheckOptions options = ParseCheck(list);
  if (options.help) {
    WriteOutput("", kCheckHelp);
    return kExitOk;
  }
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  const std::vector<Finding> findings = CheckProject(project);
  if (options.json) {
    WriteOutput("", FindingsJson(findings));
  } else {
    std::string out;
    for (const Finding& finding : findings) out += finding.text + "\n";
    if (findings.empty()) out = options.project + ": nothing found\n";
    WriteOutput("", out);
  }
  return findings.empty() ? kExitOk : kExitFailed;
}

int RunDissector(const QStringList& list) {
  const DissectorOptions options = ParseDissector(list);
  if (options.help) {
    WriteOutput("", kDissectorHelp);
    return kExitOk;
  }
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  const std::string lua = DissectorLua(project, FileNameOf(options.project), options.ports);
  if (options.install) {
    const std::string folder = PluginFolder();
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

}  // namespace kora::cli
