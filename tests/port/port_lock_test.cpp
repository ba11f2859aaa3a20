#include "port/port_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "link/connection.h"
#include "port/locking_port.h"
#include "port/port_name.h"
#include "run_program.h"

namespace kora {
namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

// Two devices, one of them also reached through a by-id link.
struct Devices {
  Devices() : dir(test::TempDir()) {
    std::ofstream(dir + "/ttyX").put('x');
    std::ofstream(dir + "/ttyY").put('y');
    ::mkdir((dir + "/by-id").c_str(), 0755);
    EXPECT_EQ(::symlink("../ttyX", (dir + "/by-id/usb-X").c_str()), 0);
  }
  // The lock file of a holder that was killed stays; a test's own go with it.
  ~Devices() {
    for (const char* name : {"ttyX", "ttyY", "none", "none2"})
      std::remove(PortLockPath(LineKey(Path(name))).c_str());
  }
  std::string dir;
  std::string Path(const std::string& name) const { return dir + "/" + name; }
};

TEST(CanonicalPortName, TwoSpellingsOfOneLineAgree) {
  const Devices d;
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  } const cases[] = {
      {"a by-id link and its device", d.Path("by-id/usb-X"), d.Path("ttyX"), true},
      {"a path through ..", d.Path("by-id/../ttyX"), d.Path("ttyX"), true},
      {"two devices", d.Path("ttyX"), d.Path("ttyY"), false},
      {"a device not there keeps its path", d.Path("none"), d.Path("none"), true},
      {"two devices not there", d.Path("none"), d.Path("none2"), false},
      {"localhost and 127.0.0.1", "rfc2217://localhost:4001", "rfc2217://127.0.0.1:4001", true},
      {"a host name in capitals", "tcp://LOCALHOST:4001", "tcp://127.0.0.1:4001", true},
      {"::1 and 127.0.0.1", "tcp://[::1]:4001", "tcp://127.0.0.1:4001", true},
      {"rfc2217 and tcp to one server port", "rfc2217://127.0.0.1:4001", "tcp://127.0.0.1:4001",
       true},
      {"two server ports", "tcp://127.0.0.1:4001", "tcp://127.0.0.1:4002", false},
      {"two hosts", "tcp://127.0.0.1:4001", "tcp://10.0.0.9:4001", false},
      {"a server port and a device", "tcp://127.0.0.1:4001", d.Path("ttyX"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanonicalPortName(c.a) == CanonicalPortName(c.b), c.same)
        << c.name << ": " << CanonicalPortName(c.a) << " / " << CanonicalPortName(c.b);
  }
}

TEST(PortLock, ASecondUserGivesUpAfterItsTimeNamingLineAndHolder) {
  const Devices d;
  PortLock first;
  std::string error;
  ASSERT_TRUE(first.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error)) << error;
  EXPECT_EQ(PortLockHolder(d.Path("by-id/usb-X")),
            "process " + std::to_string(::getpid()) + " (" + program_invocation_short_name + ")");

  PortLock second;
  const auto started = SteadyTime::now();
  EXPECT_FALSE(second.Acquire(d.Path("by-id/usb-X"), WaitMode::Blocking, 200ms, error));
  EXPECT_GE(SteadyTime::now() - started, 200ms);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(error, d.Path("by-id/usb-X") + ": the line is in use by process " +
                       std::to_string(::getpid()) + " (" + program_invocation_short_name +
                       "); gave up after waiting 0.2 s for it");

  // Different lines never wait for each other.
  PortLock other;
  EXPECT_TRUE(other.Acquire(d.Path("ttyY"), WaitMode::Blocking, 0ms, error)) << error;

  // The last holder leaves no lock file behind.
  first.Release();
  EXPECT_NE(::access(PortLockPath(LineKey(d.Path("ttyX"))).c_str(), F_OK), 0);
  EXPECT_EQ(PortLockHolder(d.Path("ttyX")), "");
  EXPECT_TRUE(second.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error)) << error;
}

