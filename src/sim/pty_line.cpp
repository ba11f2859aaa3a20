#include "sim/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>

#include "sim/line_speed.h"

namespace kora::sim {
namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

// Call it right after the failing call: it reads errno, which later calls may overwrite.
std::string Errno(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Keeps each request on one line of the log: a carriage return becomes <0D> and a byte such as
// 0xFF becomes <FF>.
std::string Printable(const std::string& request) {
  std::string out;
  for (const char c : request) {
    switch (static_cast<uint8_t>(c)) {
      case 0x02:
        out += "<STX>";
        break;
      case 0x03:
        out += "<ETX>";
        break;
      case 0x05:
        out += "<ENQ>";
        break;
      default:
        if (static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x7F) {
          out += c;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "<%02X>", static_cast<uint8_t>(c));
          out += hex;
        }
    }
  }
  return out;
}

}  // namespace

// The link is removed only when slavePath_ is set. Open clears that path when it could not make
// the link, so whatever stands at linkPath then is left alone.
PtyLine::~PtyLine() {
  if (!options_.linkPath.empty() && !slavePath_.empty()) ::unlink(options_.linkPath.c_str());
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool PtyLine::Open(const PtyOptions& options, std::string& error) {
  options_ = options;
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  // The slave can be opened only after grantpt and unlockpt have both succeeded on the master.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = Errno("cannot open a pseudo-terminal");
    return false;
  }
  const char* name = ::ptsname(master_);
  if (!name) {
    error = Errno("ptsname");
    return false;
  }
  // ptsname returns a static buffer that a later call may overwrite, so the path is copied.
  slavePath_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0) {
    error = Errno("cannot open the slave device");
    return false;
  }
  // Without raw mode the terminal layer would echo answers back to the master and could translate
  // or hold back control characters.
  termios raw{};
  if (::tcgetattr(slave_, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // symlink fails when the path exists, so an entry left there from before is removed first.
  if (!options.linkPath.empty()) {
    ::unlink(options.linkPath.c_str());
    if (::symlink(name, options.linkPath.c_str()) != 0) {
      error = Errno(("cannot make the link " + options.linkPath).c_str());
      slavePath_.clear();
      return false;
    }
  }
  return true;
}

int PtyLine::Run(LineReader& reader) {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  ::sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  const int stopFd = ::signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (stopFd < 0) {
    std::fprintf(stderr, "kora-sim: %s\n", Errno("signalfd").c_str());
    return 1;
  }
  std::FILE* log = options_.logPath.empty() ? nullptr : std::fopen(options_.logPath.c_str(), "a");
  std::FILE* speedLog =
      options_.speedLogPath.empty() ? nullptr : std::fopen(options_.speedLogPath.c_str(), "a");
  int loggedSpeed = 0;

  // With pacing, each character takes ten bit times on the line, both ways: a
  // request counts as arrived when its last character would have, and answer
  // characters leave one bit-time slot after another.
  const Micros charTime =
      options_.baudRate > 0 ? Micros(10'000'000 / options_.baudRate) : Micros(0);
  Clock::time_point rxFree = Clock::now();
  Clock::time_point txFree = Clock::now();
  struct Outgoing {
    Clock::time_point at;
    char byte;
    bool last;  // of its answer
  };
  // Characters of one answer leave in groups of this many: each group when
  // its last character is due, and an answer's last character on time, so
  // that an answer is complete exactly when the line would have it.
  constexpr size_t kGroup = 8;
  std::deque<Outgoing> outgoing;

  for (;;) {
    const Clock::time_point now = Clock::now();
    // Send what is due.
    std::string due;
    while (!outgoing.empty() && outgoing.front().at <= now) {
      due += outgoing.front().byte;
      outgoing.pop_front();
    }
    if (!due.empty()) {
      const ssize_t wrote = ::write(master_, due.data(), due.size());
      if (wrote < static_cast<ssize_t>(due.size())) {
        // The slave's queue is full (nobody reads): what did not fit is lost, as on a line.
      }
    }
    // Asleep until the next group is due (to the nanosecond: a slot at
    // 38400 baud is 260 us) or a request or a stop comes.
    timespec wait{};
    const timespec* timeout = nullptr;
    if (!outgoing.empty()) {
      size_t end = 0;
      while (end + 1 < std::min(kGroup, outgoing.size()) && !outgoing[end].last) ++end;
      const auto left = std::max(
          std::chrono::duration_cast<std::chrono::nanoseconds>(outgoing[end].at - Clock::now()),
          std::chrono::nanoseconds(0));
      wait.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
      wait.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
      timeout = &wait;
    }
    pollfd fds[2] = {{master_, POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int ready = ::ppoll(fds, 2, timeout, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "kora-sim: %s\n", Errno("poll").c_str());
      break;
    }
    if (fds[1].revents & POLLIN) break;
    if (!(fds[0].revents & POLLIN)) continue;
    char buffer[512];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) continue;
    const Clock::time_point readAt = Clock::now();
    for (ssize_t i = 0; i < got; ++i) {
      rxFree = std::max(rxFree, readAt) + charTime;
      std::optional<std::string> answer = reader.Feed(static_cast<uint8_t>(buffer[i]));
      if (!answer) continue;
      if (log) {
        std::fprintf(log, "%s\n", Printable(reader.requests.back()).c_str());
        std::fflush(log);
      }
      if (speedLog && LineSpeed(slave_) != loggedSpeed) {
        loggedSpeed = LineSpeed(slave_);
        std::fprintf(speedLog, "%d\n", loggedSpeed);
        std::fflush(speedLog);
      }
      if (charTime.count() == 0) {
        if (!answer->empty()) {
          const ssize_t wrote = ::write(master_, answer->data(), answer->size());
          (void)wrote;
        }
        continue;
      }
      txFree = std::max(txFree, rxFree);
      for (size_t i = 0; i < answer->size(); ++i) {
        txFree += charTime;
        outgoing.push_back({txFree, (*answer)[i], i + 1 == answer->size()});
      }
    }
  }
  if (log) std::fclose(log);
  if (speedLog) std::fclose(speedLog);
  ::close(stopFd);
  return 0;
}

}  // namespace kora::sim
