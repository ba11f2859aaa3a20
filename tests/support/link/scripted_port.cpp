/*
 * Plays the far side of a port on a clock that the test holds. Write cuts the bytes into requests
 * at 0x03, and each takes the next scripted reply, or else the responder's. The reply's pieces
 * wait in pending_ with their due times until Deliver moves them to inbox_, where Read finds them.
 * WaitForBytes moves the clock itself.
 */
#include "link/scripted_port.h"

#include <algorithm>

namespace kora {

// Delays add up: three characters at 10 ms are due 10, 20 and 30 ms after the request.
void ScriptedPort::Trickle(const std::string& bytes, uint32_t perCharMs) {
  Reply reply;
  for (const char c : bytes) reply.push_back({perCharMs, std::string(1, c)});
  script.push_back(reply);
}

bool ScriptedPort::Open(const std::string& device, const LineSettings&, std::string& error) {
  openedDevice = device;
  if (failOpen) {
    error = device + ": permission denied";
    return false;
  }
  // Unlike failOpen, this leaves error untouched.
  if (failSettings) return false;
  open_ = true;
  return true;
}

void ScriptedPort::Write(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char c = static_cast<char>(bytes[i]);
    written += c;
    partial_ += c;
    if (bytes[i] != 0x03) continue;
    requests.push_back(partial_);
    Reply reply;
    if (!script.empty()) {
      reply = script.front();
      script.pop_front();
    } else if (responder) {
      reply = responder(partial_);
    }
    partial_.clear();
    uint32_t at = clock_.NowMs();
    for (const Piece& piece : reply) {
      at += piece.delayMs;
      pending_.push_back({at, piece.bytes});
    }
  }
}

void ScriptedPort::Deliver() {
  // The signed difference holds across the 32-bit wrap: at 5, a piece due at 0xFFFFFFFE is 7 ms
  // late.
  while (!pending_.empty() && static_cast<int32_t>(clock_.NowMs() - pending_.front().at) >= 0) {
    inbox_ += pending_.front().bytes;
    pending_.pop_front();
  }
}

size_t ScriptedPort::Read(uint8_t* bytes, size_t max) {
  Deliver();
  const size_t count = std::min(max, inbox_.size());
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(inbox_[i]);
  inbox_.erase(0, count);
  return count;
}

size_t ScriptedPort::BytesWaiting() {
  Deliver();
  return inbox_.size();
}

bool ScriptedPort::WaitForBytes(int timeoutMs) {
  if (!open_) return false;
  Deliver();
  if (!inbox_.empty()) return true;
  const uint32_t wait = timeoutMs < 0 ? 0 : static_cast<uint32_t>(timeoutMs);
  // Deliver has left only future pieces, so the unsigned gap is true. With one due in 30 ms, a
  // wait of 100 moves the clock by 30.
  if (!pending_.empty() && pending_.front().at - clock_.NowMs() <= wait) {
    clock_.now = pending_.front().at;
    Deliver();
    return true;
  }
  clock_.Advance(wait);
  return false;
}

bool ScriptedPort::DiscardInput() {
  ++discardInputCount;
  Deliver();
  inbox_.clear();
  return true;
}

bool ScriptedPort::Close() {
  if (failClose) return false;
  open_ = false;
  return true;
}

}  // namespace kora
