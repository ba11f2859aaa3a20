#include "sim/cpu_simulator.h"

#include <algorithm>
#include <cctype>

#include "link/framing.h"

namespace kora::sim {
namespace {

constexpr size_t kLongestRequest = 300;
constexpr size_t kLongestRemoteRequest = 256;
// The CPU's slots: 0 to 7.
constexpr int kSlots = 8;

// A stop or block request to a slot the CPU has.
std::optional<BlockHead> SlotRequest(std::string_view body) {
  const auto head = ParseBlockHead(body);
  if (!head || head->slot >= kSlots) return std::nullopt;
  return head;
}

}  // namespace

bool ParseFault(const std::string& text, Fault& fault, std::string& error) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    error = "a fault is KIND:FAULT[@N]: " + text;
    return false;
  }
  const std::string kind = text.substr(0, colon);
  std::string what = text.substr(colon + 1);
  fault = Fault{};
  static const std::map<std::string, RequestKind> kKinds = {{"select", RequestKind::Select},
                                                            {"connect", RequestKind::Connect},
                                                            {"disconnect", RequestKind::Disconnect},
                                                            {"stop", RequestKind::Stop},
                                                            {"write", RequestKind::Write},
                                                            {"read", RequestKind::Read},
                                                            {"abort", RequestKind::Abort}};
  const auto found = kKinds.find(kind);
  if (found == kKinds.end()) {
    error = "unknown request kind '" + kind + "'";
    return false;
  }
  fault.kind = found->second;
  if (const size_t at = what.find('@'); at != std::string::npos) {
    const std::string nth = what.substr(at + 1);
    what = what.substr(0, at);
    if (nth.empty() || nth.size() > 6 || nth.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(nth) < 1) {
      error = "the request number must be 1 or more: " + nth;
      return false;
    }
    fault.nth = std::stoi(nth);
  }
  if (what == "silent") {
    fault.type = Fault::Type::Silent;
  } else if (what == "bcc") {
    fault.type = Fault::Type::WrongCheck;
  } else if (what == "lower") {
    fault.type = Fault::Type::LowerCase;
  } else if (what == "extra") {
    fault.type = Fault::Type::ExtraCharacter;
  } else if (what.rfind("nak=", 0) == 0 && what.size() == 6 && HexPairAt(what, 4)) {
    fault.type = Fault::Type::Nak;
    fault.nakCode = *HexPairAt(what, 4);
  } else if (what == "nak") {
    fault.type = Fault::Type::Nak;
  } else {
    error = "unknown fault '" + what + "' (silent, nak=HH, bcc, lower, extra)";
    return false;
  }
  return true;
}

// The count already includes the request being answered, so nth 1 hits the first one. When several
// faults match, the one added first wins.
const Fault* CpuSimulator::FaultFor(RequestKind kind) const {
  const int count = counts_[static_cast<size_t>(kind)];
  for (const Fault& fault : faults_) {
    if (fault.kind == kind && (fault.nth == 0 || fault.nth == count)) return &fault;
  }
  return nullptr;
}

std::optional<std::string> CpuSimulator::Negative(RequestKind kind, int code) const {
  if (const Fault* fault = FaultFor(kind); fault && fault->type == Fault::Type::Silent)
    return std::nullopt;
  return NegativeAnswer(static_cast<uint8_t>(code));
}

// The positive answer with the text; faults bend it on request.
std::optional<std::string> CpuSimulator::Positive(RequestKind kind, const std::string& text) const {
  const Fault* fault = FaultFor(kind);
  if (!fault) return PositiveAnswer(text);
  switch (fault->type) {
    case Fault::Type::Silent:
      return std::nullopt;
    case Fault::Type::Nak:
      return Negative(kind, fault->nakCode);
    case Fault::Type::WrongCheck:
      return PositiveAnswer(text, static_cast<uint8_t>(ByteSum(text) + 1));
    case Fault::Type::LowerCase: {
      // Everything after the letter, the check too, which sums the lowered text.
      const auto lower = [](std::string chars, size_t from) {
        for (size_t i = from; i < chars.size(); ++i)
          chars[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(chars[i])));
        return chars;
      };
      return lower(PositiveAnswer(lower(text, 1)), 2);
    }
    case Fault::Type::ExtraCharacter: {
      std::string answer = PositiveAnswer(text);
      answer.insert(answer.size() - 1, 1, '!');
      return answer;
    }
  }
  return PositiveAnswer(text);
}

