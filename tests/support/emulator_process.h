// Runs kora emulate for a test: started with --json and stopped by its
// process id, its ports read from its "listening" events, its events read as
// they come; and a partner's socket on loopback that waits for answers with
// a deadline, never by sleeping.
#pragma once

#include <sys/types.h>

#include <QJsonObject>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kora::test {

class EmulatorProcess {
 public:
  // Starts kora emulate PROJECT with the options and --json, and returns once
  // it has said where it listens (or has ended: ports() is then empty).
  EmulatorProcess(const std::string& project, std::vector<std::string> options, int listeners = 1);
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // The ports of the listening events, in their order.
  const std::vector<uint16_t>& ports() const { return ports_; }
  // The next event, or nothing when none comes within timeoutMs.
  std::optional<QJsonObject> NextEvent(int timeoutMs = 5000);
  // The next event of the name, the ones before it passed over.
  std::optional<QJsonObject> WaitFor(const std::string& event, int timeoutMs = 5000);
  // A line on its standard input.
  void Command(const std::string& line);
  // The next line it prints that is no event (show's answer).
  std::optional<std::string> NextLine(int timeoutMs = 5000);
  // Sends the signal and waits for the end; the exit status (-1: killed).
  int Stop(int signal);
  const std::string& err() const { return err_; }

 private:
  bool ReadLine(std::string& line, int timeoutMs);
  // One printed line into events_ or lines_.
  bool ReadOne(int timeoutMs);

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, errFd_ = -1;
  std::string buffer_;
  std::string err_;
  std::vector<uint16_t> ports_;
  std::deque<QJsonObject> events_;
  std::deque<std::string> lines_;  // printed lines that are no event
};

// A socket connected to 127.0.0.1:port.
class LoopbackPeer {
 public:
  LoopbackPeer(uint16_t port, bool tcp);
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;
  bool ok() const { return fd_ >= 0; }
  void Send(const std::vector<uint8_t>& bytes);
  // A datagram, or on TCP the bytes that have come until count are there;
  // what came by the deadline.
  std::vector<uint8_t> Receive(size_t count, int timeoutMs = 5000);
  uint16_t localPort() const;

 private:
  int fd_ = -1;
  bool tcp_;
};

}  // namespace kora::test
