// ser2net in front of a device for a test or a benchmark: an RFC 2217
// accepter, a raw TCP accepter and a plain telnet one on 127.0.0.1, from a
// configuration file of its own; started and stopped by its process id.
#pragma once

#include <sys/types.h>

#include <string>

namespace kora::test {

// A port on 127.0.0.1 that nothing listens on at the moment.
int FreePort();

inline const char kSer2net[] = "/usr/sbin/ser2net";

class Ser2net {
 public:
  // Returns once every accepter listens, or when ser2net could not be made
  // to (Ready() then says so); its log is ser2net.log in dir.
  Ser2net(const std::string& dir, const std::string& device);
  ~Ser2net() { Stop(); }
  Ser2net(const Ser2net&) = delete;
  Ser2net& operator=(const Ser2net&) = delete;

  std::string Rfc2217() const { return "rfc2217://127.0.0.1:" + std::to_string(telnetPort_); }
  std::string Raw() const { return "tcp://127.0.0.1:" + std::to_string(rawPort_); }
  // Telnet without COM-port control: the line settings cannot be set.
  std::string PlainTelnet() const {
    return "rfc2217://127.0.0.1:" + std::to_string(plainTelnetPort_);
  }
  bool Ready() const { return ready_; }
  // Why it is not ready, with what ser2net logged; "" when it is.
  const std::string& Problem() const { return problem_; }
  void Stop();
  // Killed at once, as by a crash or a power cut: nothing is closed in order.
  void Kill();
  // Starts again after Stop or Kill, on the same ports while they are free;
  // true once ready.
  bool Restart();

 private:
  bool Start();
  void StartOnFreePorts();

  std::string dir_;
  std::string device_;
  int telnetPort_ = 0;
  int rawPort_ = 0;
  int plainTelnetPort_ = 0;
  pid_t pid_ = -1;
  bool ready_ = false;
  std::string problem_;
};

}  // namespace kora::test
