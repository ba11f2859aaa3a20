// kora emulate over loopback UDP for a project of 20 groups, beside a bare
// UDP echo loop in a process of its own over the same kind of sockets: the
// answers per second of a partner that sends as fast as the answers come (one
// message in flight, and 32), and the answer time's median and p99 at a fixed
// 10,000 messages per second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "emulator_process.h"
#include "image/project_file.h"
#include "project_builder.h"
#include "run_program.h"

namespace {

using Clock = std::chrono::steady_clock;
// Message() spreads its sequence numbers over kGroups * kReceiveFrames = 160 headers. With 20
// groups the group letters run from A to T, and the frame letters from a to h.
constexpr int kGroups = 20;
constexpr int kReceiveFrames = 8;
constexpr auto kFlatOut = std::chrono::seconds(3);
constexpr double kPacedSeconds = 3;
// Together with kPacedSeconds this gives 3 * 10000 = 30000 messages. The send interval is an
// integer division of a second in nanoseconds, so a rate that does not divide 1000000000 evenly
// would be rounded to a slightly shorter interval.
constexpr int kPacedRate = 10000;

// Each Receive frame takes 02, its group's letter, its own letter and eight
// ARRAY bytes into an area of its own, and is answered by a Send frame that
// reads them back: the answer carries the message's sequence number.
kora::Project Plant() {
  kora::test::ProjectBuilder builder;
  for (int g = 0; g < kGroups; ++g) {
    builder.group("GROUP" + std::to_string(10 + g));
    for (int f = 0; f < kReceiveFrames; ++f) {
      // Areas lie 10 bytes apart for 8 bytes of data and groups 1000 apart, so no two frames share
      // bytes: group 2, frame 3 starts at 2030. Overlapping areas would let one message overwrite
      // the sequence number another answer carries.
      const std::string area = "%MB" + std::to_string(1000 * g + 10 * f);
      builder.receive("RECV" + std::to_string(f))
          .area(area)
          .immediateResponse("SEND" + std::to_string(f))
          .constBytes({0x02, static_cast<uint8_t>('A' + g), static_cast<uint8_t>('a' + f)})
          .array(8);
    }
    for (int f = 0; f < kReceiveFrames; ++f) {
      // This must be the same address as in the Receive loop above, or the answer would not carry
      // back the bytes just received.
      const std::string area = "%MB" + std::to_string(1000 * g + 10 * f);
      builder.send("SEND" + std::to_string(f), true)
          .area(area)
          .constBytes({0x06, static_cast<uint8_t>('A' + g), static_cast<uint8_t>('a' + f)})
          .array(8);
    }
  }
  return builder.build();
}

// Sequence 171 gives frame 171 % 160 = 11, so group letter B (11 / 8 = 1) and frame letter d (11 %
// 8 = 3). The eight bytes after the header hold the sequence, lowest byte first: 0xAB and seven
// zeros.
std::vector<uint8_t> Message(uint64_t sequence) {
  const int frame = static_cast<int>(sequence % (kGroups * kReceiveFrames));
  std::vector<uint8_t> bytes = {0x02, static_cast<uint8_t>('A' + frame / kReceiveFrames),
                                static_cast<uint8_t>('a' + frame % kReceiveFrames)};
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sequence >> (8 * i)));
  return bytes;
}

// Reverses the byte order of Message(), skipping the three header bytes. It reads up to
// answer[10], so the caller must have checked for 11 bytes first.
uint64_t SequenceOf(const uint8_t* answer) {
  uint64_t sequence = 0;
  for (int i = 0; i < 8; ++i) sequence |= static_cast<uint64_t>(answer[3 + i]) << (8 * i);
  return sequence;
}

// Connecting a datagram socket sends nothing; it fixes the peer, so send() needs no address and
// recv() gets datagrams from that port alone.
int Connected(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return -1;
  return fd;
}

