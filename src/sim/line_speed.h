// The speed a program on the slave side set the pseudo-terminal to, custom
// rates (56000) included.
#pragma once

namespace kora::sim {

// The output speed in baud, or -1 when it cannot be read.
int LineSpeed(int fd);

}  // namespace kora::sim
