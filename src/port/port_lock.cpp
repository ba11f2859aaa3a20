#include "port/port_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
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
LockWaitPrompt* waitPrompt = nullptr;

std::string Errno(int code) {
  return std::strerror(code);
}

bool UsableDirectory(const char* path) {
  struct stat info {};
  return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(path, W_OK | X_OK) == 0;
}

const char* ChosenDirectory() {
  const char* chosen = std::getenv("KORA_LOCK_DIR");
  return chosen && *chosen ? chosen : nullptr;
}

// Makes the folders of path that are missing, each shared as /run/lock is:
// every user may add a lock, none may remove another's. Why not, or empty.
// Makes a folder open to every user from its first moment: one made under
// the umask and opened up after refuses another user who makes the next
// folder inside it between the two. It is made under a name of its own
// beside the wanted one, opened up, and moved in place unless another user
// moved theirs there first.
std::string MakeSharedFolder(const std::filesystem::path& wanted) {
  std::string staged = (wanted.parent_path() / ".kora-folder-XXXXXX").string();
  if (::mkdtemp(staged.data()) == nullptr) return Errno(errno);
  int code = ::chmod(staged.c_str(), 01777) == 0 ? 0 : errno;  // whatever the umask
  if (code == 0 &&
      ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, wanted.c_str(), RENAME_NOREPLACE) == 0)
    return {};
  if (code == 0) code = errno;
  ::rmdir(staged.c_str());
  return code == EEXIST ? std::string() : Errno(code);
}

std::string MakeSharedFolders(const std::string& path) {
  std::filesystem::path made;
  for (const auto& part : std::filesystem::path(path)) {
    made /= part;
    struct stat info {};
    if (::lstat(made.c_str(), &info) == 0) continue;
    if (errno != ENOENT) return Errno(errno);
    if (std::string problem = MakeSharedFolder(made); !problem.empty()) return problem;
  }
  return {};
}

std::string LockDirectory() {
  if (const char* chosen = ChosenDirectory()) return chosen;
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

// Makes the lock file, open to every user from its first moment: a file
// made under the umask and opened up after could refuse another user
// between the two. It is made unnamed and then linked in (EEXIST when
// another user made it first); without O_TMPFILE, made under its name.
int CreateLockFile(const std::string& path, int flags) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) ::fchmod(fd, 0666);
    return fd;
  }
  ::fchmod(fd, 0666);  // whatever the umask
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
  const int code = errno;
  ::close(fd);
  errno = code;
  return -1;
}

// Opens the lock file, creating it for every user of the machine. In a
// sticky shared directory a file of another user cannot be opened with
// O_CREAT (protected_regular), so an existing file is opened without it.
// Links are not followed and a FIFO does not block the open: whatever
// another user planted at the path is refused (ENOTSUP for what is not a
// regular file), never locked in the line's stead.
int OpenLockFile(const std::string& path, int flags) {
  flags |= O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0 && errno == ENOENT && (flags & O_ACCMODE) != O_RDONLY) {
    fd = CreateLockFile(path, flags);
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), flags);
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = ENOTSUP;
    return -1;
  }
  return fd;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QT_TRANSLATE_NOOP("Port", "a folder");
  if (S_ISLNK(mode)) return QT_TRANSLATE_NOOP("Port", "a symbolic link");
  if (S_ISFIFO(mode)) return QT_TRANSLATE_NOOP("Port", "a FIFO");
  if (S_ISSOCK(mode)) return QT_TRANSLATE_NOOP("Port", "a socket");
  return QT_TRANSLATE_NOOP("Port", "a device");
}

// Why the lock file at path cannot be opened: what stands there in its
// stead and whose it is, or the system's reason.
std::string OpenProblem(const std::string& device, const std::string& path, int code) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    const passwd* owner = ::getpwuid(info.st_uid);
    const std::string whose = owner ? owner->pw_name : "uid " + std::to_string(info.st_uid);
    return Fill(Translate("Port",
                          "%1: the line's lock file %2 is not a regular file but %3 of the user "
                          "%4; it must be removed before the line can be used"),
                {device, path, Translate("Port", KindOf(info.st_mode)), whose});
  }
  return Fill(Translate("Port", "%1: the line's lock file %2 cannot be opened (%3)"),
              {device, path, Errno(code)});
}

