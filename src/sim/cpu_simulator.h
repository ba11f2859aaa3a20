// The far side of the CPU line: a PLC CPU with communication modules in slots
// 0 to 7. It answers the editor's requests as the real CPU would, keeps what
// is written per slot and data kind, and misbehaves on request.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/remote_responder.h"

namespace kora::sim {

enum class RequestKind { Select, Connect, Disconnect, Stop, Write, Read, Abort, Unknown };

struct Fault {
  enum class Type { Silent, Nak, WrongCheck, LowerCase, ExtraCharacter };
  RequestKind kind = RequestKind::Connect;
  Type type = Type::Silent;
  int nakCode = 1;
  int nth = 0;  // the n-th request of the kind, from 1; 0: every one
};

// "KIND:FAULT[@N]": KIND select, connect, disconnect, stop, write, read, abort;
// FAULT silent, nak=HH, bcc, lower, extra. False with a reason on bad input.
bool ParseFault(const std::string& text, Fault& fault, std::string& error);

// Negative answers of the simulator: NAK, code, "FF", EOT.
constexpr int kNakBlockCheck = 1;  // the request's block check is wrong
constexpr int kNakSequence = 2;    // a write block out of sequence
constexpr int kNakRequest = 3;     // a request it does not know, or a bad slot

class CpuSimulator {
 public:
  void AddFault(const Fault& fault) { faults_.push_back(fault); }
  // The answer to one complete request (STX .. ETX); nothing: no answer.
  std::optional<std::string> Answer(const std::string& request);
  // A block completely written to a slot with a data kind ("11", "44", "22").
  const std::vector<uint8_t>* Stored(int slot, const std::string& kind) const;
  void Store(int slot, const std::string& kind, std::vector<uint8_t> block);
  int CountOf(RequestKind kind) const { return counts_[static_cast<size_t>(kind)]; }

 private:
  struct Key {
    int slot;
    std::string kind;
    auto operator<=>(const Key&) const = default;
  };
  struct Partial {
    int nextSequence = 0;
    std::vector<uint8_t> bytes;
  };
  struct ReadCursor {
    size_t position = 0;
    int nextSequence = 0;
  };
  // A stop of the slot ends every write and read in progress on it; a
  // connect or a disconnect (slot -1) those of every slot.
  void ForgetTransfers(int slot);
  const Fault* FaultFor(RequestKind kind) const;
  std::optional<std::string> Positive(RequestKind kind, const std::string& text) const;
  std::optional<std::string> Negative(RequestKind kind, int code) const;
  std::string WriteBlock(const std::string& body, RequestKind& kind, int& nak);
  std::optional<std::string> ReadBlock(const std::string& body);

  std::vector<Fault> faults_;
  std::array<int, 8> counts_{};
  std::map<Key, std::vector<uint8_t>> stored_;
  std::map<Key, Partial> writing_;
  std::map<Key, ReadCursor> readCursor_;
};

// Splits the byte stream of the line into requests: CPU-link requests from STX
// to ETX, remote-setting requests from ENQ over the length they carry.
class LineReader {
 public:
  LineReader(CpuSimulator& cpu, RemoteResponder& remote) : cpu_(cpu), remote_(remote) {}
  // Feeds one byte; when it completes a request, the answer to send (empty: none).
  std::optional<std::string> Feed(uint8_t byte);
  // The latest complete requests, as received, the last at the back; the
  // oldest are dropped past kRequestHistory.
  static constexpr size_t kRequestHistory = 32;
  std::deque<std::string> requests;

 private:
  enum class State { Idle, CpuRequest, RemoteRequest };
  CpuSimulator& cpu_;
  RemoteResponder& remote_;
  void Remember(const std::string& request);

  State state_ = State::Idle;
  std::string buffer_;
};

}  // namespace kora::sim
