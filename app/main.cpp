// The program: Qt, the toolkit's Qt backend, the Stopwatch window and the event loop. Everything
// else happens in the windows' handlers.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <cerrno>
#include <iostream>
#include <optional>

#include "about/system_registry.h"
#include "app_info.h"
#include "clock/frm_clock.h"
#include "display.h"
#include "toolkit/qt/qt_platform.h"

namespace {

// Started without one of descriptors 0 to 2 (`2>&-`), the program would hand that number to the
// next file or socket it opens, the X connection say, and a library's warning meant for stderr
// would go into it. Each missing one is opened on /dev/null before anything else is opened.
void openMissingStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this one, as those below it are open.
    ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  openMissingStandardDescriptors();
  if (const auto why = app::whyNoDisplay(argc, argv)) {
    std::cerr << app_info::title << ": no display could be opened: " << *why << ".\n";
    return 1;
  }
  auto guard = std::make_optional<app::PlatformStartGuard>(app_info::title);
  QApplication application(argc, argv);
  guard.reset();
  QApplication::setApplicationName(QString::fromUtf8(app_info::title));
  QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                          .arg(app_info::versionMajor)
                                          .arg(app_info::versionMinor)
                                          .arg(app_info::versionRevision));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(app_info::installName));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/stopwatch.png")));

  auto registry = about::systemRegistry();
  tk::qt::QtPlatform qt(*registry, tk::AppInfo{app_info::title, app_info::versionMajor,
                                               app_info::versionMinor, app_info::versionRevision});
  clock_window::FrmClock frmClock(qt.platform());
  frmClock.show();
  return QApplication::exec();
}
