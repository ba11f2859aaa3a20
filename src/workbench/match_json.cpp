/*
 * Turns one message and its match result into the keys of a JSON object, appended piece by piece
 * to the caller's string. Keys writes the packet and byte fields, then one entry for each match
 * and one for the closest miss, with Segments and FrameKeys writing the parts both share. Text
 * that recurs is built once and kept: frame and fixed-match text in two vectors indexed by Key,
 * endpoint text in one slot for each side. An empty string in these stores means "not made yet".
 */
#include "workbench/match_json.h"

#include <charconv>

#include "image/project_json.h"
#include "model/segment_codec.h"
#include "workbench/message_text.h"

namespace kora {

using namespace std::string_view_literals;

// A value outside the enum gives an empty word, since the switch has no default.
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

namespace {

// The index into both frameJson_ and matchJson_. It stays in range only if the frame comes from a
// project with no more groups than the constructor was told.
size_t Key(const FramePattern& frame) {
  return static_cast<size_t>(frame.group * kFrameSlots + frame.slot);
}

void AppendHex(std::string& out, std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t at = out.size();
  // Grown once to the final size and then filled through a pointer, two digits for each byte: 0x4F
  // becomes "4F".
  out.resize(at + 2 * bytes.size());
  char* to = out.data() + at;
  for (uint8_t b : bytes) {
    *to++ = kDigits[b >> 4];
    *to++ = kDigits[b & 15];
  }
}

// Starts without a comma and ends without a brace, so a caller can put it first in an object and
// append more keys.
void FrameKeys(std::string& out, const FramePattern& frame) {
  out += "\"group\": "sv;
  AppendJsonString(out, frame.groupName);
  out += ", \"frame\": "sv;
  AppendJsonString(out, frame.frameName);
  out += ", \"direction\": \""sv;
  out += DirectionName(frame.direction);
  out += "\""sv;
}

// Writes the array's elements only; the callers write the square brackets around them.
void Segments(std::string& out, const SegmentSpans& spans) {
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

}  // namespace

MatchJsonWriter::MatchJsonWriter(int groups)
    : frameJson_(static_cast<size_t>(groups) * kFrameSlots),
      matchJson_(static_cast<size_t>(groups) * kFrameSlots) {}

void MatchJsonWriter::Keys(std::string& out, std::span<const uint8_t> message,
                           const MatchResult& result, std::string_view source,
                           const CapturedMessage* packet) {
  // Written without escaping, so source must hold nothing that JSON would need escaped.
  out += "\"source\": \""sv;
  out += source;
  out += "\", "sv;
  if (packet) {
    out += "\"packet\": "sv;
    JsonNumber(out, packet->packet);
    out += packet->tcp ? ", \"transport\": \"tcp\", \"from\": "
                       : ", \"transport\": \"udp\", \"from\": ";
    out += EndpointJson(from_, packet->ipVersion, packet->source, packet->sourcePort);
    out += ", \"to\": "sv;
    out += EndpointJson(to_, packet->ipVersion, packet->destination, packet->destinationPort);
    out += ", "sv;
  }
  out += "\"length\": "sv;
  JsonNumber(out, message.size());
  out += ", \"bytes\": \""sv;
  AppendHex(out, message);
  out += "\""sv;
  // Bytes that do not read as text leave the "text" key out altogether.
  if (std::optional<std::string> text = ReadableText(message)) {
    out += ", \"text\": "sv;
    AppendJsonString(out, *text);
  }
  out += ", \"matches\": ["sv;
  bool first = true;
  for (const FrameMatch& match : result.matches) {
    out += first ? "{" : ", {";
    first = false;
    // A frame of fixed length splits every message it takes alike.
    if (match.frame->variable) {
      // The lengths of a variable frame change with the message, so its text is written straight
      // to out and not kept.
      MatchJson(out, match);
    } else {
      std::string& json = matchJson_[Key(*match.frame)];
      // Fills an element of matchJson_ while FrameJson may fill one of frameJson_. Neither vector
      // is resized after construction, so both references stay valid.
      if (json.empty()) MatchJson(json, match);
      out += json;
    }
    out += "}"sv;
  }
  out += "]"sv;
  if (result.closest) {
    const FrameMiss& miss = *result.closest;
    out += ", \"closest\": {"sv;
    FrameKeys(out, *miss.frame);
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
    // The outline depends on the message's bytes, so it is made anew each time, and its key is
    // left out when there is none.
    if (const std::string outline = FrameMissText(*miss.frame, message); !outline.empty()) {
      out += ", \"frameText\": "sv;
      AppendJsonString(out, outline);
    }
    out += "}"sv;
  }
}

void MatchJsonWriter::MatchJson(std::string& out, const FrameMatch& match) {
  out += FrameJson(*match.frame);
  out += ", \"segments\": ["sv;
  Segments(out, match.segments);
  out += "]"sv;
  if (match.area) {
    out += ", \"area\": {\"text\": "sv;
    AppendJsonString(out, match.frame->area);
    // An area whose text gave no start address still has its text and byte count written, without
    // "start".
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

const std::string& MatchJsonWriter::FrameJson(const FramePattern& frame) {
  std::string& json = frameJson_[Key(frame)];
  if (json.empty()) FrameKeys(json, frame);
  return json;
}

const std::string& MatchJsonWriter::EndpointJson(Endpoint& last, int version,
                                                 const std::array<uint8_t, 16>& address,
                                                 uint16_t port) {
  // The empty test covers the first call, when the slot's default values could equal the arguments
  // although no text was made. The reference returned holds its text until the next call with the
  // same slot and another endpoint.
  if (last.json.empty() || last.version != version || last.port != port ||
      last.address != address) {
    last.version = version;
    last.address = address;
    last.port = port;
    last.json.clear();
    AppendJsonString(last.json, EndpointText(version, address, port));
  }
  return last.json;
}

}  // namespace kora