// The kernel releases the lock of a holder that ends, however it ends.
TEST(PortLock, TheLineOfAKilledHolderPassesToTheWaiter) {
  const Devices d;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    PortLock lock;
    std::string error;
    const char answer = lock.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error) ? 'y' : 'n';
    [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(answer, 'y');
  EXPECT_NE(PortLockHolder(d.Path("ttyX")).find("process " + std::to_string(holder)),
            std::string::npos);

  std::string error;
  PortLock waiter;
  bool got = false;
  std::thread waiting(
      [&] { got = waiter.Acquire(d.Path("ttyX"), WaitMode::Blocking, 60s, error); });
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  waiting.join();
  EXPECT_TRUE(got) << error;
}

// In the editor the wait runs in the event loop: the window keeps painting,
// and a release that comes meanwhile hands the line over.
TEST(PortLock, AWaitInTheEventLoopGetsTheLineWhenItIsReleased) {
  const Devices d;
  int argc = 1;
  char name[] = "port_lock_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  PortLock first;
  std::string error;
  ASSERT_TRUE(first.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error)) << error;
  bool releasedInLoop = false;
  QTimer::singleShot(0, [&] {
    releasedInLoop = true;
    first.Release();
  });
  PortLock second;
  const auto started = SteadyTime::now();
  EXPECT_TRUE(second.Acquire(d.Path("by-id/usb-X"), WaitMode::EventLoop, 60s, error)) << error;
  EXPECT_TRUE(releasedInLoop);
  EXPECT_LT(SteadyTime::now() - started, 30s);
}

// KORA_LOCK_DIR set to another folder for one test, and back.
class LockFolder {
 public:
  explicit LockFolder(const std::string& path) {
    if (const char* now = std::getenv("KORA_LOCK_DIR")) before_ = now;
    ::setenv("KORA_LOCK_DIR", path.c_str(), 1);
  }
  ~LockFolder() { ::setenv("KORA_LOCK_DIR", before_.c_str(), 1); }

 private:
  std::string before_;
};

// A folder that was asked for is used or refused, never passed over; the
// folders made for it are shared by every user, as /run/lock is.
TEST(PortLock, TheChosenLockFolderIsMadeSharedOrRefused) {
  const Devices d;
  std::ofstream(d.Path("file")) << "x";
  struct Case {
    const char* name;
    std::string folder;
    std::string problem;  // empty: usable
  } const cases[] = {
      {"folders made as they are missing", d.Path("made/locks"), ""},
      {"a file", d.Path("file"),
       "the lock folder " + d.Path("file") + " (KORA_LOCK_DIR) cannot be used: it is not a folder"},
      {"a folder under a file", d.Path("file/locks"),
       "the lock folder " + d.Path("file/locks") +
           " (KORA_LOCK_DIR) cannot be used: Not a directory"},
  };
  for (const Case& c : cases) {
    const LockFolder folder(c.folder);
    EXPECT_EQ(LockDirectoryProblem(), c.problem) << c.name;
    PortLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error), c.problem.empty())
        << c.name;
    if (!c.problem.empty()) {
      EXPECT_EQ(error, d.Path("ttyX") + ": " + c.problem) << c.name;
      continue;
    }
    for (const std::string& made : {d.Path("made"), d.Path("made/locks")}) {
      struct stat info {};
      ASSERT_EQ(::stat(made.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 01777u) << made;
    }
    struct stat info {};
    ASSERT_EQ(::stat(PortLockPath(LineKey(d.Path("ttyX"))).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u);
  }
}

// Whatever another user plants at a line's lock path is named, with whose
// it is, and never followed, locked or waited on.
TEST(PortLock, ALockPathThatIsNoRegularFileIsNamedWithItsOwner) {
  const Devices d;
  const std::string path = PortLockPath(LineKey(d.Path("ttyX")));
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  struct Case {
    const char* name;
    std::function<int()> plant;
    const char* kind;
  } const cases[] = {
      {"a folder", [&] { return ::mkdir(path.c_str(), 0755); }, "a folder"},
      {"a link to a file", [&] { return ::symlink(d.Path("ttyY").c_str(), path.c_str()); },
       "a symbolic link"},
      {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0666); }, "a FIFO"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.plant(), 0) << c.name;
    PortLock lock;
    std::string error;
    EXPECT_FALSE(lock.Acquire(d.Path("ttyX"), WaitMode::Blocking, 60s, error)) << c.name;
    EXPECT_EQ(error, d.Path("ttyX") + ": the line's lock file " + path +
                         " is not a regular file but " + c.kind + " of the user " + me->pw_name +
                         "; it must be removed before the line can be used")
        << c.name;
    EXPECT_EQ(PortLockHolder(d.Path("ttyX")), "") << c.name;
    ::rmdir(path.c_str());
    ::unlink(path.c_str());
  }
  // The link's target was left as it was.
  std::ifstream target(d.Path("ttyY"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "y");
}

