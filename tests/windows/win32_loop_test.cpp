// What only the Windows event loop and dialogs have, under Wine: one wake-up a tick, the message
// box's title and text while the timers run on, a resume's ticks announced as one catch-up, and
// a run-time error raised while a dialog is open. The loop's ticks, modal dialogs, a resume and
// the colour dialog as every backend has them are in the conformance suite.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/backend_demo_forms.h"
#include "tests/windows/system_input.h"
#include "toolkit/testing/driven_clock.h"
#include "toolkit/testing/test_platform.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/win32_dialogs.h"
#include "toolkit/win32/win32_event_loop.h"
#include "toolkit/win32/windows_services.h"

namespace {

using backend_demo::TimerForm;

class CountingListener : public tk::CatchUpListener {
 public:
  void catchUpBegins() override { ++began; }
  void catchUpEnds() override { ++ended; }
  int began = 0;
  int ended = 0;
};

std::wstring textOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class Win32LoopTest : public ::testing::Test {
 protected:
  // Runs the thread's messages until `done` holds; false after `timeoutMs`.
  static bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
  }

  tk::testing::DrivenClock clock;
  tk::win32::Win32EventLoop loop{clock};
  tk::testing::TestPlatform fakes;
  tk::win32::Win32MessageBox messages{"Demo App"};
  tk::win32::Win32ColourDialog colours;
  tk::Platform platform{loop,        fakes.windows,   messages,       colours,
                        fakes.files, fakes.processes, fakes.registry, tk::AppInfo{"Demo App"}};
  TimerForm timers{platform};
};

// A wake-up that came a little early would find nothing due and need a second one.
TEST_F(Win32LoopTest, TheLoopWakesOnceATick) {
  int ticks = 0;
  timers.tmrFirst.onTimer = [&] { ++ticks; };
  const std::uint64_t wakeUpsBefore = loop.wakeUps();
  timers.tmrFirst.setInterval(100);
  ASSERT_TRUE(runUntil([&] { return ticks >= 5; }));
  timers.tmrFirst.setEnabled(false);
  EXPECT_LE(loop.wakeUps() - wakeUpsBefore, std::uint64_t(ticks) + 1);
}

// The message box opens from a periodic timer's own handler, which leaves the loop's next wake-up
// to be armed from inside the box's own message loop.
TEST_F(Win32LoopTest, TimersKeepFiringWhileTheMessageBoxIsOpen) {
  int ticksDuringBox = 0;
  bool open = false, done = false;
  std::wstring title, text;
  timers.tmrFirst.onTimer = [&] {
    timers.tmrFirst.setEnabled(false);
    open = true;
    platform.messages.show("Saved.");
    open = false;
    done = true;
  };
  timers.tmrSecond.onTimer = [&] {
    if (!open || ++ticksDuringBox < 3) return;
    const HWND box = system_input::threadWindowOfClass(L"#32770");
    ASSERT_NE(box, nullptr);
    title = textOf(box);
    text = textOf(GetDlgItem(box, 0xFFFF));  // the box's text
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  };
  timers.tmrFirst.setInterval(10);
  timers.tmrSecond.setInterval(100);
  ASSERT_TRUE(runUntil([&] { return done; }));
  timers.tmrSecond.setEnabled(false);
  EXPECT_GE(ticksDuringBox, 3);
  EXPECT_EQ(title, L"Demo App");
  EXPECT_EQ(text, L"Saved.");
}

// A resume wakes the loop at once: the overdue ticks run one after another, announced as one
// catch-up.
TEST_F(Win32LoopTest, TheResumeMessageCatchesUpOnEveryTickOfTheSleep) {
  CountingListener listener;
  loop.setCatchUpListener(&listener);
  int fired = 0;
  timers.tmrFirst.onTimer = [&] { ++fired; };
  timers.tmrFirst.setInterval(100);
  ASSERT_TRUE(runUntil([&] { return fired >= 1; }));
  const int before = fired;
  clock.jump(std::chrono::hours(1));
  const HWND loopWindow = system_input::threadWindowOfClass(L"StopwatchEventLoop");
  ASSERT_NE(loopWindow, nullptr);
  SendMessageW(loopWindow, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  // Sent, so handled before it returns: the whole hour's ticks have run.
  EXPECT_GE(fired - before, 36000);
  EXPECT_EQ(listener.began, 1);
  EXPECT_EQ(listener.ended, 1);
  timers.tmrFirst.setEnabled(false);
  loop.setCatchUpListener(nullptr);
}

// Timer handlers run while a dialog is open; one that raises a run-time error ends the process
// with 1 after showing the error, which closes the dialogs.
TEST_F(Win32LoopTest, RunTimeErrorInsideADialogShowsItsMessageAndEndsWithOne) {
  const auto raiseInsideTheColourDialog = [&] {
    tk::win32::WindowsProcesses processes;
    tk::Platform ending{loop,        fakes.windows, messages,       colours,
                        fakes.files, processes,     fakes.registry, tk::AppInfo{"Demo App"}};
    TimerForm form{ending};
    form.tmrFirst.onTimer = [&] {
      form.tmrFirst.setEnabled(false);
      ending.colours.choose(0, {});
    };
    form.tmrSecond.onTimer = [&] {
      form.tmrSecond.setEnabled(false);
      throw tk::RuntimeError::overflow();
    };
    // Inside the error's box: tell what it says, and close it.
    form.tmrThird.onTimer = [&] {
      const HWND box = system_input::threadWindowOfClass(L"#32770");
      if (box == nullptr ||
          textOf(GetDlgItem(box, 0xFFFF)).find(L"Overflow") == std::wstring::npos) {
        return;
      }
      fprintf(stderr, "box: %ls\n", textOf(GetDlgItem(box, 0xFFFF)).c_str());
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    form.tmrFirst.setInterval(10);
    form.tmrSecond.setInterval(200);
    form.tmrThird.setInterval(50);
    runUntil([] { return false; }, 20000);
  };
  EXPECT_EXIT(raiseInsideTheColourDialog(), ::testing::ExitedWithCode(1),
              "box: Run-time error '6':");
}

}  // namespace
