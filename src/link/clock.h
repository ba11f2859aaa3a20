// Milliseconds from a steady clock; tests use a fake one to check time limits
// to the millisecond.
#pragma once

#include <cstdint>

namespace kora {

class Clock {
 public:
  virtual ~Clock() = default;
  // Only differences are used, in unsigned 32-bit arithmetic.
  virtual uint32_t NowMs() = 0;
};

class SteadyClock : public Clock {
 public:
  uint32_t NowMs() override;
};

// Time moves only when told to.
class FakeClock : public Clock {
 public:
  uint32_t NowMs() override { return now; }
  void Advance(uint32_t ms) { now += ms; }
  uint32_t now = 0;
};

}  // namespace kora
