// Two users of one machine on one line, as they meet on a shared host: kora
// run under other user ids (setpriv), a line reached under a second name that
// no path resolves to (a bind mount, a second device node), and the port
// taken exclusively. Needs root for all of it, and skips without.
#include <gtest/gtest.h>
#include <sched.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "port/locking_port.h"
#include "port/port_lock.h"
#include "port/port_name.h"
#include "project_builder.h"
#include "project_files.h"
#include "sim_process.h"

namespace kora {
namespace {

// An unprivileged user with no passwd entry of its own, beside nobody.
constexpr const char* kUserA = "40001";
constexpr const char* kUserB = "65534";

// argv that runs the rest as that user and group, with no other groups.
std::vector<std::string> As(const char* uid, std::vector<std::string> command) {
  std::vector<std::string> full = {test::FindProgram("setpriv"), std::string("--reuid=") + uid,
                                   std::string("--regid=") + uid, "--clear-groups"};
  full.insert(full.end(), command.begin(), command.end());
  return full;
}

std::vector<std::string> KoraAs(const char* uid, const std::string& lockDir,
                                std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {test::FindProgram("env"), "KORA_LOCK_DIR=" + lockDir,
                                       "HOME=/nonexistent", test::BinDir() + "/kora"});
  return As(uid, arguments);
}

Project Frames() {
  test::ProjectBuilder builder;
  for (int g = 0; g < 4; ++g) {
    builder.group("G" + std::to_string(g));
    builder.send("S1", true).constHex("0102030405060708").array(16);
  }
  return builder.build();
}

// The old-style lock file that the serial port library keeps for a device.
std::string OldStyleLockFile(const std::string& device) {
  std::string name = device.substr(std::string("/dev/").size());
  std::replace(name.begin(), name.end(), '/', '_');
  return "/var/lock/LCK.." + name;
}

// A simulator whose line and project every user may use.
struct SharedLine {
  SharedLine() {
    EXPECT_FALSE(sim.Device().empty());
    // A root program killed on a line of this name in another test may have
    // left its lock file, which no other user may remove.
    ::unlink(OldStyleLockFile(sim.Device()).c_str());
    EXPECT_EQ(::chmod(sim.Device().c_str(), 0666), 0);
    EXPECT_EQ(::chmod(sim.Dir().c_str(), 0755), 0);
    // Where users may make folders, as in /tmp.
    EXPECT_EQ(::mkdir(shared.c_str(), 0777), 0);
    EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    project = test::WriteProject(sim.Dir(), Frames());
    EXPECT_EQ(::chmod(project.c_str(), 0644), 0);
  }
  test::SimProcess sim;
  const std::string shared = sim.Dir() + "/shared";
  std::string project;
};

// The issue as it was met: two users who set one KORA_LOCK_DIR, the first
// of whom made it. Both writes go through, one session after the other.
TEST(PortLockUsers, TwoUsersOfOneLockFolderTakeTheLineInTurn) {
  SharedLine line;
  const std::string lockDir = line.shared + "/locks/of/the/plant";
  test::RunResult first;
  test::RunResult second;
  std::thread a([&] {
    first = test::Run(KoraAs(
        kUserA, lockDir,
        {"write", "--port", line.sim.Device(), "--slot", "1", "--what", "all", line.project}));
  });
  std::thread b([&] {
    second = test::Run(KoraAs(
        kUserB, lockDir,
        {"write", "--port", line.sim.Device(), "--slot", "2", "--what", "all", line.project}));
  });
  a.join();
  b.join();
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(second.exitCode, 0) << second.err;
  int open = 0;
  int sessions = 0;
  for (const std::string& request : line.sim.Requests()) {
    if (request.rfind("<STX>yCFF", 0) == 0) {
      EXPECT_EQ(open, 0) << "a second connect inside a session";
      ++open;
      ++sessions;
    } else if (request.rfind("<STX>yDFF", 0) == 0) {
      --open;
    }
  }
  EXPECT_EQ(sessions, 2);
  struct stat info {};
  ASSERT_EQ(::stat(lockDir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 01777u);
}

// One user sees another's hold, naming its process; a lock file that a
// killed holder of a third user left behind serves the next user.
TEST(PortLockUsers, AnotherUsersHoldIsSeenAndTheFileItLeavesIsTaken) {
  SharedLine line;
  const std::string lockDir = line.sim.Dir() + "/locks";
  const std::string before = std::getenv("KORA_LOCK_DIR") ? std::getenv("KORA_LOCK_DIR") : "";
  ::setenv("KORA_LOCK_DIR", lockDir.c_str(), 1);
  const std::vector<std::string> write = {
      "write", line.project, "--port", line.sim.Device(), "--slot",
      "1",     "--what",     "all",    "--lock-timeout",  "0"};
  {
    PortLock held;
    std::string error;
    ASSERT_TRUE(
        held.Acquire(line.sim.Device(), WaitMode::Blocking, std::chrono::milliseconds(0), error))
        << error;
    const test::RunResult refused = test::Run(KoraAs(kUserB, lockDir, write));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(line.sim.Device() + ": the line is in use by process " +
                               std::to_string(::getpid())),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(line.sim.Requests().empty());
  }
  // As a holder of user A killed in its write leaves it: A's, for everyone.
  const std::string left = PortLockPath(LineKey(line.sim.Device()));
  std::ofstream(left) << "4242 kora\n";
  ASSERT_EQ(::chown(left.c_str(), 40001, 40001), 0);
  ASSERT_EQ(::chmod(left.c_str(), 0666), 0);
  const test::RunResult written = test::Run(KoraAs(kUserB, lockDir, write));
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_FALSE(line.sim.Requests().empty());
  ::setenv("KORA_LOCK_DIR", before.c_str(), 1);
}

// The lock file of the old kind that a program of another user left when it
// ended refuses the open; the message says whose it is, not that the user
// lacks a group.
TEST(PortLockUsers, AnOldStyleLockFileLeftByAnotherUserIsNamed) {
  SharedLine line;
  const std::string left = OldStyleLockFile(line.sim.Device());
  long ended = 0;  // no process has the number pid_max
  std::ifstream("/proc/sys/kernel/pid_max") >> ended;
  ASSERT_GT(ended, 0);
  std::ofstream(left) << "     " << ended << "\nkora\n";
  ASSERT_EQ(::chown(left.c_str(), 40001, 40001), 0);
  const test::RunResult refused =
      test::Run(KoraAs(kUserB, line.shared + "/locks",
                       {"write", "--port", line.sim.Device(), "--slot", "1", "--what", "all",
                        "--lock-timeout", "0", line.project}));
  ::unlink(left.c_str());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find(line.sim.Device() + ": permission denied (the lock file " + left +
                             ", left by process " + std::to_string(ended) +
                             " of the user '40001', which has ended, holds the device; that user "
                             "or root must remove it)"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(line.sim.Requests().empty());
}

// A folder that was asked for and cannot be used is refused; the line is
// not touched.
TEST(PortLockUsers, ALockFolderThatCannotBeUsedIsRefused) {
  SharedLine line;
  const std::string closed = line.sim.Dir() + "/closed";
  ASSERT_EQ(::mkdir(closed.c_str(), 0755), 0);
  const std::string file = line.sim.Dir() + "/a-file";
  std::ofstream(file) << "x";
  struct Case {
    const char* name;
    std::string folder;
    std::string reason;
  } const cases[] = {
      {"a folder this user cannot write", closed,
       "this user cannot make files in it (Permission denied)"},
      {"a folder under one this user cannot write", closed + "/locks", "Permission denied"},
      {"a file", file, "it is not a folder"},
  };
  for (const Case& c : cases) {
    const test::RunResult result = test::Run(KoraAs(
        kUserB, c.folder,
        {"write", "--port", line.sim.Device(), "--slot", "1", "--what", "all", line.project}));
    EXPECT_EQ(result.exitCode, 2) << c.name;
    EXPECT_EQ(result.err, "kora write: the lock folder " + c.folder +
                              " (KORA_LOCK_DIR) cannot be used: " + c.reason + "\n")
        << c.name;
  }
  EXPECT_TRUE(line.sim.Requests().empty());
}

// A second name of the device that no path resolves to is the same line.
TEST(PortLockUsers, ABindMountOrASecondNodeOfTheDeviceIsTheSameLine) {
  SharedLine line;
  struct stat device {};
  ASSERT_EQ(::stat(line.sim.Device().c_str(), &device), 0);
  const std::string mounted = line.sim.Dir() + "/container-tty";
  std::ofstream(mounted).put('\0');
  ASSERT_EQ(::mount(line.sim.Device().c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr), 0)
      << std::strerror(errno);
  const std::string node = line.sim.Dir() + "/second-node";
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, device.st_rdev), 0) << std::strerror(errno);

  PortLock held;
  std::string error;
  ASSERT_TRUE(
      held.Acquire(line.sim.Device(), WaitMode::Blocking, std::chrono::milliseconds(0), error))
      << error;
  for (const std::string& alias : {mounted, node}) {
    const test::RunResult result = test::RunKora({"write", "--port", alias, "--slot", "1", "--what",
                                                  "all", "--lock-timeout", "0", line.project});
    EXPECT_EQ(result.exitCode, 1) << alias;
    EXPECT_NE(
        result.err.find(alias + ": the line is in use by process " + std::to_string(::getpid())),
        std::string::npos)
        << result.err;
  }
  EXPECT_TRUE(line.sim.Requests().empty());
  held.Release();
  ::umount(mounted.c_str());
}

// While the line is open no other program opens the device, whatever name
// it uses and whether or not it knows the lock; once closed, it may.
TEST(PortLockUsers, AnOpenLineTakesTheDeviceExclusively) {
  SharedLine line;
  const auto opens = [&] {
    return test::Run(
        As(kUserB, {test::FindProgram("sh"), "-c", "exec 3<>\"$0\"", line.sim.Device()}));
  };
  std::unique_ptr<Port> port = MakeLockingPort(WaitMode::Blocking);
  const PortError error = port->Open(line.sim.Device(), LineSettings{});
  ASSERT_FALSE(error.Failed()) << error.reason;
  const test::RunResult refused = opens();
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("busy"), std::string::npos) << refused.err;
  port->Close();
  const test::RunResult opened = opens();
  EXPECT_EQ(opened.exitCode, 0) << opened.err;
}

}  // namespace
}  // namespace kora

int main(int argc, char** argv) {
  // CTest reports 77 as skipped (SKIP_RETURN_CODE).
  if (::geteuid() != 0) {
    std::printf("SKIPPED: two users, device nodes and bind mounts need root\n");
    return 77;
  }
  if (kora::test::FindProgram("setpriv").empty()) {
    std::printf("SKIPPED: setpriv not found (Debian: util-linux)\n");
    return 77;
  }
  // The bind mounts stay in a mount namespace of the test's own.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    std::printf("SKIPPED: no mount namespace of its own: %s\n", std::strerror(errno));
    return 77;
  }
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);  // for the serial port opened here
  return RUN_ALL_TESTS();
}
