// An in-memory far side for tests: answers each request from a script or a
// responder, on a fake clock, so that time limits can be checked to the
// millisecond without waiting. A request is the bytes up to ETX on the CPU
// link, or each write on the remote-setting line.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/clock.h"
#include "port/port.h"

namespace kora {

class ScriptedPort : public Port {
 public:
  enum class Framing { Etx, EachWrite };

  // Bytes that become readable delayMs after the previous piece of the same
  // answer (the first piece: after the request).
  struct Piece {
    uint32_t delayMs = 0;
    std::string bytes;
  };
  using Reply = std::vector<Piece>;

  explicit ScriptedPort(FakeClock& clock, Framing framing = Framing::Etx)
      : clock_(clock), framing_(framing) {}

  // The next request is answered with these bytes after delayMs.
  void Answer(std::string bytes, uint32_t delayMs = 0) { script.push_back({{delayMs, bytes}}); }
  void Answer(const std::vector<uint8_t>& bytes, uint32_t delayMs = 0) {
    Answer(std::string(bytes.begin(), bytes.end()), delayMs);
  }
  // One character every perCharMs.
  void Trickle(const std::string& bytes, uint32_t perCharMs);
  // The next request draws no answer.
  void Silent() { script.push_back({}); }
  // Answers requests once the script is used up; none: silence.
  std::function<Reply(const std::string& request)> responder;
  // The bytes of request i.
  std::vector<uint8_t> Request(size_t i) const;

  std::deque<Reply> script;
  uint32_t answerDelayMs = 0;         // added before every answer
  std::string written;                // every byte written
  std::vector<std::string> requests;  // written, split into requests
  std::string openedDevice;
  int openedBaud = 0;
  bool failOpen = false;
  bool failSettings = false;  // opens, but refuses the line settings
  bool failClose = false;
  bool failDiscard = false;  // neither buffer can be emptied
  int openCount = 0;
  int closeCount = 0;
  int waitCount = 0;
  int discardInputCount = 0;
  std::vector<size_t> purgedAt;  // the number of requests written at each purge
  int clearErrorCount = 0;

  PortError Open(const std::string& device, const LineSettings& settings) override;
  bool IsOpen() const override { return open_; }
  std::string Device() const override { return openedDevice; }
  void Write(const uint8_t* bytes, size_t count) override;
  size_t Read(uint8_t* bytes, size_t max) override;
  size_t BytesWaiting() override;
  bool WaitForBytes(int timeoutMs) override;
  bool DiscardInput() override;
  bool DiscardOutput() override { return !failDiscard; }
  void Purge() override {
    purgedAt.push_back(requests.size());
    DiscardInput();
  }
  void ClearError() override { ++clearErrorCount; }
  bool Close() override;

  // The device goes away: the port closes under the line, as a serial
  // adapter's does when it is pulled out.
  void GoAway() {
    open_ = false;
    gone_ = true;
  }
  bool Gone() override { return gone_; }

  // Makes bytes readable at once, as if they had arrived late.
  void Inject(const std::string& bytes) { inbox_ += bytes; }

 private:
  struct Pending {
    uint32_t at;
    std::string bytes;
  };
  void EndRequest();
  void Deliver();

  FakeClock& clock_;
  Framing framing_;
  bool open_ = false;
  bool gone_ = false;
  std::string partial_;
  std::deque<Pending> pending_;
  std::string inbox_;
};

// A good remote-setting answer of n bytes: ACK, the error code at 4, the
// payload from 8, the block check last.
std::vector<uint8_t> RemoteAnswer(size_t n, uint8_t errorCode = 0,
                                  const std::vector<uint8_t>& payload = {});

}  // namespace kora
