/*
 * Plays the module's side of an exchange: it matches an incoming message against the Receive
 * frames, stores its ARRAY bytes in a paged byte memory and builds the Send frame named as
 * immediate response from that memory. The constructor settles which Send frame answers which
 * Receive frame, in tables that Take and UsedAreas index by Receive pattern. Take stores before it
 * builds the answer, so an answer can carry bytes that have just arrived. What happened is
 * reported as events, which EventText and EventJson print, and the memory can be loaded from and
 * written to JSON.
 */
#include "workbench/module_emulator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>

#include "image/project_json.h"
#include "model/segment_codec.h"
#include "workbench/message_text.h"

namespace kora {

namespace {

const char* const kAsciiAnswerNote =
    "ASCII Conversion is set in this group: the answer was sent as it stands";

std::string Hex(std::span<const uint8_t> bytes) {
  return BytesToHexText(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

// --- memory

void EmulatorMemory::Write(uint64_t start, std::span<const uint8_t> bytes) {
  // Each turn handles the part that falls in one page. Ten bytes starting four before a page's end
  // are written as four at the end of that page and six at offset 0 of the next.
  for (size_t i = 0; i < bytes.size();) {
    const uint64_t address = start + i;
    Page& page = pages_[address / kPageBytes];
    const size_t at = address % kPageBytes;
    const size_t count = std::min<size_t>(kPageBytes - at, bytes.size() - i);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), count, page.bytes.begin() + at);
    // The flags tell a written 00 from a byte nobody wrote; Runs lists only flagged bytes.
    std::fill_n(page.written.begin() + at, count, true);
    i += count;
  }
}

void EmulatorMemory::Read(uint64_t start, std::span<uint8_t> into) const {
  for (size_t i = 0; i < into.size();) {
    const uint64_t address = start + i;
    const size_t at = address % kPageBytes;
    const size_t count = std::min<size_t>(kPageBytes - at, into.size() - i);
    // Looked up with find so that reading creates no page. Addresses in a page that was never
    // written read as 00.
    const auto page = pages_.find(address / kPageBytes);
    if (page == pages_.end()) {
      std::fill_n(into.begin() + static_cast<std::ptrdiff_t>(i), count, uint8_t{0});
    } else {
      std::copy_n(page->second.bytes.begin() + at, count,
                  into.begin() + static_cast<std::ptrdiff_t>(i));
    }
    i += count;
  }
}

std::vector<uint8_t> EmulatorMemory::Read(uint64_t start, size_t count) const {
  std::vector<uint8_t> bytes(count);
  Read(start, bytes);
  return bytes;
}

// Joins neighbouring written bytes into runs: bytes written at 100, 101 and 103 give a run of two
// at 100 and a run of one at 103. A run goes on across a page border, as addresses are compared
// and not pages. The joining needs pages_ to come in ascending order of number.
std::vector<EmulatorMemory::Run> EmulatorMemory::Runs() const {
  std::vector<Run> runs;
  uint64_t next = 0;  // the address after the last run's end
  for (const auto& [number, page] : pages_) {
    for (size_t at = 0; at < kPageBytes; ++at) {
      if (!page.written[at]) continue;
      const uint64_t address = number * kPageBytes + at;
      // The test for no runs matters when address 0 was written: next also starts at 0, and back()
      // would otherwise be called on an empty vector.
      if (runs.empty() || address != next) runs.push_back({address, {}});
      runs.back().bytes.push_back(page.bytes[at]);
      next = address + 1;
    }
  }
  return runs;
}

std::string AreaText(uint64_t start) {
  return "%MB" + std::to_string(start);
}

// Either the whole text is taken or nothing: the areas gather in a memory of their own, and the
// caller's is touched only after the last one has parsed. On failure error names the key at fault,
// or the offset for broken JSON.
bool LoadMemoryJson(const std::string& text, EmulatorMemory& memory, std::string& error) {
  QJsonParseError parse;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &parse);
  if (parse.error != QJsonParseError::NoError) {
    error = "not JSON: " + parse.errorString().toStdString() + " at offset " +
            std::to_string(parse.offset);
    return false;
  }
  if (!document.isObject()) {
    error = "not a JSON object of areas and HEX bytes, such as {\"%MB100\": \"0102\"}";
    return false;
  }
  EmulatorMemory loaded;
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string key = it.key().toStdString();
    const std::optional<uint64_t> start = AreaStart(key);
    if (!start) {
      error = key + ": not an area such as %MB100";
      return false;
    }
    if (!it.value().isString()) {
      error = key + ": the bytes must be a string of HEX pairs";
      return false;
    }
    std::string why;
    // The same parser as for pasted messages, so blanks and colons between pairs are accepted,
    // while a string without HEX digits is refused.
    const std::optional<std::vector<uint8_t>> bytes =
        ParseMessageText(it.value().toString().toStdString(), MessageNotation::Hex, why);
    if (!bytes) {
      error = key + ": " + why;
      return false;
    }
    // Where two areas of the text overlap, the one written later wins.
    loaded.Write(*start, *bytes);
  }
  // Added to what memory already holds: bytes outside these runs keep their values.
  for (const EmulatorMemory::Run& run : loaded.Runs()) memory.Write(run.start, run.bytes);
  return true;
}