// The pointer stays valid while the simulator lives, since no entry is removed from stored_, but a
// later write or Store changes the bytes behind it.
const std::vector<uint8_t>* CpuSimulator::Stored(int slot, const std::string& kind) const {
  const auto found = stored_.find({slot, kind});
  return found == stored_.end() ? nullptr : &found->second;
}

void CpuSimulator::Store(int slot, const std::string& kind, std::vector<uint8_t> block) {
  stored_[{slot, kind}] = std::move(block);
}

// Finished blocks in stored_ are kept; what goes is the half-written data and the read positions.
void CpuSimulator::ForgetTransfers(int slot) {
  const auto ofSlot = [slot](const auto& entry) { return slot < 0 || entry.first.slot == slot; };
  std::erase_if(writing_, ofSlot);
  std::erase_if(readCursor_, ofSlot);
}

std::string CpuSimulator::WriteBlock(const std::string& body, RequestKind& kind, int& nak) {
  const auto request = ParseWriteBlockBody(body);
  if (!request) {
    nak = kNakRequest;
    return {};
  }
  const Key key{request->slot, std::string(DataKindCode(request->kind))};
  if (request->subCommand != kSubWrite) {
    kind = RequestKind::Abort;
    // The blocks taken before the abort stay written over the start of what
    // the area held: the area is left incomplete, as on the module.
    if (const auto partial = writing_.find(key);
        partial != writing_.end() && !partial->second.bytes.empty()) {
      std::vector<uint8_t> left = std::move(partial->second.bytes);
      if (const auto old = stored_.find(key);
          old != stored_.end() && old->second.size() > left.size())
        left.insert(left.end(), old->second.begin() + static_cast<std::ptrdiff_t>(left.size()),
                    old->second.end());
      stored_[key] = std::move(left);
    }
    writing_.erase(key);
    return {};
  }
  // A block starts with the first write after a stop or after the previous
  // block ended; a sequence number back at 0 within a block is its wrap.
  Partial& partial = writing_[key];
  if (request->sequence != partial.nextSequence) {
    writing_.erase(key);
    nak = kNakSequence;
    return {};
  }
  if (!request->data) {
    writing_.erase(key);
    nak = kNakRequest;
    return {};
  }
  partial.bytes.insert(partial.bytes.end(), request->data->begin(), request->data->end());
  partial.nextSequence = NextSequence(request->sequence);
  if (!request->more) {
    stored_[key] = std::move(partial.bytes);
    writing_.erase(key);
  }
  return "z";
}

std::optional<std::string> CpuSimulator::ReadBlock(const std::string& body) {
  const auto request = ParseReadBlockBody(body);
  if (!request) return Negative(RequestKind::Read, kNakRequest);
  const Key key{request->slot, std::string(DataKindCode(request->kind))};
  const int sequence = request->sequence;
  // A read goes on where the last one of the key stopped while the sequence
  // follows on (through its wrap to 0); a read that starts at 0 otherwise
  // starts the block again.
  ReadCursor& cursor = readCursor_[key];
  if (sequence == 0 && cursor.nextSequence != 0) cursor = ReadCursor{};
  static const std::vector<uint8_t> kNothing;
  const auto found = stored_.find(key);
  const std::vector<uint8_t>& block = found == stored_.end() ? kNothing : found->second;
  const size_t start = std::min(cursor.position, block.size());
  const size_t count = std::min<size_t>(block.size() - start, kBlockBytes);
  cursor.position = start + count;
  cursor.nextSequence = NextSequence(sequence);
  const bool more = cursor.position < block.size();
  if (!more) readCursor_.erase(key);
  return Positive(RequestKind::Read,
                  ReadBlockAnswerText(more, sequence, std::span(block).subspan(start, count)));
}