// A bare echo loop in a child process: every datagram back to its sender.
pid_t StartEcho(uint16_t& port) {
  // The socket is bound before the fork, so the parent knows the port at once and messages sent
  // before the child first runs wait in the socket's queue.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self);
  // Port 0 was bound, so the kernel chose a free one; getsockname() tells which.
  socklen_t size = sizeof self;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &size);
  port = ntohs(self.sin_port);
  const pid_t child = ::fork();
  if (child == 0) {
    uint8_t buffer[65536];
    // The child never leaves this loop, so the caller has to kill it and reap it.
    while (true) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n =
          ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n < 0) continue;
      ::sendto(fd, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }
  ::close(fd);
  return child;
}

struct FlatOut {
  double perSecond = 0;
  uint64_t wrong = 0;
};

// Keeps `window` messages in flight: each answer sends the next.
FlatOut RunFlatOut(uint16_t port, int window) {
  const int fd = Connected(port);
  uint64_t sent = 0, answered = 0, wrong = 0;
  // The window is filled before the clock starts; from then on each datagram received triggers one
  // send, which keeps the number in flight steady.
  for (; sent < static_cast<uint64_t>(window); ++sent) {
    const std::vector<uint8_t> message = Message(sent);
    ::send(fd, message.data(), message.size(), 0);
  }
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + kFlatOut;
  uint8_t answer[2048];
  while (Clock::now() < end) {
    pollfd ready{fd, POLLIN, 0};
    // With one message in flight, a single lost datagram would otherwise stall the run for good.
    // After a second of silence a whole new window goes out, with fresh sequence numbers.
    if (::poll(&ready, 1, 1000) <= 0) {
      std::fprintf(stderr, "emulate_bench: an answer did not come; %llu in flight again\n",
                   static_cast<unsigned long long>(window));
      for (int i = 0; i < window; ++i, ++sent) {
        const std::vector<uint8_t> message = Message(sent);
        ::send(fd, message.data(), message.size(), 0);
      }
      continue;
    }
    const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
    // An answer is 3 header bytes and 8 data bytes. The emulator's starts with 0x06, while the
    // echo loop returns the request itself, which starts with 0x02.
    if (n == 11 && (answer[0] == 0x06 || answer[0] == 0x02)) {
      ++answered;
    } else {
      // A failed recv() lands here too, as n is then -1.
      ++wrong;
    }
    const std::vector<uint8_t> message = Message(sent++);
    ::send(fd, message.data(), message.size(), 0);
  }
  // The end is checked between messages and a poll may last a second, so the rate is taken over
  // the time really elapsed rather than over kFlatOut.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The answers still in flight are drained so the next run starts clean.
  uint8_t drain[2048];
  pollfd ready{fd, POLLIN, 0};
  while (::poll(&ready, 1, 100) > 0) (void)::recv(fd, drain, sizeof drain, 0);
  ::close(fd);
  return {static_cast<double>(answered) / seconds, wrong};
}

struct Paced {
  double medianMicros = 0, p99Micros = 0, maxMicros = 0;
  uint64_t sent = 0, answered = 0;
};

