#include "port/port_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "model/i18n.h"
#include "port/event_wait.h"
#include "port/port_name.h"

namespace kora {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long long> lockTimeoutMs{kDefaultPortLockTimeout.count()};
std::atomic<bool> waitsCancelled{false};
// Made readable, once and for good, by CancelPortLockWaits; every wait watches it.
const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

std::string Errno(int code) {
  return std::strerror(code);
}

bool UsableDirectory(const char* path) {
  struct stat info {};
  return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(path, W_OK | X_OK) == 0;
}

std::string LockDirectory() {
  // A folder of its own where the users of a line agree on one (a test run,
  // containers that share a folder); made when it is not there yet.
  if (const char* chosen = std::getenv("KORA_LOCK_DIR"); chosen && *chosen) {
    std::error_code error;
    std::filesystem::create_directories(chosen, error);
    if (UsableDirectory(chosen)) return chosen;
  }
  if (UsableDirectory("/run/lock")) return "/run/lock";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); UsableDirectory(runtime))
    return runtime;
  return "/tmp";
}

// The canonical name as a file name: letters, digits, '.', '-' and '_' kept,
// every other byte as %XX; a name too long for a file name keeps its start
// and a hash of the whole.
std::string FileNameOf(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == '.' || byte == '-' || byte == '_') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  if (out.size() > 200) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char tail[20];
    std::snprintf(tail, sizeof tail, "-%016llx", static_cast<unsigned long long>(hash));
    out = out.substr(0, 150) + tail;
  }
  return out;
}

struct flock WholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;  // to the end, however long the file grows
  range.l_pid = 0;  // an open-file-description lock asks for 0
  return range;
}

// Opens the lock file, creating it for every user of the machine. In a
// sticky shared directory a file of another user cannot be opened with
// O_CREAT (protected_regular), so an existing file is opened without it.
int OpenLockFile(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0 || errno != ENOENT || (flags & O_ACCMODE) == O_RDONLY) return fd;
  fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd >= 0) {
    ::fchmod(fd, 0666);  // whatever the umask: the next user may be another
    return fd;
  }
  if (errno != EEXIST) return -1;
  return ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
}

// "process PID (PROGRAM)" from what the holder wrote, else "another program".
std::string HolderOf(int fd) {
  char text[256] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return Translate("Port", "another program");
  text[got] = '\0';
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  if (pid <= 0 || end == text) return Translate("Port", "another program");
  std::string program = end;
  while (!program.empty() && (program.front() == ' ')) program.erase(0, 1);
  if (const size_t cut = program.find_first_of("\r\n"); cut != std::string::npos)
    program.erase(cut);
  if (program.empty()) return Fill(Translate("Port", "process %1"), {std::to_string(pid)});
  return Fill(Translate("Port", "process %1 (%2)"), {std::to_string(pid), program});
}

void WriteHolder(int fd) {
  const std::string text = std::to_string(::getpid()) + " " + program_invocation_short_name + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
  }
}

std::string Duration(std::chrono::milliseconds time) {
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1000.0);
  return text;
}

// A thread that blocks in F_OFD_SETLKW until the lock is granted. Waiting
// for it ends at the deadline or a cancel; then the thread is cancelled,
// which F_OFD_SETLKW honours, and joined.
struct Waiter {
  int fd = -1;
  int done = -1;               // an eventfd made readable when the thread ends
  std::atomic<int> result{0};  // 1 granted, -errno failed, 0 still waiting
};

void* WaitInThread(void* argument) {
  auto* waiter = static_cast<Waiter*>(argument);
  struct flock range = WholeFile(F_WRLCK);
  const int granted = ::fcntl(waiter->fd, F_OFD_SETLKW, &range);
  const int code = errno;
  int previous = 0;
  ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous);
  waiter->result = granted == 0 ? 1 : -code;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(waiter->done, &one, sizeof one);
  return nullptr;
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

