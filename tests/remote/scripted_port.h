// An in-memory serial line whose far side answers each request from a script,
// on a fake clock: waiting advances the clock instead of taking time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/port.h"
#include "link/port_proxy.h"

namespace kora::test {

// An answer passes through two stages: Write puts it into pending_ with an arrival time, and
// WaitForBytes moves it to queue_, from which Read takes it. Without a wait, Read and BytesWaiting
// see nothing new, even when the arrival time has passed.
class ScriptedPort : public Port {
 public:
  explicit ScriptedPort(FakeClock& clock) : clock_(clock) {}

  bool Open(const std::string& device, const LineSettings& settings, std::string& error) override {
    ++openCount;
    openedDevice = device;
    openedBaud = settings.baudRate;
    if (openFails) {
      error = "no such device";
      return false;
    }
    // Leaves error untouched; SettingsRefused() tells the caller which failure it was.
    if (settingsFail) return false;
    open_ = true;
    return true;
  }
  bool SettingsRefused() const override { return settingsFail; }
  bool IsOpen() const override { return open_; }
  std::string Device() const override { return open_ ? openedDevice : std::string(); }
  void Write(const uint8_t* bytes, size_t count) override {
    written.emplace_back(bytes, bytes + count);
    if (!answers.empty()) {
      // There is one slot, so a second request written before the first answer was waited for
      // replaces that answer.
      pending_ = answers.front();
      answers.pop_front();
      arrival_ = clock_.now + answerDelayMs;
      hasPending_ = true;
    }
  }
  size_t Read(uint8_t* bytes, size_t max) override {
    size_t n = 0;
    while (n < max && !queue_.empty()) {
      bytes[n++] = queue_.front();
      queue_.pop_front();
    }
    return n;
  }
  size_t BytesWaiting() override { return queue_.size(); }
  bool WaitForBytes(int timeoutMs) override {
    ++waitCount;
    if (!queue_.empty()) return true;
    // With the clock at 100 and an answer due at 105, a wait of 3 moves the clock to 103 and
    // returns false. A second wait of 3 reaches to 106, so it stops at 105 and returns true.
    const uint32_t deadline = clock_.now + static_cast<uint32_t>(timeoutMs);
    if (hasPending_ && arrival_ <= deadline) {
      // An answer may already be overdue, and the clock must not run backwards.
      clock_.now = std::max(clock_.now, arrival_);
      queue_.insert(queue_.end(), pending_.begin(), pending_.end());
      hasPending_ = false;
      return !queue_.empty();
    }
    clock_.now = deadline;
    return false;
  }
  bool DiscardInput() override {
    // An answer still pending is not dropped and can arrive later.
    queue_.clear();
    return !discardFails;
  }
  bool DiscardOutput() override { return !discardFails; }
  void ClearError() override {}
  bool Close() override {
    // Closing a closed port is not counted.
    if (open_) ++closeCount;
    open_ = false;
    return true;
  }

  // Script and record.
  std::deque<std::vector<uint8_t>> answers;  // one per request written
  uint32_t answerDelayMs = 5;
  bool openFails = false;
  bool settingsFail = false;  // opens, but refuses the line settings
  bool discardFails = false;
  std::vector<std::vector<uint8_t>> written;
  std::string openedDevice;
  int openedBaud = 0;
  int openCount = 0;
  int closeCount = 0;
  int waitCount = 0;

 private:
  FakeClock& clock_;
  bool open_ = false;
  std::deque<uint8_t> queue_;
  std::vector<uint8_t> pending_;
  uint32_t arrival_ = 0;
  bool hasPending_ = false;
};

using kora::PortProxy;

// A good answer of n bytes: ACK, the error code at 4, the payload from 8, the
// block check last.
inline std::vector<uint8_t> RemoteAnswer(size_t n, uint8_t errorCode = 0,
                                         const std::vector<uint8_t>& payload = {}) {
  std::vector<uint8_t> answer(n, 0);
  answer[0] = 0x06;
  answer[4] = errorCode;
  // The payload is cut off before the last byte, which belongs to the block check. With n = 8
  // there is no room for it; with n = 64 it can fill bytes 8 to 62. n must be at least 5 for the
  // error code to fit.
  for (size_t i = 0; i < payload.size() && 8 + i < n - 1; ++i) answer[8 + i] = payload[i];
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < n; ++i) sum += answer[i];
  answer[n - 1] = static_cast<uint8_t>(sum);
  return answer;
}

}  // namespace kora::test
