#pragma once
// Whether the program has a display to show its window on, asked before Qt is started: Qt ends
// a program that finds none with an abort and a core file, where a person needs one line saying
// so and a status of 1.

#include <optional>
#include <string>

namespace app {

// Why none of the displays Qt would try answers, or nothing when one does. Qt is told its
// platform by `-platform` on the command line or QT_QPA_PLATFORM, else takes Wayland (then X)
// where WAYLAND_DISPLAY is set or the session is a Wayland one, and X otherwise; `-display`
// names the X display. A platform other than X and Wayland (offscreen, vnc ...) is Qt's to judge.
std::optional<std::string> whyNoDisplay(int argc, char* argv[]);

// While it lives, Qt failing to start any platform ends the program with the one line, naming
// `program`, and status 1, rather than an abort: the last word where a display answered the
// question above and still would not serve Qt. What Qt says meanwhile is held back and passed on
// once its platform has started.
class PlatformStartGuard {
 public:
  explicit PlatformStartGuard(const char* program);
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

}  // namespace app
