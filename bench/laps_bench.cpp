// What taking a lap costs when 10,000 are already held, and what turning them into the clipboard's
// text and CSV costs; with the memory a full series keeps.

#include <benchmark/benchmark.h>

#include "laps/lap_series.h"
#include "laps/lap_text.h"

namespace {

constexpr int heldLaps = 10000;

laps::LapSeries seriesOf(int count) {
  laps::LapSeries series;
  series.resume(0);
  for (int i = 1; i <= count; ++i) series.take(i * 1234LL, 0, 0);
  return series;
}

// One lap each iteration on top of 10,000; the series is cut back to 10,000 out of the timing.
void BM_TakeLapOnTenThousand(benchmark::State& state) {
  laps::LapSeries series = seriesOf(heldLaps);
  laps::Milliseconds now = heldLaps * 1234LL;
  for (auto _ : state) {
    now += 987;
    benchmark::DoNotOptimize(series.take(now, 0, 0));
    if (series.laps().size() == laps::LapSeries::maxLaps) {
      state.PauseTiming();
      series = seriesOf(heldLaps);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TakeLapOnTenThousand);

// The texts a new row shows and the announcement, as the window makes them for each lap.
void BM_NewRowTexts(benchmark::State& state) {
  const laps::LapSeries series = seriesOf(heldLaps);
  const laps::Lap& lap = series.laps().back();
  for (auto _ : state) {
    benchmark::DoNotOptimize(laps::timeText(lap.lapTime));
    benchmark::DoNotOptimize(laps::timeText(lap.split));
    benchmark::DoNotOptimize(laps::readingText(lap.shownMinutes, lap.shownSeconds));
    benchmark::DoNotOptimize(laps::spokenLap(lap));
  }
}
BENCHMARK(BM_NewRowTexts);

void BM_ClipboardTextOfTenThousand(benchmark::State& state) {
  const laps::LapSeries series = seriesOf(heldLaps);
  for (auto _ : state) benchmark::DoNotOptimize(laps::clipboardText(series));
}
BENCHMARK(BM_ClipboardTextOfTenThousand)->Unit(benchmark::kMillisecond);

void BM_CsvOfTenThousand(benchmark::State& state) {
  const laps::LapSeries series = seriesOf(heldLaps);
  for (auto _ : state) benchmark::DoNotOptimize(laps::csvText(series));
}
BENCHMARK(BM_CsvOfTenThousand)->Unit(benchmark::kMillisecond);

// The memory of a full series: its laps' bytes, reported as counters, not timed.
void BM_FullSeriesMemory(benchmark::State& state) {
  laps::LapSeries series;
  for (auto _ : state) {
    series = seriesOf(static_cast<int>(laps::LapSeries::maxLaps));
  }
  state.counters["laps"] = static_cast<double>(series.laps().size());
  state.counters["bytes"] = static_cast<double>(series.laps().capacity() * sizeof(laps::Lap));
}
BENCHMARK(BM_FullSeriesMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
