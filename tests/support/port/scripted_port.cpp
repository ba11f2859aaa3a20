/*
 * Plays the far side of a port on the test's clock, with counters and failure switches for the
 * test to use. Write collects bytes until the framing ends a request, and EndRequest queues the
 * answer's pieces by due time. Deliver moves due pieces to inbox_, and each reading method calls
 * it first. RemoteAnswer builds a checksummed answer for such a script.
 */
#include "port/scripted_port.h"

#include <algorithm>

#include "image/byte_sum.h"

namespace kora {

void ScriptedPort::Trickle(const std::string& bytes, uint32_t perCharMs) {
  Reply reply;
  for (const char c : bytes) reply.push_back({perCharMs, std::string(1, c)});
  script.push_back(reply);
}

std::vector<uint8_t> ScriptedPort::Request(size_t i) const {
  const std::string& request = requests.at(i);
  return {request.begin(), request.end()};
}

PortError ScriptedPort::Open(const std::string& device, const LineSettings& settings) {
  // Failed attempts count too.
  ++openCount;
  openedDevice = device;
  openedBaud = settings.baudRate;
  if (failOpen) return {PortError::Kind::Unavailable, device + ": permission denied"};
  if (failSettings) return {PortError::Kind::SettingsRefused, ""};
  open_ = true;
  return {};
}

void ScriptedPort::Write(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char c = static_cast<char>(bytes[i]);
    written += c;
    partial_ += c;
    if (framing_ == Framing::Etx && bytes[i] == 0x03) EndRequest();
  }
  // Here each call is one request, whatever bytes it holds, 0x03 included.
  if (framing_ == Framing::EachWrite) EndRequest();
}

void ScriptedPort::EndRequest() {
  requests.push_back(partial_);
  Reply reply;
  if (!script.empty()) {
    reply = script.front();
    script.pop_front();
  } else if (responder) {
    reply = responder(partial_);
  }
  partial_.clear();
  // answerDelayMs shifts the whole answer: with 50, pieces of 10 and 10 ms are due at 60 and 70.
  uint32_t at = clock_.NowMs() + answerDelayMs;
  for (const Piece& piece : reply) {
    at += piece.delayMs;
    pending_.push_back({at, piece.bytes});
  }
}

void ScriptedPort::Deliver() {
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
  ++waitCount;
  if (!open_) return false;
  Deliver();
  if (!inbox_.empty()) return true;
  const uint32_t wait = timeoutMs < 0 ? 0 : static_cast<uint32_t>(timeoutMs);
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
  // The inbox is emptied even when failure is reported; pieces not yet due still arrive later.
  return !failDiscard;
}

bool ScriptedPort::Close() {
  if (failClose) return false;
  // Closing a port that is not open succeeds but is not counted.
  if (open_) ++closeCount;
  open_ = false;
  return true;
}

// n must be at least 5, for the error code's place. The payload starts at byte 8 and is cut before
// the last byte: with n 12, only three bytes fit.
std::vector<uint8_t> RemoteAnswer(size_t n, uint8_t errorCode,
                                  const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> answer(n, 0);
  answer[0] = 0x06;
  answer[4] = errorCode;
  for (size_t i = 0; i < payload.size() && 8 + i < n - 1; ++i) answer[8 + i] = payload[i];
  // Comes last, as the sum covers every byte before it.
  answer[n - 1] = ByteSum({answer.data(), n - 1});
  return answer;
}

}  // namespace kora
