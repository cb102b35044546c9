#pragma once
// Time for the forms. Timers are armed on an event loop, which fires them in deadline order.
// Inside a timer's handler now() is the instant that tick was due, not the moment the handler
// happens to run, so a timer re-armed from its own handler keeps a fixed period and a
// stopwatch built on it does not drift. A loop that wakes late fires every overdue tick.
//
// Ticks fired a second or more after they were due (after a suspended computer or a stopped
// process) are a catch-up: they run one after another faster than anyone can see them, so a
// listener may hold the screen while they run and show only where they end.

#include <chrono>
#include <cstdint>
#include <vector>

#include "toolkit/elapsed_clock.h"

namespace tk {

class Timer;

// The loop's time: instants on its own clock, in milliseconds from when the loop was made, and
// the intervals between them.
struct LoopClock {
  using rep = std::int64_t;
  using period = std::milli;
  using duration = std::chrono::milliseconds;
  using time_point = std::chrono::time_point<LoopClock>;
  static constexpr bool is_steady = true;
};
using Instant = LoopClock::time_point;
using Interval = std::chrono::milliseconds;
// A timer's interval as a form's design gives it, in milliseconds.
using Milliseconds = std::int64_t;

// Told when the loop begins firing catch-up ticks and when it has fired every overdue tick.
class CatchUpListener {
 public:
  virtual ~CatchUpListener() = default;
  virtual void catchUpBegins() = 0;
  virtual void catchUpEnds() = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  Instant now() const;

  void arm(Timer& timer, Interval interval);  // due `interval` after now()
  void disarm(Timer& timer);
  bool isArmed(const Timer& timer) const;

  // True inside the handler of a catch-up tick: what it shows will be overwritten by a later
  // tick before it reaches the screen.
  bool catchingUp() const { return !firing_.empty() && firing_.back().catchUp; }
  void setCatchUpListener(CatchUpListener* listener) { listener_ = listener; }

  // A tick fired this late has the next tick of a one-second timer already due behind it.
  static constexpr Interval catchUpLateness{1000};

 protected:
  // The loop's own clock.
  virtual Instant clockNow() const = 0;
  // The earliest deadline may have moved (a backend reschedules its wake-up).
  virtual void deadlinesChanged() {}

  // Fires, in deadline order, every timer due at or before `until`, ticks that come due while
  // doing so included.
  void runDue(Instant until);
  bool hasDeadline() const { return !queue_.empty(); }
  Instant nextDeadline() const;

 private:
  struct Entry {
    Instant due;
    std::uint64_t order;  // equal deadlines fire in the order they were armed
    Timer* timer;
  };
  struct Firing {
    Instant due;
    bool catchUp;
  };
  void insert(Timer& timer, Instant due);
  bool remove(const Timer& timer);
  void fire(const Entry& entry, Instant until);

  std::vector<Entry> queue_;  // few timers: a sorted vector is simplest and fastest
  std::uint64_t nextOrder_ = 0;
  std::vector<Firing> firing_;  // the ticks being handled, innermost last
  CatchUpListener* listener_ = nullptr;
  bool inCatchUp_ = false;
};

// A loop that keeps time by an elapsed clock, counting from the instant it was made: both
// window systems' loops.
class ClockedEventLoop : public EventLoop {
 public:
  explicit ClockedEventLoop(const ElapsedClock& clock) : clock_(clock), start_(clock.now()) {}

 protected:
  Instant clockNow() const override;
  // The clock's reading at which the loop's time is `deadline`.
  std::chrono::nanoseconds instantOf(Instant deadline) const {
    return start_ + deadline.time_since_epoch();
  }
  const ElapsedClock& clock() const { return clock_; }

 private:
  const ElapsedClock& clock_;
  std::chrono::nanoseconds start_;
};

// A loop whose time moves only when a test says so.
class VirtualEventLoop : public EventLoop {
 public:
  // Moves time forwards by `span`, firing every timer that comes due on the way.
  void advance(Interval span);
  // Moves time forwards by `span` at once and then fires every overdue timer, as a loop does
  // that wakes after the computer was suspended.
  void sleep(Interval span);

 protected:
  Instant clockNow() const override { return time_; }

 private:
  Instant time_{};
};

}  // namespace tk
