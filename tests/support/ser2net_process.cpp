#include "ser2net_process.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace kora::test {

using namespace std::chrono_literals;

namespace {

// Ports the kernel hands out on 127.0.0.1, all held until the last is chosen so
// that no two are the same.
template <size_t N>
std::array<int, N> FreePorts() {
  std::array<int, N> ports{};
  std::array<int, N> fds{};
  for (size_t i = 0; i < N; ++i) {
    fds[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fds[i], reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fds[i], reinterpret_cast<sockaddr*>(&address), &size);
    ports[i] = ntohs(address.sin_port);
  }
  for (const int fd : fds) ::close(fd);
  return ports;
}

// The socket inodes that a process holds open.
std::set<unsigned long> SocketInodes(pid_t pid) {
  std::set<unsigned long> inodes;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = ::opendir(dir.c_str());
  if (!fds) return inodes;
  while (const dirent* entry = ::readdir(fds)) {
    char target[64] = {};
    if (::readlink((dir + "/" + entry->d_name).c_str(), target, sizeof target - 1) <= 0) continue;
    unsigned long inode = 0;
    if (std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.insert(inode);
  }
  ::closedir(fds);
  return inodes;
}

// True when the process itself listens on 127.0.0.1:port. Read from the
// kernel's socket table rather than by connecting: ser2net opens the device
// for every connection and refuses the next one on that device while it is
// still closing the last, so a probe would turn away the test's own client.
bool ListensOn(pid_t pid, int port) {
  const std::set<unsigned long> own = SocketInodes(pid);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column titles
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
    unsigned long inode = 0;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
        timeout >> inode;
    if (local == wanted && state == "0A" && own.count(inode)) return true;
  }
  return false;
}

// What ser2net has written to its log from offset on.
std::string LogSince(const std::string& path, off_t offset) {
  std::ifstream log(path, std::ios::binary);
  log.seekg(offset);
  std::ostringstream text;
  text << log.rdbuf();
  return text.str();
}

}  // namespace

int FreePort() {
  return FreePorts<1>()[0];
}

Ser2net::Ser2net(const std::string& dir, const std::string& device) : dir_(dir), device_(device) {
  StartOnFreePorts();
}

void Ser2net::StartOnFreePorts() {
  // A port chosen free may be taken by another program before ser2net binds
  // it; ser2net then runs without that accepter, so it starts again on others.
  ready_ = false;
  bool resolved = true;
  for (int attempt = 0; attempt < 5 && !ready_ && resolved; ++attempt) {
    Stop();
    const auto ports = FreePorts<3>();
    telnetPort_ = ports[0];
    rawPort_ = ports[1];
    plainTelnetPort_ = ports[2];
    ready_ = Start();
    // Other ports would not resolve either.
    resolved = problem_.find("Invalid accepter") == std::string::npos;
  }
}

bool Ser2net::Restart() {
  Stop();
  ready_ = Start();
  if (!ready_) StartOnFreePorts();
  return ready_;
}

bool Ser2net::Start() {
  const std::string& dir = dir_;
  const std::string& device = device_;
  const std::string config = dir + "/ser2net.yaml";
  const std::string pidFile = dir + "/ser2net.pid";
  std::ofstream(config) << "connection: &rfc2217\n"
                        << "  accepter: telnet(rfc2217),tcp(nodelay),127.0.0.1," << telnetPort_
                        << "\n"
                        << "  connector: serialdev," << device << ",38400n81,local\n"
                        << "  options:\n    chardelay: false\n"
                        << "connection: &raw\n"
                        << "  accepter: tcp(nodelay),127.0.0.1," << rawPort_ << "\n"
                        << "  connector: serialdev," << device << ",38400n81,local\n"
                        << "  options:\n    chardelay: false\n"
                        << "connection: &telnet\n"
                        << "  accepter: telnet,tcp(nodelay),127.0.0.1," << plainTelnetPort_ << "\n"
                        << "  connector: serialdev," << device << ",38400n81,local\n";
  ::unlink(pidFile.c_str());
  const std::string logPath = dir + "/ser2net.log";
  struct stat before {};
  const off_t logStart = ::stat(logPath.c_str(), &before) == 0 ? before.st_size : 0;
  problem_.clear();
  // ser2net writes its pid file once it has set up every accepter; an
  // accepter it cannot set up it names in its log, and runs on without it.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ::inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY);
  pid_ = ::fork();
  if (pid_ == 0) {
    // -d keeps ser2net in the foreground with its messages on stdout, so that
    // a port it could not take is in its log.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::execl(kSer2net, kSer2net, "-d", "-u", "-c", config.c_str(), "-P", pidFile.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Tells when ser2net ends before it is ready.
  const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  bool written = ::access(pidFile.c_str(), R_OK) == 0;
  while (!written && problem_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        giveUp - std::chrono::steady_clock::now());
    pollfd fds[] = {{watch, POLLIN, 0}, {exited, POLLIN, 0}};
    if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
    if (fds[1].revents) break;
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len && std::strcmp(event->name, "ser2net.pid") == 0) written = true;
      if (event->len && std::strcmp(event->name, "ser2net.log") == 0) {
        // Where only loopback is configured, the resolver of ser2net's
        // accepters finds no address even for 127.0.0.1.
        const std::string log = LogSince(logPath, logStart);
        if (log.find("Invalid accepter") != std::string::npos)
          problem_ = "ser2net could not set up its accepters (" + logPath + "):\n" + log;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  if (exited >= 0) ::close(exited);
  const bool listening = written && ListensOn(pid_, telnetPort_) && ListensOn(pid_, rawPort_) &&
                         ListensOn(pid_, plainTelnetPort_);
  if (!listening && problem_.empty())
    problem_ =
        "ser2net did not listen on every port (" + logPath + "):\n" + LogSince(logPath, logStart);
  // Not ready, it does not end on SIGTERM.
  if (!listening) Kill();
  return listening;
}

void Ser2net::Stop() {
  if (pid_ <= 0) return;
  // Stopped in the middle of a transfer, ser2net can close its sockets and
  // then wait for ever on the device; it is given a few seconds, then killed.
  const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  ::kill(pid_, SIGTERM);
  pollfd end{exited, POLLIN, 0};
  if (exited < 0 || ::poll(&end, 1, 5000) != 1) ::kill(pid_, SIGKILL);
  if (exited >= 0) ::close(exited);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void Ser2net::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace kora::test
