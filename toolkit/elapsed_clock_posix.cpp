#include <time.h>

#include "toolkit/elapsed_clock.h"

namespace tk {

namespace {

class SuspendAwareClock : public ElapsedClock {
 public:
  // CLOCK_MONOTONIC (std::chrono::steady_clock) stands still while the computer is suspended;
  // CLOCK_BOOTTIME is the same clock with the suspended time added.
  std::chrono::nanoseconds now() const override {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
  }
};

}  // namespace

const ElapsedClock& suspendAwareClock() {
  static const SuspendAwareClock clock;
  return clock;
}

}  // namespace tk
