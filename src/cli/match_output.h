// What kora match and kora watch print for each message: a text block or a
// JSON object, written to standard output in large writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "image/project_json.h"
#include "model/segment_codec.h"
#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"
#include "workbench/group_ports.h"
#include "workbench/match_json.h"
#include "workbench/message_text.h"

namespace kora::cli {

using namespace std::string_view_literals;

// --group-port and --answer-within, for the commands that watch traffic.
struct TrafficOptions {
  std::vector<std::string> groupPort;
  std::string answerWithin;
};
void DeclareTrafficOptions(CLI::App& app, TrafficOptions& options);
// --group-port alone.
void AddGroupPorts(CLI::App& app, TrafficOptions& options);
// The ports given, or else those of the side file beside the project.
std::vector<GroupPort> GroupPortsFor(const TrafficOptions& options, const std::string& projectPath,
                                     const Project& project);
// How long after a request its answer may come, in microseconds.
uint64_t AnswerWindowFor(const TrafficOptions& options, const Project& project);

// "kora match: TCP ...: the capture starts mid-stream" on stderr, up to a
// number of them, then how many more there were.
class StreamNotes {
 public:
  explicit StreamNotes(std::string command) : command_(std::move(command)) {}
  std::function<void(const std::string&)> sink();
  void Finish() const;

 private:
  std::string command_;
  uint64_t count_ = 0;
};
// The packets a capture held that were left out, and the captures that gave
// no message, on stderr.
void ReportLeftOut(const char* command, uint64_t cut, uint64_t fragments,
                   const std::vector<std::string>& empty = {});

// Bytes of a message shown in a text block.
constexpr size_t kShownBytes = 64;

// A message option that may be given again and again, one value each time.
CLI::Option* AddRepeated(CLI::App& app, const std::string& name, std::vector<std::string>& into,
                         const std::string& valueName, const std::string& help);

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

struct Origin {
  const char* kind;
  const CapturedMessage* packet = nullptr;
};

class MatchPrinter {
 public:
  // groups: the project's number of groups. lines: each JSON object on a
  // line of its own, with no list around them.
  MatchPrinter(bool json, Output& output, int groups, bool lines = false)
      : json_(json), lines_(lines), out_(output), writer_(groups) {}

  void Begin() {
    if (json_ && !lines_) out_.buffer += "{\"version\": 1, \"messages\": ["sv;
  }

  // Prints one message's result; true when it matched exactly one frame.
  // extra: more JSON keys for the object, or more lines for the text block.
  bool Message(std::span<const uint8_t> message, const MatchResult& result, const Origin& origin,
               std::string_view extra = {}) {
    ++count_;
    if (json_) {
      Json(message, result, origin, extra);
    } else {
      Text(message, result, origin);
      out_.buffer += extra;
    }
    out_.MaybeFlush();
    return result.matches.size() == 1;
  }

  void End(uint64_t packets, uint64_t cut, uint64_t fragments, const std::string& error) {
    if (!json_ || lines_) return;
    out_.buffer += count_ ? "\n]"sv : "]"sv;
    if (packets) out_.buffer += ", \"packets\": ", JsonNumber(out_.buffer, packets);
    if (cut) out_.buffer += ", \"cutPackets\": ", JsonNumber(out_.buffer, cut);
    if (fragments) out_.buffer += ", \"fragments\": ", JsonNumber(out_.buffer, fragments);
    if (!error.empty()) out_.buffer += ", \"error\": ", AppendJsonString(out_.buffer, error);
    out_.buffer += "}\n"sv;
  }

 private:
  void Json(std::span<const uint8_t> message, const MatchResult& result, const Origin& origin,
            std::string_view extra) {
    std::string& out = out_.buffer;
    if (lines_) {
      out += "{"sv;
    } else {
      out += count_ == 1 ? "\n  {" : ",\n  {";
    }
    writer_.Keys(out, message, result, origin.kind, origin.packet);
    out += extra;
    out += lines_ ? "}\n"sv : "}"sv;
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
    if (shown < message.size()) out += "..."sv;
    out += "\n"sv;
    if (std::optional<std::string> text = ReadableText(message.first(shown))) {
      out += "  text: " + *text + (shown < message.size() ? "...\n" : "\n");
    }
    for (const std::string& line : ResultLines(result, message)) {
      out += "  " + EscapedText(line) + "\n";
    }
  }

  bool json_;
  bool lines_;
  Output& out_;
  uint64_t count_ = 0;
  MatchJsonWriter writer_;
};

}  // namespace kora::cli
