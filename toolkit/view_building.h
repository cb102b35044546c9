#pragma once
// Builds the views of a form's controls, the same walk for every backend: a view for each
// windowed control and for each painted control made a focus stop, a frame's controls inside the
// frame's own container, and each view showing every property once it is made. The backend says
// how a view is made and where it is kept.

#include <memory>
#include <utility>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/frame.h"
#include "toolkit/menu.h"

namespace tk {

// `makeFrame(frame, parent)` makes a frame's container and view and returns {view, the handle its
// controls go in}; `makeView(control, parent)` makes a control's view (null for a kind the backend
// shows none of); `keep(control, view)` keeps a view, before it shows its properties.
template <class Handle, class MakeFrame, class MakeView, class Keep>
void buildViews(Container& container, Handle parent, MakeFrame& makeFrame, MakeView& makeView,
                Keep& keep) {
  for (Control* child : container.children()) {
    if (!child->windowed() && !child->focusStop()) continue;
    decltype(makeView(*child, parent)) view;
    if (auto* frame = dynamic_cast<Frame*>(child)) {
      auto [frameView, inner] = makeFrame(*frame, parent);
      view = std::move(frameView);
      buildViews(*frame, inner, makeFrame, makeView, keep);
    } else {
      view = makeView(*child, parent);
    }
    if (!view) continue;
    auto& kept = *view;
    keep(*child, std::move(view));
    kept.applyAll();
  }
}

}  // namespace tk

namespace tk {

// Builds a form's menus, depth first, the same walk for every backend: `addSubmenu(parent, menu)`
// makes a menu that holds items in `parent` and returns where its items go; `addItem(parent,
// item)` makes an item the user chooses. `parent` is the menu bar's handle at the top.
template <class Handle, class AddSubmenu, class AddItem>
void buildMenus(const std::vector<Menu*>& menus, Handle parent, AddSubmenu& addSubmenu,
                AddItem& addItem) {
  for (Menu* menu : menus) {
    if (menu->items().empty()) {
      addItem(parent, *menu);
    } else {
      buildMenus(menu->items(), addSubmenu(parent, *menu), addSubmenu, addItem);
    }
  }
}

template <class View, class Base, class... Args>
std::unique_ptr<Base> viewOfModel(Control& control, Args&... args) {
  return std::make_unique<View>(static_cast<typename View::ModelType&>(control), args...);
}

// Which of a backend's view classes shows a control, the same choice for every backend: a
// painted focus stop's view only takes the focus; each windowed kind has a class of its own.
// `Views` names the backend's classes (`Base`, `FocusStop`, `CommandButton` …); each is made
// from its model and `args`. Null for a kind the backend shows no view of.
template <class Views, class... Args>
std::unique_ptr<typename Views::Base> makeViewOfKind(Control& control, Args&... args) {
  using Base = typename Views::Base;
  if (control.focusStop()) return std::make_unique<typename Views::FocusStop>(control, args...);
  switch (control.kind()) {
    case Kind::CommandButton:
      return viewOfModel<typename Views::CommandButton, Base>(control, args...);
    case Kind::CheckBox:
      return viewOfModel<typename Views::CheckBox, Base>(control, args...);
    case Kind::OptionButton:
      return viewOfModel<typename Views::OptionButton, Base>(control, args...);
    case Kind::TextBox:
      return viewOfModel<typename Views::TextBox, Base>(control, args...);
    case Kind::ComboBox:
      return viewOfModel<typename Views::ComboBox, Base>(control, args...);
    case Kind::ListBox:
      return viewOfModel<typename Views::ListBox, Base>(control, args...);
    case Kind::ProgressBar:
      return viewOfModel<typename Views::ProgressBar, Base>(control, args...);
    case Kind::Slider:
      return viewOfModel<typename Views::Slider, Base>(control, args...);
    case Kind::PictureBox:
      return viewOfModel<typename Views::PictureBox, Base>(control, args...);
    case Kind::Table:
      return viewOfModel<typename Views::Table, Base>(control, args...);
    default:
      return nullptr;
  }
}

}  // namespace tk
