// One user of a line at a time. Two transfers on one line at once corrupt
// both, and several modules (slots, or hosts of a play run in parallel) often
// sit behind one serial line or one device-server port. Whoever opens a line
// first takes its lock; the next user waits for it, for a bounded time.
//
// The lock is an open-file-description lock (fcntl F_OFD_SETLK) on the whole
// of a lock file named after the line (LineKey), in $KORA_LOCK_DIR when set
// (refused when it cannot be used, never passed over: users who agreed on a
// folder must never end up in two), else /run/lock (shared by every user of
// the machine), else $XDG_RUNTIME_DIR, else /tmp. Its holder
// writes "PID PROGRAM" into the file, so that a waiter can say who holds it,
// and removes the file as it lets go. The kernel releases the lock when its
// holder ends, however it ends (the file of a holder killed stays, and serves
// the next user).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "port/port.h"

namespace kora {

// Long enough for a line to write and verify a whole frame area at 38400 baud
// (about 40 s each way) and a little more.
constexpr std::chrono::milliseconds kDefaultPortLockTimeout{std::chrono::seconds(90)};

// How long an open waits for a line that another user holds (kora --lock-timeout).
void SetPortLockTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds PortLockTimeout();
// Ends every wait for a line, now and from now on, as if its time had run
// out: Ctrl+C. Safe to call from a signal handler.
void CancelPortLockWaits();

// Why the folder that $KORA_LOCK_DIR names cannot hold the locks (it is not
// a folder, this user cannot make files in it); empty when it can or when
// the variable is not set. The folders it makes are shared as /run/lock is
// (mode 1777).
std::string LockDirectoryProblem();

// Where the lock of a line lives, for its LineKey.
std::string PortLockPath(const std::string& lineKey);

// What the editor shows while it waits for a line that another user holds:
// who holds it, and a Cancel that ends the wait. Show is given the text and
// what Cancel calls; Hide comes as the wait ends, however it ends.
class LockWaitPrompt {
 public:
  virtual ~LockWaitPrompt() = default;
  virtual void Show(const std::string& text, std::function<void()> cancel) = 0;
  virtual void Hide() = 0;
};
// The prompt of every wait in the event loop from now on; none: no prompt.
void SetLockWaitPrompt(LockWaitPrompt* prompt);

class PortLock {
 public:
  PortLock() = default;
  ~PortLock() { Release(); }
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  // Takes the lock of the line that device names (its canonical name),
  // waiting at most timeout while another user holds it; in the event loop
  // for WaitMode::EventLoop, so that the window keeps painting. On failure,
  // error names the device and, where it can be told, the process holding it.
  [[nodiscard]] bool Acquire(const std::string& device, WaitMode mode,
                             std::chrono::milliseconds timeout, std::string& error);
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
  std::string path_;
};

// Who holds the line's lock now ("process 1234 (kora)", or "another program"
// when it is not told); empty when the line is free.
std::string PortLockHolder(const std::string& device);

}  // namespace kora