// A holder's name is what any user of the line may write into its lock file:
// it is shown with its control bytes escaped, never sent to a terminal raw.
TEST(PortLock, AHoldersNameIsShownWithItsControlBytesEscaped) {
  const Devices d;
  PortLock held;
  std::string error;
  ASSERT_TRUE(held.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error)) << error;
  {
    std::ofstream file(PortLockPath(LineKey(d.Path("ttyX"))), std::ios::trunc);
    file << "4711 evil\x1B]0;owned\x07\x1B[2J\tname\x7F\nsecond line\n";
  }
  EXPECT_EQ(PortLockHolder(d.Path("ttyX")),
            "process 4711 (evil\\x1B]0;owned\\x07\\x1B[2J\\x09name\\x7F)");
  PortLock second;
  EXPECT_FALSE(second.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error));
  EXPECT_EQ(error, d.Path("ttyX") +
                       ": the line is in use by process 4711 "
                       "(evil\\x1B]0;owned\\x07\\x1B[2J\\x09name\\x7F); gave up after waiting 0 s "
                       "for it");
}

// A character device is one line under every name: by its device number.
TEST(LineKey, ACharacterDeviceIsKeyedByItsNumber) {
  const Devices d;
  ASSERT_EQ(::symlink("/dev/null", d.Path("null-link").c_str()), 0);
  EXPECT_EQ(LineKey("/dev/null"), "char-1:3");
  EXPECT_EQ(LineKey(d.Path("null-link")), "char-1:3");
  EXPECT_EQ(LineKey(d.Path("ttyX")), CanonicalPortName(d.Path("ttyX")));
  EXPECT_EQ(LineKey("tcp://localhost:4001"), "127.0.0.1:4001");
}

void CancelOnSignal(int) {
  CancelPortLockWaits();
}

// Ctrl+C ends a wait at once, and every later one.
TEST(PortLockDeathTest, ASignalEndsTheWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Devices d;
  EXPECT_EXIT(
      {
        PortLock first;
        std::string error;
        if (!first.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error)) ::_exit(3);
        struct sigaction action {};
        action.sa_handler = CancelOnSignal;
        ::sigaction(SIGUSR1, &action, nullptr);
        std::thread interrupt([] { ::kill(::getpid(), SIGUSR1); });
        PortLock second;
        const auto started = SteadyTime::now();
        const bool got = second.Acquire(d.Path("ttyX"), WaitMode::Blocking, 60s, error);
        interrupt.join();
        const bool later = second.Acquire(d.Path("ttyX"), WaitMode::Blocking, 60s, error);
        std::fprintf(stderr, "%s\n", error.c_str());
        first.Release();
        ::_exit(!got && !later && SteadyTime::now() - started < 30s ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "waiting for it was cancelled");
}

}  // namespace
}  // namespace kora

namespace kora {
namespace {

// The COM Port dialog's Test says at once that another user holds the line,
// rather than waiting for it.
TEST(PortLock, TheTestOfAHeldLineSaysWhoHoldsIt) {
  const Devices d;
  PortLock held;
  std::string error;
  ASSERT_TRUE(held.Acquire(d.Path("ttyX"), WaitMode::Blocking, 0ms, error)) << error;
  std::unique_ptr<Port> port = MakeLockingPort(WaitMode::Blocking);
  const CpuConnection cpu;
  const auto started = SteadyTime::now();
  const Message message = TestPortOpens(*port, d.Path("by-id/usb-X"), cpu);
  EXPECT_LT(SteadyTime::now() - started, 5s);
  EXPECT_EQ(message, (Message{MessageIcon::Warning, "COM Port",
                              "Can't open port\n" + d.Path("by-id/usb-X") +
                                  ": the line is in use by process " + std::to_string(::getpid()) +
                                  " (" + program_invocation_short_name + ")"}));
}

}  // namespace
}  // namespace kora
