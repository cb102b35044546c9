#pragma once
// What every window showing a form does, whatever window system shows it: it keeps a view of
// each windowed control and a container for the form's client area and each frame, follows the
// form as its observer (holding its changes while the event loop catches up, and routing each
// to where it shows), moves the focus by Tab, the arrow keys of an option group, Enter and Esc,
// hands a chosen menu item and the title bar's close to the form, and stops forwarding input
// once it is detached. A backend derives from it and supplies only the native hooks below.
//
// `View` is the backend's view of one control (`control()`, `apply(property)`, `applyAll()`),
// `ContainerView` its container of painted controls.

#include <map>
#include <memory>
#include <utility>

#include "toolkit/change_routing.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/held_changes.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/menu.h"
#include "toolkit/view_building.h"

namespace tk {

// Why the focus moves: a text field Tab enters has its text selected, as in every dialog.
enum class FocusReason { Tab, Backtab, Other };

template <class View, class ContainerView>
class FormWindowBase : public ControlObserver {
 public:
  explicit FormWindowBase(Form& form) : form_(form) {}
  FormWindowBase(const FormWindowBase&) = delete;
  FormWindowBase& operator=(const FormWindowBase&) = delete;

  Form& form() const { return form_; }
  bool detached() const { return detached_; }

  void propertyChanged(Control& control, Property property) override {
    heldChanges_.changed(control, property);
  }
  // A catch-up's changes reach the screen once, when it ends.
  void holdChanges() { heldChanges_.hold(); }
  void releaseChanges() { heldChanges_.release(); }

  // Stops showing the form and forwarding input to it, before the window goes away.
  void detach() {
    if (detached_) return;
    detached_ = true;
    stopForwarding();
  }

  View* viewOf(const Control& control) const {
    auto found = views_.find(&control);
    return found == views_.end() ? nullptr : found->second.get();
  }
  ContainerView* containerOf(const Control& control) const {
    // Only a container is looked for among the containers: casting another control is undefined.
    const auto* container = dynamic_cast<const Container*>(&control);
    if (container == nullptr) return nullptr;
    auto found = containers_.find(container);
    return found == containers_.end() ? nullptr : found->second;
  }

 protected:
  // The native hooks.
  // Makes the view of a windowed control or a painted focus stop in `parent`; null for a kind
  // the backend shows none of.
  virtual std::unique_ptr<View> makeView(Control& control, ContainerView& parent) = 0;
  // Makes a frame's view and the container its controls go in (which the backend keeps).
  virtual std::pair<std::unique_ptr<View>, ContainerView*> makeFrame(Frame& frame,
                                                                     ContainerView& parent) = 0;
  // Puts the keyboard focus on a view's native control.
  virtual void giveFocus(View& view, FocusReason reason) = 0;
  // The view whose native control has the focus now, or null.
  virtual View* focusedView() const = 0;
  // Shows a property of the form itself: its caption as the title, an announcement, what
  // readers call the window.
  virtual void showFormChange(Property property) = 0;
  virtual void repaintClientArea() = 0;
  // Repaints a painted control's place in its container, and tells readers what it says now.
  virtual void repaintIn(ContainerView& container, const Control& control) = 0;
  virtual void tellReadersIn(ContainerView& container, const Control& control) = 0;
  // The native side of detaching: no more input reaches the form.
  virtual void stopForwarding() = 0;

  // For the backend: the views of the form's controls, made once its client area's container
  // is there.
  void addControls(ContainerView& clientArea) {
    containers_[&form_] = &clientArea;
    auto frameView = [this](Frame& frame, ContainerView* parent) {
      auto [view, inner] = makeFrame(frame, *parent);
      containers_[&frame] = inner;
      return std::pair<std::unique_ptr<View>, ContainerView*>(std::move(view), inner);
    };
    auto controlView = [this](Control& control, ContainerView* parent) {
      return makeView(control, *parent);
    };
    auto keep = [this](Control& control, std::unique_ptr<View> view) {
      kept(*view);
      views_[&control] = std::move(view);
    };
    buildViews(form_, &clientArea, frameView, controlView, keep);
  }
  // Called for each view as it is kept, before it shows its properties.
  virtual void kept(View&) {}

  const std::map<const Control*, std::unique_ptr<View>>& views() const { return views_; }
  const std::map<const Container*, ContainerView*>& containers() const { return containers_; }
  ContainerView& clientArea() const { return *containers_.at(&form_); }

  Control* focusedControl() const {
    View* view = focusedView();
    return view ? &view->control() : nullptr;
  }
  void focusOn(Control* control, FocusReason reason) {
    if (View* view = control ? viewOf(*control) : nullptr) giveFocus(*view, reason);
  }
  // Where the focus is when the window first opens.
  void focusFirst() { focusOn(firstTabStop(form_, hasView()), FocusReason::Tab); }

  // Tab (`direction` 1) or Shift+Tab (-1).
  void tab(int direction) {
    if (detached_) return;
    focusOn(nextTabStop(form_, focusedControl(), direction, hasView()),
            direction > 0 ? FocusReason::Tab : FocusReason::Backtab);
  }
  // An arrow key, forwards (Down, Right: 1) or back (Up, Left: -1), moves the focus within a
  // group of option buttons and chooses as it goes. With a modifier held it does nothing there,
  // on every platform. True when the key was the group's.
  bool arrowKey(int direction, bool modified) {
    auto* button = dynamic_cast<OptionButton*>(focusedControl());
    if (detached_ || button == nullptr) return false;
    OptionButton* next = modified ? nullptr : optionButtonAfter(*button, direction);
    if (next) {
      focusOn(next, FocusReason::Other);
      next->click();
    }
    return true;
  }
  // Enter or Esc that the focused control did not use. True when it pressed a button.
  bool dialogKey(DialogKey key) {
    CommandButton* button = detached_ ? nullptr : buttonFor(key, form_, focusedControl());
    if (button == nullptr) return false;
    button->click();
    return true;
  }
  void menuChosen(Menu& item) {
    if (!detached_) item.click();
  }
  // The title bar's close button unloads the form, which takes the window away.
  void closeAsked() {
    if (!detached_) form_.unload();
  }

 private:
  // The controls this window shows with a view of their own.
  Focusable hasView() const {
    return [this](const Control& control) { return views_.count(&control) > 0; };
  }
  void showChange(Control& control, Property property) {
    if (detached_) return;
    routeChange(form_, control, property, views_, containers_,
                ChangeShowing{[this](Property changed) { showFormChange(changed); },
                              [this] { repaintClientArea(); },
                              [this, &control](ContainerView& in) { repaintIn(in, control); },
                              [this, &control](ContainerView& in) { tellReadersIn(in, control); }});
  }

  Form& form_;
  std::map<const Container*, ContainerView*> containers_;
  std::map<const Control*, std::unique_ptr<View>> views_;
  bool detached_ = false;
  HeldChanges heldChanges_{
      [this](Control& control, Property property) { showChange(control, property); }};
};

}  // namespace tk
