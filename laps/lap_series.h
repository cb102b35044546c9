#pragma once
// The laps of one series: the watch's running time, and for each lap its number, its own time,
// the split and the reading the window showed when it was taken.
//
// The running time counts on the event loop's clock (which goes on while the computer sleeps)
// and only while the watch runs: pause() at a stop, resume() at a start. It is independent of the
// once-a-second reading, so counting backwards or a preset does not disturb it. Times are kept in
// hundredths of a second, the split cut down to the hundredth and each lap's own time the
// difference of two splits, so the laps always add up to the last split.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace laps {

using Milliseconds = std::int64_t;
using Hundredths = std::int64_t;

struct Lap {
  int number = 0;                 // 1 for the first lap of the series
  Hundredths lapTime = 0;         // since the previous lap, or since the series began
  Hundredths split = 0;           // running time since the series began
  std::int16_t shownMinutes = 0;  // the reading the window showed
  std::int16_t shownSeconds = 0;
};

class LapSeries {
 public:
  // The most laps a series keeps, so that memory stays bounded however long the watch runs
  // (a lap a second for more than a day).
  static constexpr std::size_t maxLaps = 100000;

  // The running time goes on from `now`; nothing when it runs already.
  void resume(Milliseconds now);
  // The running time stands still from `now` until the next resume().
  void pause(Milliseconds now);
  bool running() const { return runningSince_.has_value(); }
  Milliseconds runningTime(Milliseconds now) const;

  enum class Refusal { stopped, full };
  // Records a lap at `now`; a paused series or a full one records nothing.
  std::optional<Refusal> take(Milliseconds now, std::int16_t shownMinutes,
                              std::int16_t shownSeconds);
  // No laps and no running time; a running series goes on counting from `now`.
  void clear(Milliseconds now);

  const std::vector<Lap>& laps() const { return laps_; }
  bool empty() const { return laps_.empty(); }
  // The indexes of the fastest and the slowest lap (the first of equal ones); nothing while
  // fewer than two laps, or laps all of one time, leave neither meaning anything.
  std::optional<std::size_t> fastest() const;
  std::optional<std::size_t> slowest() const;

 private:
  bool lapsDiffer() const;

  std::vector<Lap> laps_;
  Milliseconds pausedTotal_ = 0;  // running time before the current run
  std::optional<Milliseconds> runningSince_;
  std::size_t fastest_ = 0;
  std::size_t slowest_ = 0;
};

}  // namespace laps
