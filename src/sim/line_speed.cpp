#include "sim/line_speed.h"

// termios2 carries the rate as a number; the <termios.h> interface knows only
// the standard rates and calls every other one "other".
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace kora::sim {

int LineSpeed(int fd) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) return -1;
  return static_cast<int>(settings.c_ospeed);
}

}  // namespace kora::sim
