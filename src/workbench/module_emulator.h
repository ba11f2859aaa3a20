// Plays the module on the plant network for one project, free of sockets: a
// message in, its events and the answer out. A message that fits exactly one
// Receive frame stores its ARRAY data in a simulated memory from the frame's
// Receiving Area on, and the Send frame it names as immediate response is
// built from that memory and sent back. kora emulate and the editor's Emulate
// Module window carry the bytes to and from it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/model.h"
#include "workbench/frame_matcher.h"
#include "workbench/group_ports.h"

namespace kora {

// The module's memory as the frames reach it: %MBn is byte n. Bytes never
// written read as 0x00.
class EmulatorMemory {
 public:
  void Write(uint64_t start, std::span<const uint8_t> bytes);
  void Read(uint64_t start, std::span<uint8_t> into) const;
  std::vector<uint8_t> Read(uint64_t start, size_t count) const;

  // The bytes written, in runs of consecutive bytes, in address order.
  struct Run {
    uint64_t start = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<Run> Runs() const;
  void Clear() { pages_.clear(); }

 private:
  static constexpr uint64_t kPageBytes = 256;
  struct Page {
    std::array<uint8_t, kPageBytes> bytes{};
    std::array<bool, kPageBytes> written{};
  };
  std::map<uint64_t, Page> pages_;  // by page number
};

// The memory file: {"%MB100": "0102", ...}. Nothing and error set on a
// file that is not such an object.
[[nodiscard]] bool LoadMemoryJson(const std::string& text, EmulatorMemory& memory,
                                  std::string& error);
std::string MemoryJson(const EmulatorMemory& memory);
// "%MB100" for 100.
std::string AreaText(uint64_t start);

// Faults for trying a partner's error handling; the delay is the carrier's.
struct EmulatorFaults {
  int dropEvery = 0;     // every Nth answer is not sent; 0: none
  bool corrupt = false;  // one CONST byte of each answer is changed
};

enum class EmulatorEventKind {
  Listening,
  Received,    // taken by one Receive frame
  Answered,    // its immediate response sent
  Dropped,     // its immediate response held back by the drop fault
  Unmatched,   // no Receive frame, or several, take the message
  PassedOver,  // stream bytes that begin no frame
  Unfinished,  // stream bytes that began a frame and did not complete it
  Sent,        // a Send frame sent by command
  Connected,
  Disconnected,
  Failed,  // a socket's error (a connection refused, a send that failed)
};

// The name of the event in the JSON lines: "listening", "received", ...
const char* EventName(EmulatorEventKind kind);

struct EmulatorEvent {
  EmulatorEventKind kind = EmulatorEventKind::Received;
  std::string transport;                // "udp" or "tcp"
  std::string peer;                     // "A:P"; for Listening the address
  uint16_t port = 0;                    // Listening
  const FramePattern* frame = nullptr;  // Received, Answered, Dropped, Sent
  std::vector<uint8_t> bytes;
  std::vector<EmulatorMemory::Run> stored;  // Received
  // Unmatched: the frames that all take it, or the closest and why none does.
  std::vector<const FramePattern*> several;
  std::optional<FrameMiss> closest;
  std::string reason;
  std::vector<std::string> notes;
  int64_t micros = -1;  // Answered: from the message read to the answer sent
};

// One line for people: "received 127.0.0.1:40000 G1 / R1: 0241...".
std::string EventText(const EmulatorEvent& event);
// One JSON object, without the line's end.
std::string EventJson(const EmulatorEvent& event);

class ModuleEmulator {
 public:
  // The Receive frames of the project (of the group only, when given) are
  // the ones taken; the Send frames of every group can be sent by command.
  // A message on a port given to a group is tried against that group's
  // Receive frames only.
  explicit ModuleEmulator(const Project& project,
                          const std::optional<std::string>& group = std::nullopt,
                          std::vector<GroupPort> ports = {});
  ModuleEmulator(const ModuleEmulator&) = delete;
  ModuleEmulator& operator=(const ModuleEmulator&) = delete;

  // What one message brings: its events in order (the Answered one without
  // its time, which the carrier adds when the answer is out) and the answer.
  struct Reception {
    std::vector<EmulatorEvent> events;
    bool answers = false;
    std::vector<uint8_t> answer;
  };
  // route gives the message's ends, for the group ports; nothing: all frames.
  void Take(std::span<const uint8_t> message, Reception& reception,
            const CapturedMessage* route = nullptr);
  bool routed() const { return routed_; }

  // A Send frame of the project built from memory, as an immediate
  // response is; nothing and error set when there is no such Send frame.
  std::optional<EmulatorEvent> Build(const std::string& group, const std::string& frame,
                                     std::string& error) const;

  EmulatorMemory& memory() { return memory_; }
  const EmulatorMemory& memory() const { return memory_; }
  void SetFaults(const EmulatorFaults& faults) { faults_ = faults; }
  const FrameMatcher& matcher() const { return routes_.all(); }
  // The Receive frames cut from a TCP stream (between those ends).
  const std::vector<FramePattern>& receivePatterns(const CapturedMessage* route = nullptr) const {
    return routes_.For(route).patterns();
  }
  // The areas the Receive frames and the answering Send frames use, with
  // their ARRAY bytes (fixed part), in address order.
  struct UsedArea {
    uint64_t start = 0;
    size_t bytes = 0;
    std::string frames;  // "G1 / R1, G1 / S1"
  };
  std::vector<UsedArea> UsedAreas() const;

 private:
  // A Send frame from memory: variableBytes for a variable length.
  void BuildAnswer(const FramePattern& send, size_t variableBytes, EmulatorEvent& event) const;

  // The place of a Receive frame among matcher()'s patterns, whichever
  // matcher of the routes found it.
  size_t IndexOf(const FramePattern& frame) const;

  RoutedMatcher routes_;
  bool routed_ = false;
  std::vector<int> indexOfSlot_;            // group * kFrameSlots + slot -> index, -1 none
  std::vector<FramePattern> sendPatterns_;  // every Send frame of the project
  // For each Receive pattern: its immediate response among sendPatterns_, -1 none.
  std::vector<int> responses_;
  std::vector<std::string> responseNotes_;  // why a named response is not sent
  EmulatorMemory memory_;
  EmulatorFaults faults_;
  uint64_t answers_ = 0;
  MatchResult result_;
};

}  // namespace kora