// Writes the form LoadMemoryJson reads, one key for each run, so a memory saved and loaded again
// has the same written bytes. A memory with nothing written gives "{}".
std::string MemoryJson(const EmulatorMemory& memory) {
  std::string out = "{";
  bool first = true;
  for (const EmulatorMemory::Run& run : memory.Runs()) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    AppendJsonString(out, AreaText(run.start));
    out += ": \"" + Hex(run.bytes) + "\"";
  }
  // first is still true when there was no run, and the closing brace then follows the opening one
  // directly.
  out += first ? "}\n" : "\n}\n";
  return out;
}

// --- events

const char* EventName(EmulatorEventKind kind) {
  switch (kind) {
    case EmulatorEventKind::Listening:
      return "listening";
    case EmulatorEventKind::Received:
      return "received";
    case EmulatorEventKind::Answered:
      return "answered";
    case EmulatorEventKind::Dropped:
      return "dropped";
    case EmulatorEventKind::Unmatched:
      return "unmatched";
    case EmulatorEventKind::PassedOver:
      return "passed-over";
    case EmulatorEventKind::Unfinished:
      return "unfinished";
    case EmulatorEventKind::Sent:
      return "sent";
    case EmulatorEventKind::Connected:
      return "connected";
    case EmulatorEventKind::Disconnected:
      return "disconnected";
    case EmulatorEventKind::Failed:
      return "failed";
  }
  return "";
}

namespace {

std::string FrameName(const FramePattern& frame) {
  return frame.groupName + " / " + frame.frameName;
}

std::string SeveralText(const std::vector<const FramePattern*>& frames) {
  std::string text;
  for (const FramePattern* frame : frames) text += (text.empty() ? "" : ", ") + FrameName(*frame);
  return text;
}

}  // namespace

std::string EventText(const EmulatorEvent& event) {
  std::string line = EventName(event.kind);
  // For this kind peer holds the address listened on, not a partner's, and nothing else of the
  // event is printed.
  if (event.kind == EmulatorEventKind::Listening) {
    return line + " on " + event.transport + " " + event.peer + ":" + std::to_string(event.port);
  }
  if (!event.peer.empty()) line += " " + event.peer;
  if (event.frame) line += " " + FrameName(*event.frame);
  // A negative micros means the event carries no time; 0 is a time and is printed.
  if (event.micros >= 0) line += " in " + std::to_string(event.micros) + " us";
  if (!event.bytes.empty()) line += ": " + Hex(event.bytes);
  for (const EmulatorMemory::Run& run : event.stored) {
    line += "; stored " + AreaText(run.start) + " " + Hex(run.bytes);
  }
  if (!event.reason.empty()) line += "; " + event.reason;
  for (const std::string& note : event.notes) line += "; " + note;
  return line;
}

