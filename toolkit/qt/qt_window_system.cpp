#include "toolkit/qt/qt_window_system.h"

#include <QCoreApplication>

#include "toolkit/qt/form_window.h"

namespace tk::qt {

QtWindowSystem::QtWindowSystem() = default;

QtWindowSystem::~QtWindowSystem() { clear(); }

void QtWindowSystem::disposeLater(std::unique_ptr<FormWindow> window) {
  window->hide();
  window.release()->deleteLater();
}

void QtWindowSystem::quitLoop() { QCoreApplication::quit(); }

}  // namespace tk::qt
