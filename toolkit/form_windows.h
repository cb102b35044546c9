#pragma once
// The windows showing forms, one a shown form, as each window system keeps them: a form's window
// is made when the form is first shown and follows its changes until the form is unloaded; a
// catch-up of the event loop holds what every window shows until it ends; when the last window
// goes, the program's loop quits.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/event_loop.h"
#include "toolkit/form.h"
#include "toolkit/services.h"

namespace tk {

// `Window` follows its form's changes (a ControlObserver) and holds them when asked
// (holdChanges, releaseChanges).
template <class Window>
class FormWindows : public CatchUpListener {
 public:
  FormWindows() = default;
  ~FormWindows() override { clear(); }
  FormWindows(const FormWindows&) = delete;
  FormWindows& operator=(const FormWindows&) = delete;

  // The form's window, made the first time.
  Window& windowFor(Form& form) {
    std::unique_ptr<Window>& window = windows_[&form];
    if (!window) {
      window = std::make_unique<Window>(form);
      form.setObserver(window.get());
    }
    return *window;
  }
  // Takes the form's window away from it (null when it has none): the window no longer follows
  // the form, and the caller decides when it goes.
  std::unique_ptr<Window> take(Form& form) {
    auto found = windows_.find(&form);
    if (found == windows_.end()) return nullptr;
    std::unique_ptr<Window> window = std::move(found->second);
    windows_.erase(found);
    form.setObserver(nullptr);
    return window;
  }
  Window* windowOf(const Form& form) const {
    auto found = windows_.find(&form);
    return found == windows_.end() ? nullptr : found->second.get();
  }
  std::size_t windowCount() const { return windows_.size(); }
  // Takes every window away from its form, and destroys it.
  void clear() {
    for (auto& [form, window] : windows_) const_cast<Form*>(form)->setObserver(nullptr);
    windows_.clear();
  }

  // Calls `visit` with every window.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (const auto& [form, window] : windows_) visit(*window);
  }

  void catchUpBegins() override {
    forEach([](Window& window) { window.holdChanges(); });
  }
  void catchUpEnds() override {
    forEach([](Window& window) { window.releaseChanges(); });
  }

 private:
  std::map<const Form*, std::unique_ptr<Window>> windows_;
};

// Where a window's top left corner is on the screen, in the window system's pixels.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// A window system that shows each form in a `Window` (which also has `present()`, `detach()`,
// `askForAttention()`, `placeShown()`: where it is while shown, and `moveTo(point)`). A window
// opened again within a run comes back where the user left it, unless its form places it. The
// backend says how a window that goes is disposed of and how the loop is told to quit.
template <class Window>
class WindowSystemOf : public WindowSystem, public FormWindows<Window> {
 public:
  void show(Form& form) override {
    const bool opening = this->windowOf(form) == nullptr;
    Window& window = this->windowFor(form);
    const auto place = places_.find(form.name());
    if (opening && place != places_.end() && !form.manualPosition) window.moveTo(place->second);
    window.present();
  }
  void unload(Form& form) override {
    std::unique_ptr<Window> window = this->take(form);
    if (!window) return;
    if (std::optional<ScreenPoint> shown = window->placeShown()) places_[form.name()] = *shown;
    window->detach();
    disposeLater(std::move(window));
    if (this->windowCount() == 0) quitLoop();
  }
  void askForAttention(Form& form) override {
    if (Window* window = this->windowOf(form)) window->askForAttention();
  }

 protected:
  // Unloading often happens inside the window's own event (its OK button, its close box): the
  // window is destroyed once that event is over.
  virtual void disposeLater(std::unique_ptr<Window> window) = 0;
  virtual void quitLoop() = 0;

 private:
  std::map<std::string, ScreenPoint> places_;  // by the form's name
};

}  // namespace tk