// One event as an object on a single line. Optional keys are left out when their field is empty,
// so a reader must test for them; "version" and "event" are always there.
std::string EventJson(const EmulatorEvent& event) {
  std::string out = "{\"version\": 1, \"event\": \"";
  out += EventName(event.kind);
  out += "\"";
  if (!event.transport.empty()) {
    out += ", \"transport\": ";
    AppendJsonString(out, event.transport);
  }
  if (event.kind == EmulatorEventKind::Listening) {
    out += ", \"address\": ";
    AppendJsonString(out, event.peer);
    out += ", \"port\": ";
    JsonNumber(out, event.port);
    return out + "}";
  }
  if (!event.peer.empty()) {
    out += ", \"peer\": ";
    AppendJsonString(out, event.peer);
  }
  if (event.frame) {
    out += ", \"group\": ";
    AppendJsonString(out, event.frame->groupName);
    out += ", \"frame\": ";
    AppendJsonString(out, event.frame->frameName);
  }
  // These three kinds concern a connection and not a message. The others write "bytes" even when
  // empty, so an empty message that matched nothing shows as "bytes": "".
  const bool bytes = event.kind != EmulatorEventKind::Connected &&
                     event.kind != EmulatorEventKind::Disconnected &&
                     event.kind != EmulatorEventKind::Failed;
  if (bytes) out += ", \"bytes\": \"" + Hex(event.bytes) + "\"";
  // Written for every received message, as an empty array when nothing was stored, so a reader can
  // tell that from an event that never stores.
  if (event.kind == EmulatorEventKind::Received) {
    out += ", \"stored\": [";
    for (size_t i = 0; i < event.stored.size(); ++i) {
      out += i ? ", {\"area\": " : "{\"area\": ";
      AppendJsonString(out, AreaText(event.stored[i].start));
      out += ", \"bytes\": \"" + Hex(event.stored[i].bytes) + "\"}";
    }
    out += "]";
  }
  if (event.micros >= 0) {
    out += ", \"micros\": ";
    JsonNumber(out, static_cast<uint64_t>(event.micros));
  }
  if (!event.several.empty()) {
    out += ", \"frames\": [";
    for (size_t i = 0; i < event.several.size(); ++i) {
      out += i ? ", {\"group\": " : "{\"group\": ";
      AppendJsonString(out, event.several[i]->groupName);
      out += ", \"frame\": ";
      AppendJsonString(out, event.several[i]->frameName);
      out += "}";
    }
    out += "]";
  }
  if (event.closest) {
    out += ", \"closest\": {\"group\": ";
    AppendJsonString(out, event.closest->frame->groupName);
    out += ", \"frame\": ";
    AppendJsonString(out, event.closest->frame->frameName);
    out += ", \"segment\": ";
    JsonNumber(out, static_cast<uint64_t>(event.closest->segment));
    out += ", \"offset\": ";
    JsonNumber(out, event.closest->offset);
    out += "}";
  }
  if (!event.reason.empty()) {
    out += ", \"reason\": ";
    AppendJsonString(out, event.reason);
  }
  if (!event.notes.empty()) {
    out += ", \"notes\": [";
    for (size_t i = 0; i < event.notes.size(); ++i) {
      if (i) out += ", ";
      AppendJsonString(out, event.notes[i]);
    }
    out += "]";
  }
  return out + "}";
}

// --- the module

