/*
 * Milliseconds of the standard steady clock cut to 32 bits, wrapping about every 49.7 days.
 */
#include "link/clock.h"

#include <chrono>

namespace kora {

uint32_t SteadyClock::NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace kora
