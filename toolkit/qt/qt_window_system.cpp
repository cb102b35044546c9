#include "toolkit/qt/qt_window_system.h"

#include <QApplication>

#include "toolkit/qt/form_window.h"

namespace tk::qt {

QtWindowSystem::QtWindowSystem() = default;

QtWindowSystem::~QtWindowSystem() { clear(); }

void QtWindowSystem::show(Form& form) {
  const bool opening = windowOf(form) == nullptr;
  FormWindow& window = windowFor(form);
  const auto place = places_.find(form.name());
  if (opening && place != places_.end() && !form.manualPosition) window.move(place->second);
  window.present();
}

void QtWindowSystem::unload(Form& form) {
  std::unique_ptr<FormWindow> window = take(form);
  if (!window) return;
  if (window->isVisible()) places_[form.name()] = window->pos();
  window->detach();
  window->hide();
  // Unloading often happens inside the window's own event (its OK button, its close box), so
  // the widget is deleted once that event is over.
  window.release()->deleteLater();
  if (windowCount() == 0) QCoreApplication::quit();
}

void QtWindowSystem::askForAttention(Form& form) {
  // Only an inactive window asks; Qt ends the request when the window becomes active.
  if (FormWindow* window = windowOf(form)) QApplication::alert(window);
}

}  // namespace tk::qt