ModuleEmulator::ModuleEmulator(const Project& project, const std::optional<std::string>& group,
                               std::vector<GroupPort> ports)
    : routes_(project, MatchFilter{group, FrameDirection::Receive}, ports),
      routed_(!ports.empty()),
      indexOfSlot_(project.groups.size() * kFrameSlots, -1) {
  // The Send patterns of the whole project are kept, whatever group the Receive side is limited
  // to. Events point into sendPatterns_, so it must not change once the constructor is done.
  for (FramePattern& pattern : CompilePatterns(project)) {
    if (pattern.direction == FrameDirection::Send) sendPatterns_.push_back(std::move(pattern));
  }
  // The order of this list is the index shared by indexOfSlot_, responses_ and responseNotes_.
  // Slots without a listed Receive frame keep -1.
  const std::vector<FramePattern>& receives = routes_.all().patterns();
  for (size_t i = 0; i < receives.size(); ++i) {
    indexOfSlot_[static_cast<size_t>(receives[i].group * kFrameSlots + receives[i].slot)] =
        static_cast<int>(i);
  }
  // Each turn must append exactly one entry to responses_ and one to responseNotes_, also for a
  // frame without a response, or the later entries would belong to the wrong frames.
  for (const FramePattern& receive : receives) {
    const Frame& frame = *project.groups[static_cast<size_t>(receive.group)]
                              .frames[static_cast<size_t>(receive.slot)];
    const std::string name = TextOf(frame.immediateResponse);
    int response = -1;
    std::string note;
    if (!name.empty()) {
      // The frame the module answers with; when it is a Receive frame, none.
      const Group& group = project.groups[static_cast<size_t>(receive.group)];
      const Frame* target = ImmediateResponseFrame(&group, name);
      for (size_t i = 0; i < sendPatterns_.size(); ++i) {
        const FramePattern& send = sendPatterns_[i];
        // Frames are compared by address, so target must point into this same project's group. A
        // null target, or one that is a Receive frame, equals no Send frame and leaves response at
        // -1.
        if (send.group == receive.group &&
            &*group.frames[static_cast<size_t>(send.slot)] == target) {
          response = static_cast<int>(i);
        }
      }
      if (response < 0) {
        note = "its immediate response " + name + " is no Send frame of the group: nothing sent";
      } else {
        const Frame& send = *project.groups[static_cast<size_t>(receive.group)]
                                 .frames[static_cast<size_t>(sendPatterns_[response].slot)];
        // Only a note comes of this: response stays set, so the answer is sent all the same.
        if (!send.immediateResponseSending) {
          note = "the Send frame " + name +
                 " has no \"Immediate Res. Sending\": sent as the Receive frame names it";
        }
      }
    }
    responses_.push_back(response);
    responseNotes_.push_back(std::move(note));
  }
}

// Fills the event's frame, bytes and notes for a Send frame; the caller sets the kind. Segments
// are laid out in order: CONST bytes are copied, ARRAY bytes come from memory, and the rest is
// sent as 00. variableBytes is the length given to a variable segment.
void ModuleEmulator::BuildAnswer(const FramePattern& send, size_t variableBytes,
                                 EmulatorEvent& event) const {
  event.frame = &send;
  std::vector<uint8_t>& out = event.bytes;
  out.clear();
  // ARRAY segments read one after another from the area's start, whatever lies between them in the
  // frame. With a start of 100, arrays of 4 and 2 bytes read 100 to 103 and 104 to 105.
  uint64_t next = send.areaStart.value_or(0);
  bool arrayWithoutArea = false;
  bool variable = false;
  for (const SegmentPattern& segment : send.segments) {
    const size_t length = segment.variable ? variableBytes : segment.length;
    variable = variable || segment.variable;
    if (segment.type == SegmentType::Const) {
      out.insert(out.end(), segment.data.begin(), segment.data.end());
    } else if (segment.type == SegmentType::Array && send.areaStart) {
      // The old size is kept as an offset because resize may move the buffer; the span is made
      // only after it.
      const size_t at = out.size();
      out.resize(at + length);
      memory_.Read(next, std::span(out).subspan(at));
      next += length;
    } else {
      // Segments of other types are filled with 00 too, but only an ARRAY without an area start
      // leads to the note below.
      arrayWithoutArea = arrayWithoutArea || segment.type == SegmentType::Array;
      out.resize(out.size() + length, 0x00);
    }
  }
  if (variable) {
    event.notes.push_back("its variable length sent " + std::to_string(variableBytes) +
                          " bytes, as many as the message's variable length took");
  }
  if (arrayWithoutArea) {
    event.notes.push_back("its Sending Area names no %MB byte: ARRAY bytes sent as 00");
  }
  if (send.asciiConversion) event.notes.push_back(kAsciiAnswerNote);
}

