#include "display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QMessageLogger>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The value of the command-line option `name` ("-platform" or "-display"), which Qt also takes
// with two dashes, or nothing.
const char* option(int argc, char* argv[], std::string_view name) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument.starts_with("--")) argument.remove_prefix(1);
    if (argument == name) return argv[i + 1];
  }
  return nullptr;
}

// The platforms Qt may try, as a list such as "wayland;xcb" (a platform may carry options after
// a colon).
std::string platformsTried(int argc, char* argv[]) {
  if (const char* platform = option(argc, argv, "-platform")) return platform;
  if (const char* platform = variable("QT_QPA_PLATFORM")) return platform;
  const char* session = variable("XDG_SESSION_TYPE");
  const bool wayland =
      variable("WAYLAND_DISPLAY") || (session && std::string_view(session) == "wayland");
  return wayland ? "wayland;xcb" : "xcb";
}

std::optional<std::string> whyNoX(int argc, char* argv[]) {
  const char* name = option(argc, argv, "-display");
  if (!name) name = variable("DISPLAY");
  if (!name) return "DISPLAY is not set";
  xcb_connection_t* connection = xcb_connect(name, nullptr);
  const bool connected = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (connected) return std::nullopt;
  return std::string("the X display \"") + name + "\" does not answer";
}

// Where a Wayland client looks for its compositor: WAYLAND_DISPLAY ("wayland-0" when unset), a
// socket in XDG_RUNTIME_DIR unless it is a whole path.
std::optional<std::string> whyNoWayland() {
  if (variable("WAYLAND_SOCKET")) return std::nullopt;  // a connection handed over at start
  const char* display = variable("WAYLAND_DISPLAY");
  const std::string name = display ? display : "wayland-0";
  std::string path = name;
  if (!name.starts_with('/')) {
    const char* folder = variable("XDG_RUNTIME_DIR");
    if (!folder)
      return "XDG_RUNTIME_DIR, the Wayland display \"" + name + "\"'s folder, is not set";
    path = std::string(folder) + "/" + name;
  }
  const std::string noAnswer = "the Wayland display \"" + name + "\" does not answer";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return noAnswer;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return noAnswer;
  const bool connected =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return connected ? std::nullopt : std::optional(noAnswer);
}

}  // namespace

std::optional<std::string> whyNoDisplay(int argc, char* argv[]) {
  std::string reasons;
  const std::string platforms = platformsTried(argc, argv);
  std::string_view list = platforms;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(';'), list.size());
    const std::string_view platform = list.substr(0, std::min(list.find(':'), end));
    list.remove_prefix(std::min(end + 1, list.size()));
    if (platform.empty()) continue;
    std::optional<std::string> why;
    if (platform == "xcb") {
      why = whyNoX(argc, argv);
    } else if (platform.starts_with("wayland")) {
      why = whyNoWayland();
    }
    // One that answers, or a platform this program cannot ask about: Qt may start it.
    if (!why) return std::nullopt;
    if (reasons.find(*why) == std::string::npos) {
      reasons += (reasons.empty() ? "" : "; ") + *why;
    }
  }
  if (reasons.empty()) return "no platform is named";
  return reasons;
}

namespace {

const char* guardedProgram = nullptr;
QtMessageHandler previousHandler = nullptr;
struct HeldMessage {
  QtMsgType type;
  const char* category;  // Qt's categories are names that live as long as the program
  QString text;
};
std::vector<HeldMessage> heldMessages;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s: no display could be opened: Qt could start none of its platforms.\n",
                 guardedProgram);
    std::_Exit(1);
  }
  heldMessages.push_back({type, context.category, text});
}

}  // namespace

PlatformStartGuard::PlatformStartGuard(const char* program) {
  guardedProgram = program;
  previousHandler = qInstallMessageHandler(holdOrEnd);
}

PlatformStartGuard::~PlatformStartGuard() {
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : std::exchange(heldMessages, {})) {
    const QMessageLogger logger(nullptr, 0, nullptr, message.category);
    switch (message.type) {
      case QtDebugMsg:
        logger.debug("%s", qUtf8Printable(message.text));
        break;
      case QtInfoMsg:
        logger.info("%s", qUtf8Printable(message.text));
        break;
      case QtCriticalMsg:
        logger.critical("%s", qUtf8Printable(message.text));
        break;
      default:
        logger.warning("%s", qUtf8Printable(message.text));
        break;
    }
  }
}

}  // namespace app
