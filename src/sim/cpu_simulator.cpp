/*
 * Takes the line a byte at a time, cuts it into requests and answers each as the module side
 * would. LineReader::Feed gathers the bytes and passes a finished CPU request to
 * CpuSimulator::Answer, which sorts it by kind, counts it, verifies its block check and then acts
 * on it. Transfers in progress live apart from finished blocks, so a write reaches the stored data
 * when its last block arrives or an abort cuts it short. Replies are built in Positive and
 * Negative, where the requested faults come in; these look at the counts, so counting must come
 * first.
 */
#include "sim/cpu_simulator.h"

#include <cctype>

#include "link/framing.h"

namespace kora::sim {
namespace {

// A CPU request that grows to this many bytes without its ETX is given up, so a lost ETX cannot
// hold the reader forever.
constexpr size_t kLongestRequest = 300;
// Caps the 16-bit length a remote request declares; a garbled one could otherwise make the reader
// wait for up to 65535 bytes.
constexpr size_t kLongestRemoteRequest = 256;

bool IsHexPair(const std::string& s, size_t at) {
  return at + 2 <= s.size() && std::isxdigit(static_cast<unsigned char>(s[at])) &&
         std::isxdigit(static_cast<unsigned char>(s[at + 1]));
}

// Does not check bounds or digits: call IsHexPair on the same position first.
int HexAt(const std::string& s, size_t at) {
  return DecodeHexPairAnyCase(static_cast<uint8_t>(s[at]), static_cast<uint8_t>(s[at + 1]));
}

// Guarantees four characters and a slot digit, which lets the later steps take body[3] - '0' as a
// slot from 0 to 7 without checking again.
bool IsSlotField(const std::string& body) {
  return body.size() >= 4 && body[2] == '0' && body[3] >= '0' && body[3] <= '7';
}

bool IsDataKind(const std::string& kind) {
  return kind == "11" || kind == "44" || kind == "22";
}

}  // namespace

// Use the fault only when this returns true, as a failure can leave it partly filled.
// "write:nak=02@3" gives kind Write, type Nak, nakCode 2 and nth 3.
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
    // Six digits at most keep std::stoi from overflowing. "@0" is refused because an nth of 0
    // stands for every request, which is what leaving out "@N" gives.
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
  } else if (what.rfind("nak=", 0) == 0 && what.size() == 6 && IsHexPair(what, 4)) {
    fault.type = Fault::Type::Nak;
    fault.nakCode = HexAt(what, 4);
  } else if (what == "nak") {
    // Without a code the default nakCode of 1 stays.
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

// Of the faults, just Silent matters here; the others leave a negative answer as it is.
std::optional<std::string> CpuSimulator::Negative(RequestKind kind, int code) const {
  if (const Fault* fault = FaultFor(kind); fault && fault->type == Fault::Type::Silent)
    return std::nullopt;
  return std::string(1, static_cast<char>(kNak)) + EncodeHexByte(static_cast<uint8_t>(code)) +
         "FF" + static_cast<char>(kEot);
}

// ACK, body, block check of the body, EOT; faults bend it on request.
std::optional<std::string> CpuSimulator::Positive(RequestKind kind, const std::string& body) const {
  const Fault* fault = FaultFor(kind);
  if (fault && fault->type == Fault::Type::Silent) return std::nullopt;
  if (fault && fault->type == Fault::Type::Nak) return Negative(kind, fault->nakCode);
  std::string text = body;
  bool lower = fault && fault->type == Fault::Type::LowerCase;
  if (lower) {
    // Lower-casing comes before the sum is taken, so the block check still fits the text sent and
    // the letter case is the sole difference.
    for (size_t i = 1; i < text.size(); ++i)
      text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  }
  uint8_t check = ByteSum(text);
  // The byte wraps from 255 to 0, so the result differs from the right check for every body.
  if (fault && fault->type == Fault::Type::WrongCheck) ++check;
  std::string pair = EncodeHexByte(check);
  if (lower) {
    for (char& c : pair) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string answer = std::string(1, static_cast<char>(kAck)) + text + pair;
  // The extra character stands between the check pair and EOT and is not part of the sum.
  if (fault && fault->type == Fault::Type::ExtraCharacter) answer += '!';
  return answer + static_cast<char>(kEot);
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

// The outcome comes back in three ways: kind turned to Abort, a nonzero nak for a refusal, or else
// the letter for the positive answer. The caller must have checked the slot field.
std::string CpuSimulator::WriteBlock(const std::string& body, RequestKind& kind, int& nak) {
  // z 2 0 d KK MM SS CC data
  const int slot = body[3] - '0';
  // Taken before the length check, which is fine for a body of just four characters: substr at its
  // end gives an empty kind, refused below.
  const std::string dataKind = body.substr(4, 2);
  const Key key{slot, dataKind};
  if (body.size() < 12 || !IsDataKind(dataKind) || !IsHexPair(body, 6) || !IsHexPair(body, 8) ||
      !IsHexPair(body, 10)) {
    nak = kNakRequest;
    return {};
  }
  const bool more = HexAt(body, 6) != 0;
  const int sequence = HexAt(body, 8);
  const size_t count = static_cast<size_t>(HexAt(body, 10));
  // Each byte takes two digits after the 12-character head, so a count of 3 needs a body of
  // exactly 18.
  if (count > static_cast<size_t>(kBlockBytes) || body.size() != 12 + 2 * count) {
    nak = kNakRequest;
    return {};
  }
  if (body[1] != kSubWrite) {
    kind = RequestKind::Abort;
    // The blocks taken before the abort stay written over the start of what
    // the area held: the area is left incomplete, as on the module.
    if (const auto partial = writing_.find(key);
        partial != writing_.end() && !partial->second.bytes.empty()) {
      // With 4 bytes taken and 10 stored before, the result is the 4 new bytes followed by old
      // bytes 4 to 9.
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
  // A fresh entry expects 0, so a transfer must begin there. A mismatch drops all blocks gathered
  // so far, and the sender has to start over; the stored block is untouched.
  if (sequence != partial.nextSequence) {
    writing_.erase(key);
    nak = kNakSequence;
    return {};
  }
  for (size_t i = 0; i < count; ++i) {
    if (!IsHexPair(body, 12 + 2 * i)) {
      writing_.erase(key);
      nak = kNakRequest;
      return {};
    }
    partial.bytes.push_back(static_cast<uint8_t>(HexAt(body, 12 + 2 * i)));
  }
  partial.nextSequence = NextSequence(sequence);
  // Until this last block the old contents stay readable.
  if (!more) {
    stored_[key] = std::move(partial.bytes);
    writing_.erase(key);
  }
  return "z";
}

std::optional<std::string> CpuSimulator::ReadBlock(const std::string& body) {
  // z 4 0 d KK SS 3C
  const int slot = body[3] - '0';
  const std::string dataKind = body.substr(4, 2);
  if (body.size() != 10 || !IsDataKind(dataKind) || !IsHexPair(body, 6)) {
    return Negative(RequestKind::Read, kNakRequest);
  }
  const Key key{slot, dataKind};
  const int sequence = HexAt(body, 6);
  // A read goes on where the last one of the key stopped while the sequence
  // follows on (through its wrap to 0); a read that starts at 0 otherwise
  // starts the block again.
  ReadCursor& cursor = readCursor_[key];
  if (sequence == 0 && cursor.nextSequence != 0) cursor = ReadCursor{};
  static const std::vector<uint8_t> kNothing;
  const auto found = stored_.find(key);
  const std::vector<uint8_t>& block = found == stored_.end() ? kNothing : found->second;
  // The stored block may have been replaced by a shorter one since the last read; the limit keeps
  // the subtraction below from wrapping around.
  const size_t start = std::min(cursor.position, block.size());
  const size_t count = std::min<size_t>(block.size() - start, kBlockBytes);
  cursor.position = start + count;
  cursor.nextSequence = NextSequence(sequence);
  const bool more = cursor.position < block.size();
  // Dropping the cursor lets the next read at 0 start from the beginning. An area never written
  // also ends here, answered as a last block of 0 bytes.
  if (!more) readCursor_.erase(key);
  std::string text = "z";
  text += more ? "11" : "00";
  text += EncodeHexByte(static_cast<uint8_t>(sequence));
  text += EncodeHexByte(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) text += EncodeHexByte(block[start + i]);
  // The cursor has already moved, so a fault that silences or spoils this answer does not hold the
  // read back.
  return Positive(RequestKind::Read, text);
}

std::optional<std::string> CpuSimulator::Answer(const std::string& request) {
  if (request.size() < 4 || static_cast<uint8_t>(request.front()) != kStx ||
      static_cast<uint8_t>(request.back()) != kEtx) {
    ++counts_[static_cast<size_t>(RequestKind::Unknown)];
    return Negative(RequestKind::Unknown, kNakRequest);
  }
  // Four characters are framing: STX, two check digits and ETX. For "yCFF" the request has 8, the
  // body is characters 1 to 4 and the check 5 and 6.
  const std::string body = request.substr(1, request.size() - 4);
  const std::string check = request.substr(request.size() - 3, 2);
  RequestKind kind = RequestKind::Unknown;
  if (body == "yCFF") {
    kind = RequestKind::Connect;
  } else if (body == "yDFF") {
    kind = RequestKind::Disconnect;
  } else if (body == "v0" || body == "v1") {
    kind = RequestKind::Select;
  } else if (body.size() >= 4 && body[0] == 'z' && IsSlotField(body)) {
    if (body[1] == '1' && body.size() == 6 && body.substr(4) == "00") kind = RequestKind::Stop;
    if (body[1] == kSubWrite) kind = RequestKind::Write;
    if (body[1] == kSubRead) kind = RequestKind::Read;
    // Ten characters is the form that ends a read. Other lengths go through WriteBlock, which
    // checks them as a write and reports the abort back.
    if (body[1] == ')' || body[1] == '*') {
      kind = body.size() == 10 ? RequestKind::Abort : RequestKind::Write;
    }
  }
  // Counted before the block check is verified, so damaged requests count too and faults can be
  // aimed at them.
  ++counts_[static_cast<size_t>(kind)];
  // The second comparison demands the encoder's own spelling: a pair of the right value in the
  // other letter case is refused.
  if (!IsHexPair(check, 0) || HexAt(check, 0) != ByteSum(body) ||
      check != EncodeHexByte(ByteSum(body)))
    return Negative(kind, kNakBlockCheck);
  switch (kind) {
    case RequestKind::Connect:
    case RequestKind::Disconnect:
      ForgetTransfers(-1);
      return Positive(kind, "y");
    case RequestKind::Select:
      return Positive(kind, "v");
    case RequestKind::Stop:
      ForgetTransfers(body[3] - '0');
      return Positive(kind, "z");
    case RequestKind::Write: {
      int nak = 0;
      RequestKind counted = kind;
      const std::string letter = WriteBlock(body, counted, nak);
      // The request was counted as a write; the count moves to Abort before Positive looks up the
      // faults, so "abort:...@N" finds the right one.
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
      // Ends the read of this slot and kind; a write in progress on the same key goes on.
      readCursor_.erase({body[3] - '0', body.substr(4, 2)});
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