// Sends at a fixed rate on a schedule of absolute times and takes the answers
// between the sends; each answer's time from its own message's send.
Paced RunPaced(uint16_t port) {
  const int fd = Connected(port);
  const uint64_t total = static_cast<uint64_t>(kPacedSeconds * kPacedRate);
  std::vector<Clock::time_point> sentAt(total);
  std::vector<double> micros;
  micros.reserve(total);
  const auto interval = std::chrono::nanoseconds(1000000000 / kPacedRate);
  const Clock::time_point start = Clock::now() + std::chrono::milliseconds(10);
  uint64_t next = 0;
  uint8_t answer[2048];
  const auto take = [&] {
    const ssize_t n = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT);
    // An empty queue gives -1, which ends the caller's drain loop.
    if (n != 11) return false;
    const uint64_t sequence = SequenceOf(answer);
    // Keeps the index within the entries of sentAt that have been filled.
    if (sequence < next) {
      micros.push_back(
          std::chrono::duration<double, std::micro>(Clock::now() - sentAt[sequence]).count());
    }
    return true;
  };
  const Clock::time_point lastAnswer =
      start + interval * static_cast<int64_t>(total) + std::chrono::milliseconds(200);
  while (true) {
    const Clock::time_point now = Clock::now();
    // Due times count from start, so delays do not add up: message 5 is due 500 us after it. When
    // the loop is late, it sends all overdue messages before it takes answers again.
    if (next < total && now >= start + interval * static_cast<int64_t>(next)) {
      const std::vector<uint8_t> message = Message(next);
      // Stamped with the real send time, not the due time, so a late sender does not lengthen the
      // measured answer time.
      sentAt[next] = Clock::now();
      ::send(fd, message.data(), message.size(), 0);
      ++next;
      continue;
    }
    // Missing answers hold the run open until 200 ms after the end of the schedule.
    if (next == total && (micros.size() == total || now >= lastAnswer)) break;
    const Clock::time_point until =
        next < total ? start + interval * static_cast<int64_t>(next) : lastAnswer;
    // The wait is positive here: a message already due was sent above, and a passed deadline has
    // left the loop. ppoll() takes nanoseconds, which the 100 us interval needs, as poll() counts
    // in milliseconds.
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
    timespec timeout{static_cast<time_t>(wait.count() / 1000000000), wait.count() % 1000000000};
    pollfd ready{fd, POLLIN, 0};
    if (::ppoll(&ready, 1, &timeout, nullptr) > 0) {
      while (take()) {
      }
    }
  }
  ::close(fd);
  Paced paced;
  paced.sent = total;
  paced.answered = micros.size();
  if (!micros.empty()) {
    std::sort(micros.begin(), micros.end());
    paced.medianMicros = micros[micros.size() / 2];
    // With all 30000 answers this is index 29700, and the median is index 15000. Unanswered
    // messages are not in these figures; they show as the gap between answered and sent.
    paced.p99Micros = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    paced.maxMicros = micros.back();
  }
  return paced;
}

void Report(const char* name, uint16_t port) {
  const FlatOut one = RunFlatOut(port, 1);
  const FlatOut many = RunFlatOut(port, 32);
  const Paced paced = RunPaced(port);
  std::printf("%-22s %12.0f %12.0f %10.1f %10.1f %10.1f %8llu/%llu\n", name, one.perSecond,
              many.perSecond, paced.medianMicros, paced.p99Micros, paced.maxMicros,
              static_cast<unsigned long long>(paced.answered),
              static_cast<unsigned long long>(paced.sent));
  if (one.wrong || many.wrong) {
    std::printf("  %llu wrong answers\n", static_cast<unsigned long long>(one.wrong + many.wrong));
  }
}

}  // namespace

int main() {
  const std::string dir = kora::test::TempDir();
  const std::string project = dir + "/plant.kor";
  kora::Project plant = Plant();
  kora::RecordingPrompter prompter;
  const std::optional<kora::Block> bytes = kora::ProjectFileBytes(plant, prompter);
  std::string error;
  // If the bytes could not be made, the write is skipped and error stays empty in the message.
  if (!bytes || !kora::WriteFileAtomically(project, *bytes, error)) {
    std::fprintf(stderr, "emulate_bench: the project was not written %s\n", error.c_str());
    return 1;
  }
  kora::test::EmulatorProcess emulator(project, {"--udp", "127.0.0.1:0", "-q"});
  if (emulator.ports().empty()) {
    std::fprintf(stderr, "emulate_bench: kora emulate did not start: %s\n", emulator.err().c_str());
    return 1;
  }
  uint16_t echoPort = 0;
  // Forked after the early returns, so neither of them leaves the endless echo process behind.
  const pid_t echo = StartEcho(echoPort);
  std::printf(
      "%d groups, %d Receive frames answered; answers per second flat out, answer time "
      "at %d messages per second\n",
      kGroups, kGroups * kReceiveFrames, kPacedRate);
  std::printf("%-22s %12s %12s %10s %10s %10s %13s\n", "", "1 in flight", "32 in flight",
              "median us", "p99 us", "max us", "answered");
  Report("bare UDP echo loop", echoPort);
  Report("kora emulate", emulator.ports()[0]);
  ::kill(echo, SIGKILL);
  ::waitpid(echo, nullptr, 0);
  // The exit status follows the emulator's own end; wrong or missing answers show in the printed
  // table alone.
  return emulator.Stop(SIGTERM) == 0 ? 0 : 1;
}