void WaitBlocking(Waiter& waiter, Clock::time_point deadline) {
  while (waiter.result == 0 && !waitsCancelled) {
    const int left = MillisecondsUntil(deadline);
    if (left <= 0) return;
    pollfd fds[2] = {{waiter.done, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    ::poll(fds, cancelFd >= 0 ? 2 : 1, left);  // a signal ends it early: look again
  }
}

void WaitInEvents(Waiter& waiter, Clock::time_point deadline) {
  QSocketNotifier done(waiter.done, QSocketNotifier::Read);
  QSocketNotifier cancelled(cancelFd >= 0 ? cancelFd : waiter.done, QSocketNotifier::Read);
  while (waiter.result == 0 && !waitsCancelled) {
    const int left = MillisecondsUntil(deadline);
    if (left <= 0) return;
    WaitInEventLoop(left, [&](QEventLoop& loop) {
      QObject::connect(&done, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
      QObject::connect(&cancelled, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    });
  }
}

bool WaitForLock(int fd, WaitMode mode, Clock::time_point deadline) {
  Waiter waiter;
  waiter.fd = fd;
  waiter.done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (waiter.done < 0) return false;
  // The thread takes no signal: one would end its wait early, and a handler
  // of the program's own is not meant for it.
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  pthread_t thread;
  const int made = ::pthread_create(&thread, nullptr, WaitInThread, &waiter);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (made != 0) {
    ::close(waiter.done);
    return false;
  }
  if (mode == WaitMode::EventLoop && QCoreApplication::instance())
    WaitInEvents(waiter, deadline);
  else
    WaitBlocking(waiter, deadline);
  if (waiter.result == 0) ::pthread_cancel(thread);
  ::pthread_join(thread, nullptr);
  ::close(waiter.done);
  // A lock granted as the wait ran out is held all the same.
  return waiter.result == 1;
}

}  // namespace

void SetPortLockTimeout(std::chrono::milliseconds timeout) {
  lockTimeoutMs = std::max<long long>(timeout.count(), 0);
}

std::chrono::milliseconds PortLockTimeout() {
  return std::chrono::milliseconds(lockTimeoutMs.load());
}

void CancelPortLockWaits() {
  waitsCancelled = true;
  if (cancelFd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(cancelFd, &one, sizeof one);
}

std::string PortLockPath(const std::string& canonicalName) {
  return LockDirectory() + "/kora-" + FileNameOf(canonicalName) + ".lock";
}

namespace {

// Whether fd is still the file at path: its last holder removes the file as
// it lets go, and a lock taken on a removed file is nobody's.
bool StillThere(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

bool PortLock::Acquire(const std::string& device, WaitMode mode, std::chrono::milliseconds timeout,
                       std::string& error) {
  Release();
  const std::string path = PortLockPath(CanonicalPortName(device));
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    const int fd = OpenLockFile(path, O_RDWR);
    if (fd < 0) {
      error =
          device + ": the line's lock file " + path + " cannot be opened (" + Errno(errno) + ")";
      return false;
    }
    struct flock range = WholeFile(F_WRLCK);
    bool locked = ::fcntl(fd, F_OFD_SETLK, &range) == 0;
    if (!locked && errno != EAGAIN && errno != EACCES) {
      error = Fill(Translate("Port", "%1: the line cannot be locked (%2)"), {device, Errno(errno)});
      ::close(fd);
      return false;
    }
    if (!locked && !waitsCancelled && Clock::now() < deadline)
      locked = WaitForLock(fd, mode, deadline);

    if (!locked) {
      error = waitsCancelled ? Fill(Translate("Port",
                                              "%1: the line is in use by %2; waiting for it was "
                                              "cancelled"),
                                    {device, HolderOf(fd)})
                             : Fill(Translate("Port",
                                              "%1: the line is in use by %2; gave up after waiting "
                                              "%3 for it"),
                                    {device, HolderOf(fd), Duration(timeout)});
      ::close(fd);
      return false;
    }
    if (StillThere(fd, path)) {
      fd_ = fd;
      path_ = path;
      WriteHolder(fd);
      return true;
    }
    // Its holder removed it as it let go: the line's lock is the file now there.
    ::close(fd);
  }
}

void PortLock::Release() {
  if (fd_ < 0) return;
  // No lock file is left behind. A waiter on this one finds it gone once it
  // gets it, and takes the file that then holds the name.
  if (StillThere(fd_, path_)) ::unlink(path_.c_str());
  ::close(fd_);  // closing the last descriptor releases the lock
  fd_ = -1;
  path_.clear();
}

std::string PortLockHolder(const std::string& device) {
  const int fd = OpenLockFile(PortLockPath(CanonicalPortName(device)), O_RDONLY);
  if (fd < 0) return {};
  struct flock range = WholeFile(F_WRLCK);
  std::string holder;
  if (::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK) holder = HolderOf(fd);
  ::close(fd);
  return holder;
}

}  // namespace kora
