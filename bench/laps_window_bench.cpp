// What the Lap command costs with 10,000 laps in the open Laps window: the real main window on
// virtual time, its Laps window shown by the Qt backend on the offscreen platform. Each iteration
// takes one lap: the lap recorded and announced, the table's new row inserted and brought into
// view, a moved mark redrawn; with the repaint it asks for, and without.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "clock/frm_clock.h"
#include "laps/frm_laps.h"
#include "toolkit/qt/qt_window_system.h"
#include "toolkit/testing/temp_folder.h"
#include "toolkit/testing/test_platform.h"

namespace {

constexpr int heldLaps = 10000;

struct QtShownPlatform {
  tk::testing::TestPlatform tp;
  tk::qt::QtWindowSystem windows;
  tk::Platform platform{tp.loop,      windows,     tp.messages,     tp.colours,    tp.files,
                        tp.processes, tp.registry, tp.platform.app, &tp.clipboard, &tp.saveDialog};
};

void lapWithLapsWindowOpen(benchmark::State& state, bool paint) {
  tk::testing::TempFolder folder;
  QtShownPlatform shown;
  auto clock = std::make_unique<clock_window::FrmClock>(shown.platform);
  clock->show();
  shown.tp.loop.advance(tk::Interval{1});  // the first tick starts the running time
  for (int i = 0; i < heldLaps; ++i) {
    shown.tp.loop.advance(
        tk::Interval{7 + i % 5});  // laps of differing times: the marks move now and then
    clock->mnuLap.click();
  }
  clock->mnuShowLaps.click();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    shown.tp.loop.advance(tk::Interval{9});
    clock->mnuLap.click();
    if (paint) QCoreApplication::processEvents();
    if (clock->lapSeries().laps().size() >= laps::LapSeries::maxLaps) {
      state.PauseTiming();
      clock->cmdReset.click();
      state.ResumeTiming();
    }
  }
  state.counters["laps held"] = static_cast<double>(clock->lapSeries().laps().size());
  clock->unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_LapWithTenThousandInTheWindow(benchmark::State& state) {
  lapWithLapsWindowOpen(state, false);
}
BENCHMARK(BM_LapWithTenThousandInTheWindow);

void BM_LapWithTenThousandInTheWindowPainted(benchmark::State& state) {
  lapWithLapsWindowOpen(state, true);
}
BENCHMARK(BM_LapWithTenThousandInTheWindowPainted);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