// The frame must be one of the Receive patterns listed in the constructor. For any other slot the
// table holds -1, which turns into a huge index here.
size_t ModuleEmulator::IndexOf(const FramePattern& frame) const {
  return static_cast<size_t>(
      indexOfSlot_[static_cast<size_t>(frame.group * kFrameSlots + frame.slot)]);
}

// Handles one message: match, store, then answer. The reception is cleared first, so one object
// can serve message after message. It ends with a received or unmatched event, followed by an
// answered or dropped one when the frame has a response; answers is true only when there are bytes
// to send.
void ModuleEmulator::Take(std::span<const uint8_t> message, Reception& reception,
                          const CapturedMessage* route) {
  reception.events.clear();
  reception.answers = false;
  reception.answer.clear();
  routes_.For(route).Match(message, result_);
  // This reference is valid only until another event is added to the vector, so everything about
  // the received message is filled in before the answer is pushed.
  EmulatorEvent& received = reception.events.emplace_back();
  received.bytes.assign(message.begin(), message.end());
  // Only a single match is acted on. With several there is no telling whose area and response
  // apply, so nothing is stored or answered and the candidates are listed instead.
  if (result_.matches.size() != 1) {
    received.kind = EmulatorEventKind::Unmatched;
    if (result_.matches.empty()) {
      if (result_.closest) {
        received.closest = result_.closest;
        received.reason =
            "closest " + FrameTitle(*result_.closest->frame) + ": " + MissText(*result_.closest);
      } else {
        received.reason = "the project has no Receive frame to try";
      }
    } else {
      for (const FrameMatch& match : result_.matches) received.several.push_back(match.frame);
      received.reason = "matches several Receive frames: " + SeveralText(received.several);
    }
    return;
  }
  const FrameMatch& match = result_.matches.front();
  const FramePattern& frame = *match.frame;
  received.kind = EmulatorEventKind::Received;
  received.frame = &frame;
  size_t variableBytes = 0;
  if (frame.areaStart) {
    // The ARRAY parts are packed into one run without the gaps between them. With a start of 100,
    // two bytes at offset 3 and one at offset 7 go to 100, 101 and 102. BuildAnswer reads an area
    // back in the same packed way.
    EmulatorMemory::Run run{*frame.areaStart, {}};
    for (const SegmentSpan& span : match.segments) {
      if (span.type != SegmentType::Array) continue;
      run.bytes.insert(run.bytes.end(), message.begin() + span.offset,
                       message.begin() + span.offset + span.length);
    }
    if (!run.bytes.empty()) {
      memory_.Write(run.start, run.bytes);
      received.stored.push_back(std::move(run));
    }
  } else if (!frame.area.empty()) {
    received.notes.push_back("its Receiving Area " + frame.area +
                             " names no %MB byte: nothing stored");
  }
  // Takes the last segment's length as the variable one, so it relies on the variable segment
  // ending the frame. BuildAnswer gives that length to the answer's variable segment; for a fixed
  // frame it stays 0.
  if (frame.variable) variableBytes = match.segments.back().length;
  if (frame.asciiConversion) received.notes.push_back(kAsciiConversionNote);
  const size_t index = IndexOf(frame);
  // Added before the test for a response, as the note may be the very explanation why no answer
  // follows.
  if (!responseNotes_[index].empty()) received.notes.push_back(responseNotes_[index]);
  const int response = responses_[index];
  if (response < 0) return;
  EmulatorEvent answered;
  BuildAnswer(sendPatterns_[static_cast<size_t>(response)], variableBytes, answered);
  // Counts each answer built, the dropped ones included. With dropEvery at 3 the third, sixth and
  // ninth are held back; 0 or less drops none, and testing that first also keeps the modulo from
  // dividing by zero.
  ++answers_;
  if (faults_.dropEvery > 0 && answers_ % static_cast<uint64_t>(faults_.dropEvery) == 0) {
    answered.kind = EmulatorEventKind::Dropped;
    answered.notes.push_back("held back by the drop fault");
    // The event still shows the bytes that would have gone out, while reception.answers stays
    // false.
    reception.events.push_back(std::move(answered));
    return;
  }
  answered.kind = EmulatorEventKind::Answered;
  if (faults_.corrupt) {
    // The first CONST byte, inverted: the partner should refuse the answer.
    size_t offset = 0;
    bool changed = false;
    for (const SegmentPattern& segment : answered.frame->segments) {
      if (segment.type == SegmentType::Const && !segment.data.empty()) {
        // offset is the byte's place in the answer, counted from 0 with the same lengths
        // BuildAnswer used. If a 4-byte ARRAY comes before the first CONST, byte 4 changes, say
        // from 02 to FD. Inverting cannot leave a byte as it was.
        answered.bytes[offset] ^= 0xFF;
        answered.notes.push_back("byte " + std::to_string(offset) +
                                 " changed by the corrupt fault");
        changed = true;
        break;
      }
      offset += segment.variable ? variableBytes : segment.length;
    }
    if (!changed) answered.notes.push_back("no CONST byte for the corrupt fault to change");
  }
  reception.answers = true;
  // Copied before the event is moved away on the next line, and after the corrupt fault, so the
  // bytes sent and the bytes reported are the same.
  reception.answer = answered.bytes;
  reception.events.push_back(std::move(answered));
}