// Control bytes as \xNN: a holder's name is whatever it wrote into a file
// that any user of the line may write, and goes to terminals and windows.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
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
  std::string program(end, text + got);
  while (!program.empty() && (program.front() == ' ')) program.erase(0, 1);
  if (const size_t cut = program.find_first_of("\r\n"); cut != std::string::npos)
    program.erase(cut);
  if (program.empty()) return Fill(Translate("Port", "process %1"), {std::to_string(pid)});
  return Fill(Translate("Port", "process %1 (%2)"), {std::to_string(pid), Escaped(program)});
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

// The close of the holder's file is told before its lock is dropped: a waiter
// woken by it may find the lock still held, and looks again this soon.
constexpr int kLookAgainMs = 100;

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

enum class Outcome { Locked, Busy, Failed };

Outcome TryLock(int fd, int& code) {
  struct flock range = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return Outcome::Locked;
  code = errno;
  return code == EAGAIN || code == EACCES ? Outcome::Busy : Outcome::Failed;
}

// A wait for the lock that any moment can end: no thread blocks in the
// kernel's lock wait. A lock is only ever let go by closing the file (its
// holder ends, or closes it as it lets go), and inotify tells every close of
// the file, so each one is a moment to try again.
class LockWatch {
 public:
  LockWatch(int fd, const std::string& path) : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The file as opened, not whatever the path names by now; without /proc,
    // the path (a file put in its place is found by the try that follows).
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (watch_ >= 0 && ::inotify_add_watch(watch_, self.c_str(), IN_CLOSE) < 0 &&
        ::inotify_add_watch(watch_, path.c_str(), IN_CLOSE | IN_DONT_FOLLOW) < 0) {
      ::close(watch_);
      watch_ = -1;
    }
  }
  ~LockWatch() {
    if (watch_ >= 0) ::close(watch_);
  }
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;
  bool Ready() const { return watch_ >= 0; }
  int Fd() const { return watch_; }
  void Drain() const {
    char events[4096];
    while (::read(watch_, events, sizeof events) > 0) {
    }
  }

 private:
  int watch_;
};

void WaitBlocking(const LockWatch& watch, Clock::time_point deadline) {
  pollfd fds[2] = {{watch.Fd(), POLLIN, 0}, {cancelFd, POLLIN, 0}};
  // A signal: look again. The slice is bounded too, since the close that wakes
  // a waiter may come a moment before the holder's lock is gone.
  ::poll(fds, cancelFd >= 0 ? 2 : 1, std::min(MillisecondsUntil(deadline), kLookAgainMs));
}