std::optional<std::string> CpuSimulator::Answer(const std::string& request) {
  const auto framed = SplitRequest(request);
  if (!framed) {
    ++counts_[static_cast<size_t>(RequestKind::Unknown)];
    return Negative(RequestKind::Unknown, kNakRequest);
  }
  const std::string& body = framed->body;
  const auto head = SlotRequest(body);
  RequestKind kind = RequestKind::Unknown;
  if (body == ConnectBody()) {
    kind = RequestKind::Connect;
  } else if (body == DisconnectBody()) {
    kind = RequestKind::Disconnect;
  } else if (body == SelectCpuBody(false) || body == SelectCpuBody(true)) {
    kind = RequestKind::Select;
  } else if (head) {
    if (body == StopBody(head->slot)) kind = RequestKind::Stop;
    if (head->subCommand == kSubWrite) kind = RequestKind::Write;
    if (head->subCommand == kSubRead) kind = RequestKind::Read;
    if (head->subCommand == AbortSubCommand(DataKind::BasicParameters) ||
        head->subCommand == AbortSubCommand(DataKind::FrameData)) {
      // Ten characters are a read's abort; a write's carries its data.
      kind = body.size() == 10 ? RequestKind::Abort : RequestKind::Write;
    }
  }
  ++counts_[static_cast<size_t>(kind)];
  if (!framed->checkMatches) return Negative(kind, kNakBlockCheck);
  switch (kind) {
    case RequestKind::Connect:
    case RequestKind::Disconnect:
      ForgetTransfers(-1);
      return Positive(kind, "y");
    case RequestKind::Select:
      return Positive(kind, "v");
    case RequestKind::Stop:
      ForgetTransfers(head->slot);
      return Positive(kind, "z");
    case RequestKind::Write: {
      int nak = 0;
      RequestKind counted = kind;
      const std::string letter = WriteBlock(body, counted, nak);
      if (counted == RequestKind::Abort) {
        --counts_[static_cast<size_t>(RequestKind::Write)];
        ++counts_[static_cast<size_t>(RequestKind::Abort)];
        return Positive(RequestKind::Abort, "z");
      }
      if (nak != 0) return Negative(kind, nak);
      return Positive(kind, letter);
    }
    case RequestKind::Read:
      return ReadBlock(body);
    case RequestKind::Abort:
      if (head->kind) readCursor_.erase({head->slot, std::string(DataKindCode(*head->kind))});
      return Positive(kind, "z");
    case RequestKind::Unknown:
      break;
  }
  return Negative(kind, kNakRequest);
}

void LineReader::Remember(const std::string& request) {
  requests.push_back(request);
  if (requests.size() > kRequestHistory) requests.pop_front();
}

// Nothing means the request is still incomplete, while an empty string means it is complete but
// gets no answer, as with a Silent fault.
std::optional<std::string> LineReader::Feed(uint8_t byte) {
  switch (state_) {
    case State::Idle:
      if (byte == kStx) {
        state_ = State::CpuRequest;
        buffer_.assign(1, static_cast<char>(byte));
      } else if (byte == 0x05) {
        state_ = State::RemoteRequest;
        buffer_.assign(1, static_cast<char>(byte));
      }
      // Anything else between requests is line noise.
      return std::nullopt;
    case State::CpuRequest: {
      buffer_ += static_cast<char>(byte);
      if (byte == kStx) {
        // A new request starts: the unfinished one is dropped.
        buffer_.assign(1, static_cast<char>(byte));
        return std::nullopt;
      }
      if (byte != kEtx && buffer_.size() < kLongestRequest) return std::nullopt;
      state_ = State::Idle;
      Remember(buffer_);
      // An overlong request is remembered but never reaches Answer, so it is neither counted nor
      // refused with a NAK.
      if (byte != kEtx) return std::string();
      return cpu_.Answer(buffer_).value_or(std::string());
    }
    case State::RemoteRequest: {
      buffer_ += static_cast<char>(byte);
      // The length sits in bytes 2 and 3, high byte first, and covers the whole request; until
      // both are in, 4 keeps the reader waiting. 05 91 00 08 gives 8, so four more bytes follow.
      size_t length = 4;
      if (buffer_.size() >= 4) {
        length = (static_cast<uint8_t>(buffer_[2]) << 8) | static_cast<uint8_t>(buffer_[3]);
        // The lower limit makes a declared length of 0 to 3 end the request at the four bytes
        // already read.
        length = std::clamp<size_t>(length, 4, kLongestRemoteRequest);
      }
      if (buffer_.size() < length) return std::nullopt;
      state_ = State::Idle;
      Remember(buffer_);
      const std::vector<uint8_t> request(buffer_.begin(), buffer_.end());
      const std::vector<uint8_t> answer = remote_.Answer(request);
      return std::string(answer.begin(), answer.end());
    }
  }
  return std::nullopt;
}

}  // namespace kora::sim
