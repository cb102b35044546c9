/*
 * Keeps the running time as pausedTotal_ plus the run since runningSince_, which holds a value
 * only while running, and turns it into laps when take() is called. Each lap's split is the
 * running time cut to hundredths, and its own time is the difference from the previous split.
 * take() keeps fastest_ and slowest_ up to date one lap at a time, and fastest() and slowest()
 * show them only when two or more laps differ in time.
 */
#include "laps/lap_series.h"

namespace laps {

void LapSeries::resume(Milliseconds now) {
  if (!runningSince_) runningSince_ = now;
}

void LapSeries::pause(Milliseconds now) {
  if (!runningSince_) return;
  // Taken before the reset, while runningTime still counts the current run.
  pausedTotal_ = runningTime(now);
  runningSince_.reset();
}

Milliseconds LapSeries::runningTime(Milliseconds now) const {
  // The loop's clock never goes backwards; a stale `now` still gives no negative time.
  return pausedTotal_ + (runningSince_ && now > *runningSince_ ? now - *runningSince_ : 0);
}

std::optional<LapSeries::Refusal> LapSeries::take(Milliseconds now, std::int16_t shownMinutes,
                                                  std::int16_t shownSeconds) {
  if (!running()) return Refusal::stopped;
  if (laps_.size() >= maxLaps) return Refusal::full;
  // Integer division cuts down: 12345 ms gives 1234 hundredths. The own time is a difference of
  // splits, so the lap times add up exactly to the last split.
  const Hundredths split = runningTime(now) / 10;
  const Hundredths previous = laps_.empty() ? 0 : laps_.back().split;
  laps_.push_back(
      {static_cast<int>(laps_.size()) + 1, split - previous, split, shownMinutes, shownSeconds});
  const std::size_t newest = laps_.size() - 1;
  // Strict comparisons keep the first of equal laps; the first lap compares with itself at index
  // 0, which clear() and the initial values leave both indexes at.
  if (laps_[newest].lapTime < laps_[fastest_].lapTime) fastest_ = newest;
  if (laps_[newest].lapTime > laps_[slowest_].lapTime) slowest_ = newest;
  return std::nullopt;
}

void LapSeries::clear(Milliseconds now) {
  laps_.clear();
  laps_.shrink_to_fit();  // a long series gives its memory back
  pausedTotal_ = 0;
  // A running series counts again from `now`; a paused one stays paused at zero.
  if (runningSince_) runningSince_ = now;
  fastest_ = slowest_ = 0;
}

bool LapSeries::lapsDiffer() const {
  return laps_.size() >= 2 && laps_[fastest_].lapTime != laps_[slowest_].lapTime;
}

std::optional<std::size_t> LapSeries::fastest() const {
  if (!lapsDiffer()) return std::nullopt;
  return fastest_;
}

std::optional<std::size_t> LapSeries::slowest() const {
  if (!lapsDiffer()) return std::nullopt;
  return slowest_;
}

}  // namespace laps
