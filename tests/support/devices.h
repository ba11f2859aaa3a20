// Device names that belong to this test process alone. The serial port's
// lock files (LCK..NAME under /run/lock) are the machine's: two tests opening
// one name at once would each find it locked by the other.
#pragma once

#include <unistd.h>

#include <QTemporaryDir>
#include <string>

namespace kora::test {

// A device that does not exist.
inline std::string MissingDevice() {
  return "/dev/kora-none-" + std::to_string(::getpid());
}

// A device that opens but is no serial line: /dev/null under a name of its own,
// a link in dir.
inline std::string NoSerialLine(const QTemporaryDir& dir) {
  const std::string path = dir.path().toStdString() + "/kora-null-" + std::to_string(::getpid());
  ::unlink(path.c_str());
  return ::symlink("/dev/null", path.c_str()) == 0 ? path : std::string();
}

}  // namespace kora::test