// Builds a Send frame by name from the memory as it stands, without a message to prompt it.
// Variable segments therefore get no bytes, and the faults and the answer count play no part.
// error is set only when nothing is returned.
std::optional<EmulatorEvent> ModuleEmulator::Build(const std::string& group,
                                                   const std::string& frame,
                                                   std::string& error) const {
  bool groupFound = false;
  for (const FramePattern& send : sendPatterns_) {
    if (send.groupName != group) continue;
    groupFound = true;
    if (send.frameName != frame) continue;
    EmulatorEvent event;
    event.kind = EmulatorEventKind::Sent;
    BuildAnswer(send, 0, event);
    return event;
  }
  // A group with Receive frames but no Send frame counts as found too, so that the error names the
  // missing frame and not a missing group.
  for (const FramePattern& receive : routes_.all().patterns()) {
    groupFound = groupFound || receive.groupName == group;
  }
  error = groupFound ? "the group " + group + " has no Send frame " + frame
                     : "the project has no group " + group + " with Send frames";
  return std::nullopt;
}

// Lists the memory areas that the Receive frames and their immediate responses use, in ascending
// order. A Send frame that answers no listed Receive frame is left out, as are frames whose area
// has no start address.
std::vector<ModuleEmulator::UsedArea> ModuleEmulator::UsedAreas() const {
  std::vector<UsedArea> areas;
  const auto add = [&](const FramePattern& frame) {
    if (!frame.areaStart) return;
    const AreaSpan span = AreaSpanOf(frame);
    for (UsedArea& area : areas) {
      // Only areas with the same start are merged, keeping the larger size: 4 and 10 bytes at 100
      // become one area of 10. Areas that overlap from different starts stay separate.
      if (area.start == *frame.areaStart) {
        area.bytes = std::max(area.bytes, span.arrayBytes);
        area.frames += ", " + FrameName(frame);
        return;
      }
    }
    areas.push_back({*frame.areaStart, span.arrayBytes, FrameName(frame)});
  };
  for (size_t i = 0; i < routes_.all().patterns().size(); ++i) {
    add(routes_.all().patterns()[i]);
    // responses_ follows the order of the patterns, so the same i serves for both.
    if (responses_[i] >= 0) add(sendPatterns_[static_cast<size_t>(responses_[i])]);
  }
  std::sort(areas.begin(), areas.end(),
            [](const UsedArea& a, const UsedArea& b) { return a.start < b.start; });
  return areas;
}

}  // namespace kora