// The window keeps painting; with a prompt shown (it is modal), its Cancel
// is the one input that comes through.
void WaitInEvents(const LockWatch& watch, int cancelledHere, Clock::time_point deadline,
                  bool prompted) {
  QSocketNotifier closed(watch.Fd(), QSocketNotifier::Read);
  QSocketNotifier everyWait(cancelFd >= 0 ? cancelFd : watch.Fd(), QSocketNotifier::Read);
  QSocketNotifier thisWait(cancelledHere, QSocketNotifier::Read);
  WaitInEventLoop(
      std::min(MillisecondsUntil(deadline), kLookAgainMs),
      [&](QEventLoop& loop) {
        for (QSocketNotifier* wake : {&closed, &everyWait, &thisWait})
          QObject::connect(wake, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
      },
      prompted ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

// The lock, or the moment the deadline passes or the wait is cancelled.
Outcome WaitForLock(int fd, const std::string& path, const std::string& device, WaitMode mode,
                    Clock::time_point deadline, bool& cancelled, int& code) {
  const LockWatch watch(fd, path);
  const int cancelledHere = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (!watch.Ready() || cancelledHere < 0) {
    code = errno;
    if (cancelledHere >= 0) ::close(cancelledHere);
    return Outcome::Failed;
  }
  const bool inEvents = mode == WaitMode::EventLoop && QCoreApplication::instance();
  LockWaitPrompt* prompt = inEvents ? waitPrompt : nullptr;
  if (prompt) {
    prompt->Show(Fill(Translate("Port", "%1: the line is in use by %2"), {device, HolderOf(fd)}),
                 [&cancelled, cancelledHere] {
                   cancelled = true;
                   const uint64_t one = 1;
                   [[maybe_unused]] const ssize_t written =
                       ::write(cancelledHere, &one, sizeof one);
                 });
  }
  Outcome outcome = Outcome::Busy;
  for (;;) {
    // The watch is in place before each try: a close after the try wakes the wait.
    outcome = TryLock(fd, code);
    if (outcome != Outcome::Busy || cancelled || waitsCancelled || Clock::now() >= deadline) break;
    if (inEvents)
      WaitInEvents(watch, cancelledHere, deadline, prompt != nullptr);
    else
      WaitBlocking(watch, deadline);
    watch.Drain();
  }
  if (prompt) prompt->Hide();
  ::close(cancelledHere);
  return outcome;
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

void SetLockWaitPrompt(LockWaitPrompt* prompt) {
  waitPrompt = prompt;
}

std::string LockDirectoryProblem() {
  const char* chosen = ChosenDirectory();
  if (!chosen) return {};
  std::string reason = MakeSharedFolders(chosen);
  struct stat info {};
  if (reason.empty() && ::stat(chosen, &info) != 0) reason = Errno(errno);
  if (reason.empty() && !S_ISDIR(info.st_mode)) reason = Translate("Port", "it is not a folder");
  if (reason.empty() && ::access(chosen, W_OK | X_OK) != 0)
    reason = Fill(Translate("Port", "this user cannot make files in it (%1)"), {Errno(errno)});
  if (reason.empty()) return {};
  return Fill(Translate("Port", "the lock folder %1 (KORA_LOCK_DIR) cannot be used: %2"),
              {chosen, reason});
}

std::string PortLockPath(const std::string& lineKey) {
  return LockDirectory() + "/kora-" + FileNameOf(lineKey) + ".lock";
}

namespace {

// Whether fd is still the file at path: its last holder removes the file as
// it lets go, and a lock taken on a removed file is nobody's.
bool StillThere(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

bool PortLock::Acquire(const std::string& device, WaitMode mode, std::chrono::milliseconds timeout,
                       std::string& error) {
  Release();
  if (const std::string problem = LockDirectoryProblem(); !problem.empty()) {
    error = device + ": " + problem;
    return false;
  }
  const std::string path = PortLockPath(LineKey(device));
  const Clock::time_point deadline = Clock::now() + timeout;
  bool cancelled = false;  // by this wait's own prompt
  for (;;) {
    const int fd = OpenLockFile(path, O_RDWR);
    if (fd < 0) {
      error = OpenProblem(device, path, errno);
      return false;
    }
    int code = 0;
    Outcome outcome = TryLock(fd, code);
    if (outcome == Outcome::Busy && !waitsCancelled && !cancelled && Clock::now() < deadline)
      outcome = WaitForLock(fd, path, device, mode, deadline, cancelled, code);
    if (outcome == Outcome::Failed) {
      error = Fill(Translate("Port", "%1: the line cannot be locked (%2)"), {device, Errno(code)});
      ::close(fd);
      return false;
    }
    // A lock granted as the wait ran out is held all the same.
    if (outcome == Outcome::Busy) {
      error = waitsCancelled || cancelled
                  ? Fill(Translate("Port",
                                   "%1: the line is in use by %2; waiting for it was cancelled"),
                         {device, HolderOf(fd)})
                  : Fill(Translate("Port",
                                   "%1: the line is in use by %2; gave up after waiting %3 for it"),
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
  const int fd = OpenLockFile(PortLockPath(LineKey(device)), O_RDONLY);
  if (fd < 0) return {};
  struct flock range = WholeFile(F_WRLCK);
  std::string holder;
  if (::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK) holder = HolderOf(fd);
  ::close(fd);
  return holder;
}

}  // namespace kora
