/*
 * Splits the server's byte stream into line data, owed answers and COM-port reports, one byte at a
 * time, and builds the sequences that go the other way. Take drives the state machine, passing a
 * finished option request to Negotiate and a finished sub-negotiation to SubNegotiation. Offers
 * and Negotiate share willSent_ and doSent_, so the server's yes to an offer draws no second
 * answer. The state outlives a call of Take, so Reset comes before the first bytes of a new
 * connection, and Offers after it.
 */
#include "port/telnet_codec.h"

namespace kora {

namespace {
// What is read of a sub-negotiation: the longest the codec looks at is six
// bytes; a server that never ends one must not grow it without limit.
constexpr size_t kSubLimit = 64;
}  // namespace

using namespace telnet;

void TelnetCodec::Reset() {
  state_ = State::Data;
  verb_ = 0;
  sub_.clear();
  willSent_.reset();
  doSent_.reset();
}

std::vector<uint8_t> TelnetCodec::Offers() {
  std::vector<uint8_t> out;
  // Noting the offer as sent lets Negotiate take the server's DO or WILL as the answer to it and
  // stay silent.
  const auto offer = [&out, this](uint8_t verb, uint8_t option) {
    out.insert(out.end(), {kIac, verb, option});
    (verb == kWill ? willSent_ : doSent_).set(option);
  };
  offer(kWill, kBinary);
  offer(kDo, kBinary);
  offer(kWill, kSuppressGoAhead);
  offer(kDo, kSuppressGoAhead);
  offer(kWill, kComPort);
  return out;
}

// ComPort(kSetControl, {kDtrOn}) gives 255 250 44 5 8 255 240.
std::vector<uint8_t> TelnetCodec::ComPort(uint8_t command, std::initializer_list<uint8_t> value) {
  std::vector<uint8_t> out{kIac, kSb, kComPort, command};
  for (const uint8_t b : value) {
    out.push_back(b);
    if (b == kIac) out.push_back(kIac);
  }
  out.insert(out.end(), {kIac, kSe});
  return out;
}

// High byte first: 9600 is 0x2580 and travels as 0 0 37 128.
std::vector<uint8_t> TelnetCodec::ComPortBaudRate(uint32_t rate) {
  return ComPort(kSetBaudRate, {static_cast<uint8_t>(rate >> 24), static_cast<uint8_t>(rate >> 16),
                                static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate)});
}

std::vector<uint8_t> TelnetCodec::Escape(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  out.reserve(data.size());
  for (const uint8_t b : data) {
    out.push_back(b);
    if (b == kIac) out.push_back(kIac);
  }
  return out;
}

TelnetCodec::Taken TelnetCodec::Take(std::span<const uint8_t> bytes) {
  Taken taken;
  for (const uint8_t b : bytes) {
    switch (state_) {
      case State::Data:
        if (b == kIac)
          state_ = State::Iac;
        else
          taken.data.push_back(b);
        break;
      case State::Iac:
        // Set first, so that a command with no branch below is dropped and data goes on after it.
        state_ = State::Data;
        if (b == kIac) {
          taken.data.push_back(b);
        } else if (b >= kWill && b <= kDont) {
          verb_ = b;
          state_ = State::Option;
        } else if (b == kSb) {
          sub_.clear();
          state_ = State::Sub;
        }
        break;
      case State::Option:
        Negotiate(verb_, b, taken.reply);
        // Tested here because Negotiate gives no sign of a DONT for an option that is not marked
        // as sent.
        if (verb_ == kDont && b == kComPort) taken.comPortRefused = true;
        state_ = State::Data;
        break;
      case State::Sub:
        // Bytes over the limit are dropped, but the state holds until the closing IAC, so they do
        // not leak into the data.
        if (b == kIac)
          state_ = State::SubIac;
        else if (sub_.size() < kSubLimit)
          sub_.push_back(b);
        break;
      case State::SubIac:
        if (b == kIac) {
          if (sub_.size() < kSubLimit) sub_.push_back(b);
          state_ = State::Sub;
        } else {
          if (b == kSe) SubNegotiation(taken);
          state_ = State::Data;
        }
        break;
    }
  }
  return taken;
}

// Answers each request once, so that the two sides never echo each other.
void TelnetCodec::Negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply) {
  const bool wanted = option == kBinary || option == kSuppressGoAhead || option == kComPort;
  const auto answer = [&reply, option](uint8_t word) {
    reply.insert(reply.end(), {kIac, word, option});
  };
  switch (verb) {
    case kDo:
      if (!wanted) {
        answer(kWont);
      } else if (!willSent_.test(option)) {
        willSent_.set(option);
        answer(kWill);
      }
      break;
    case kDont:
      if (willSent_.test(option)) {
        willSent_.reset(option);
        answer(kWont);
      }
      break;
    case kWill:
      // A refusal is not recorded, so the same request is refused again each time it comes.
      if (option == kComPort || !wanted) {
        answer(kDont);
      } else if (!doSent_.test(option)) {
        doSent_.set(option);
        answer(kDo);
      }
      break;
    case kWont:
      if (doSent_.test(option)) {
        doSent_.reset(option);
        answer(kDont);
      }
      break;
  }
}

void TelnetCodec::SubNegotiation(Taken& taken) {
  if (sub_.size() >= 6 && sub_[0] == kComPort && sub_[1] == kServerOffset + kSetBaudRate) {
    taken.baudRate = (uint32_t{sub_[2]} << 24) | (uint32_t{sub_[3]} << 16) |
                     (uint32_t{sub_[4]} << 8) | uint32_t{sub_[5]};
  }
  // With three data bytes, a confirmation and two more data bytes, purgedAt is 3; a later
  // confirmation in the same run leaves it there.
  if (!taken.purgedAt && sub_.size() >= 2 && sub_[0] == kComPort &&
      sub_[1] == kServerOffset + kPurgeData)
    taken.purgedAt = taken.data.size();
  // Line and modem state reports are not needed: the protocol has its own time limits.
}

}  // namespace kora
