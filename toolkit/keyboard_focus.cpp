/*
 * Works out keyboard focus for a form. Candidates come from the form's descendants, kept only when
 * canTakeFocus and the backend's Focusable both accept them, then stably sorted by tab index.
 * tabStops then reduces each option-button group to a single stop through stopOf. nextTabStop and
 * firstTabStop rebuild that list on every call, so each answer reflects current visibility,
 * enabled state and which option button is chosen. Option buttons group by their direct parent,
 * and both Tab and the arrow keys follow groupOf's tab order.
 */
#include "toolkit/keyboard_focus.h"

#include <algorithm>

namespace tk {

namespace {

bool kindTakesFocus(Kind kind) {
  switch (kind) {
    case Kind::CommandButton:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::TextBox:
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::Slider:
    case Kind::Table:
      return true;
    default:
      return false;
  }
}

// The controls that can take the focus now, in tab order (creation order among equals).
std::vector<Control*> focusableInTabOrder(const Form& form, const Focusable& focusable) {
  std::vector<Control*> controls;
  form.forEachDescendantOfType<Control>([&](Control& control) {
    if (canTakeFocus(control) && focusable(control)) controls.push_back(&control);
  });
  // A stable sort keeps the order forEachDescendantOfType visited in among equal tab indices, so
  // two controls both at tabIndex 0 stay in creation order.
  std::stable_sort(controls.begin(), controls.end(), [](const Control* a, const Control* b) {
    return a->tabIndex() < b->tabIndex();
  });
  return controls;
}

// The buttons of the option button's group (its container's) that can take the focus, in tab
// order.
std::vector<OptionButton*> groupOf(const OptionButton& button) {
  std::vector<OptionButton*> group;
  // Only the parent's direct children count, so option buttons in another container form a
  // separate group.
  button.parent()->forEachChildOfType<OptionButton>([&](OptionButton& member) {
    if (canTakeFocus(member)) group.push_back(&member);
  });
  std::stable_sort(group.begin(), group.end(), [](const Control* a, const Control* b) {
    return a->tabIndex() < b->tabIndex();
  });
  return group;
}

// The group's one tab stop: the chosen button, or else the first.
const Control* stopOfGroup(const OptionButton& button) {
  const std::vector<OptionButton*> group = groupOf(button);
  for (OptionButton* member : group) {
    // If the chosen button cannot take the focus, it is missing from the group, and the first
    // button that can becomes the stop.
    if (member->value()) return member;
  }
  return group.empty() ? nullptr : group.front();
}

const Control* stopOf(const Control& control) {
  if (control.kind() != Kind::OptionButton) return &control;
  return stopOfGroup(static_cast<const OptionButton&>(control));
}

}  // namespace

bool canTakeFocus(const Control& control) {
  // A negative tab index takes the control out of the tab order entirely.
  if (!(kindTakesFocus(control.kind()) || control.focusStop()) || control.tabIndex() < 0) {
    return false;
  }
  // The walk stops at the form, so a hidden or disabled frame keeps everything inside it from the
  // focus; the form's own state is not checked here.
  for (const Control* c = &control; c != nullptr && c->kind() != Kind::Form; c = c->parent()) {
    if (!c->visible() || !c->enabled()) return false;
  }
  return true;
}

std::vector<Control*> tabStops(const Form& form, const Focusable& focusable) {
  std::vector<Control*> stops = focusableInTabOrder(form, focusable);
  // Drops every option button that is not its group's stop: for a group A, B, C with B chosen,
  // only B stays.
  std::erase_if(stops, [](const Control* control) { return stopOf(*control) != control; });
  return stops;
}

Control* nextTabStop(const Form& form, const Control* focused, int direction,
                     const Focusable& focusable) {
  const std::vector<Control*> stops = tabStops(form, focusable);
  if (stops.empty()) return nullptr;
  if (focused == nullptr) return direction > 0 ? stops.front() : stops.back();
  const auto count = static_cast<std::ptrdiff_t>(stops.size());
  const Control* from = stopOf(*focused);
  // stopOf gives null when no member of the focused button's group can take the focus now.
  if (from == nullptr) from = focused;
  const auto at = std::find(stops.begin(), stops.end(), from);
  if (at != stops.end()) {
    // Adding count before the modulo keeps the index non-negative: from index 0 of 3 stops with
    // direction -1, (0 - 1 + 3) % 3 = 2, the last stop.
    return stops[static_cast<std::size_t>((at - stops.begin() + direction + count) % count)];
  }
  // From a control that is no stop itself, the stops after (or before) its place in the order.
  if (direction > 0) {
    // The stops are in tab order, so the first one with a greater tab index is the next; with
    // none, the search wraps to the front.
    for (Control* stop : stops) {
      if (stop->tabIndex() > focused->tabIndex()) return stop;
    }
    return stops.front();
  }
  for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
    if ((*stop)->tabIndex() < focused->tabIndex()) return *stop;
  }
  return stops.back();
}

Control* firstTabStop(const Form& form, const Focusable& focusable) {
  return nextTabStop(form, nullptr, 1, focusable);
}

OptionButton* optionButtonAfter(const OptionButton& from, int direction) {
  const std::vector<OptionButton*> group = groupOf(from);
  const auto at = std::find(group.begin(), group.end(), &from);
  // This is also null when `from` itself cannot take the focus and so is missing from its group.
  if (at == group.end() || group.size() < 2) return nullptr;
  const auto count = static_cast<std::ptrdiff_t>(group.size());
  return group[static_cast<std::size_t>((at - group.begin() + direction + count) % count)];
}

CommandButton* buttonFor(DialogKey key, const Form& form, Control* focused) {
  if (key == DialogKey::Escape) return form.cancelButton;
  // Enter on a focused command button presses that button, not the form's default.
  if (auto* button = dynamic_cast<CommandButton*>(focused)) return button;
  return form.defaultButton;
}

}  // namespace tk
