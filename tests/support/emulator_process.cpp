/*
 * Runs the emulator with its three standard streams on pipes and reads its output as lines.
 * ReadLine cuts one line from buffer_, and ReadOne sorts it into events_ or lines_. NextEvent and
 * NextLine each take from their own queue and read on while it is empty, so a line of the other
 * kind met on the way is kept for later. Standard error is read only in Stop, which also reaps the
 * process. LoopbackPeer is the network side, with the same deadline handling.
 */
#include "emulator_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <chrono>

#include "run_program.h"

namespace kora::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never below 0, because poll takes a negative timeout as no limit at all.
int MillisLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<int64_t>(left, 0));
}

}  // namespace

EmulatorProcess::EmulatorProcess(const std::string& project, std::vector<std::string> options,
                                 int listeners) {
  std::vector<std::string> argv = {BinDir() + "/kora", "emulate", project, "--json"};
  argv.insert(argv.end(), options.begin(), options.end());
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The child must not keep in[1], or its standard input would never end when the parent closes
    // its own copy.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_ = in[1];
  out_ = out[0];
  errFd_ = err[0];
  // One "listening" event is awaited per listener, up to 10 s each. The first that fails to come
  // ends the loop, leaving ports_ shorter than listeners.
  for (int i = 0; i < listeners; ++i) {
    const std::optional<QJsonObject> event = WaitFor("listening", 10000);
    if (!event) break;
    ports_.push_back(static_cast<uint16_t>((*event)["port"].toInt()));
  }
}

EmulatorProcess::~EmulatorProcess() {
  if (pid_ > 0) Stop(SIGKILL);
}

// Takes a line already in buffer_ before polling, so a timeout of 0 still returns it. A part line
// stays in buffer_ when the deadline passes.
bool EmulatorProcess::ReadLine(std::string& line, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    pollfd fd{out_, POLLIN, 0};
    if (::poll(&fd, 1, MillisLeft(deadline)) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

bool EmulatorProcess::ReadOne(int timeoutMs) {
  std::string line;
  if (!ReadLine(line, timeoutMs)) return false;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
  // Text that is no JSON gives a document that is no object, so it goes to lines_, as does an
  // object without "event".
  if (document.isObject() && document.object().contains("event")) {
    events_.push_back(document.object());
  } else {
    lines_.push_back(line);
  }
  return true;
}

std::optional<QJsonObject> EmulatorProcess::NextEvent(int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (events_.empty()) {
    if (!ReadOne(MillisLeft(deadline))) return std::nullopt;
  }
  QJsonObject event = events_.front();
  events_.pop_front();
  return event;
}

// One deadline covers the whole search. Events of other names are taken off the queue and lost, so
// wait for events in the order they come.
std::optional<QJsonObject> EmulatorProcess::WaitFor(const std::string& event, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::optional<QJsonObject> next = NextEvent(MillisLeft(deadline))) {
    if ((*next)["event"].toString().toStdString() == event) return next;
  }
  return std::nullopt;
}

std::optional<std::string> EmulatorProcess::NextLine(int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (lines_.empty()) {
    if (!ReadOne(MillisLeft(deadline))) return std::nullopt;
  }
  std::string line = lines_.front();
  lines_.pop_front();
  return line;
}

void EmulatorProcess::Command(const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(in_, text.data(), text.size());
}

// Gives -1 when there is no process or a signal ended it. err_ is filled only here, after the end,
// so err() is empty until then.
int EmulatorProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Makes a second Stop, and the one in the destructor, do nothing; the descriptors below are then
  // closed just once.
  pid_ = -1;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(errFd_, chunk, sizeof chunk)) > 0) err_.append(chunk, static_cast<size_t>(n));
  for (int fd : {in_, out_, errFd_}) ::close(fd);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

LoopbackPeer::LoopbackPeer(uint16_t port, bool tcp) : tcp_(tcp) {
  fd_ = ::socket(AF_INET, (tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On UDP, connect sends nothing: it fixes the far address, so that plain send and recv work and
  // datagrams from elsewhere are not received.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // Each write its own segment, so that one byte a time reaches the far side so.
  const int one = 1;
  if (tcp) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

LoopbackPeer::~LoopbackPeer() {
  if (fd_ >= 0) ::close(fd_);
}

// MSG_NOSIGNAL keeps a connection closed by the far side from ending the test with SIGPIPE.
void LoopbackPeer::Send(const std::vector<uint8_t>& bytes) {
  (void)!::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// On TCP the result can be longer than count, since a whole chunk is added at a time. On UDP one
// datagram ends the wait, whatever its size.
std::vector<uint8_t> LoopbackPeer::Receive(size_t count, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<uint8_t> bytes;
  while (bytes.size() < count) {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, MillisLeft(deadline)) <= 0) break;
    uint8_t chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (!tcp_) break;
  }
  return bytes;
}

uint16_t LoopbackPeer::localPort() const {
  sockaddr_in self{};
  socklen_t size = sizeof self;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&self), &size);
  return ntohs(self.sin_port);
}

}  // namespace kora::test
