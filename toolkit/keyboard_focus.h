#pragma once
// What the keyboard does in every form, whatever window system shows it: which control has the
// focus first, where Tab and Shift+Tab go, how the arrow keys move within a group of option
// buttons, and which button Enter and Esc press. A backend says which keys were pressed and
// moves the focus where these say.

#include <functional>
#include <vector>

#include "toolkit/buttons.h"
#include "toolkit/form.h"

namespace tk {

// Whether the control can have the focus now: a kind that takes it (or a painted control made a
// focus stop), with a place in the tab order, shown and enabled, in containers that are shown
// and enabled.
bool canTakeFocus(const Control& control);

// The controls a backend has something to put the focus on for.
using Focusable = std::function<bool(const Control&)>;

// The controls Tab stops at, in tab order. A group of option buttons (those of one container)
// is one stop: its chosen button, or else its first that can take the focus.
std::vector<Control*> tabStops(const Form& form, const Focusable& focusable);

// The stop Tab (`direction` 1) or Shift+Tab (-1) moves to from `focused`, round the end; from
// no control, the first or the last. Null when no control can take the focus.
Control* nextTabStop(const Form& form, const Control* focused, int direction,
                     const Focusable& focusable);
// Where the focus is when a window first opens.
Control* firstTabStop(const Form& form, const Focusable& focusable);

// The option button an arrow key moves to, and chooses, from `from`: the next (`direction` 1:
// Down or Right) or the previous (-1: Up or Left) of its group in tab order that can take the
// focus, round the end. Null when no other can.
OptionButton* optionButtonAfter(const OptionButton& from, int direction);

enum class DialogKey { Enter, Escape };
// The button Enter or Esc presses: Enter the focused command button, or else the form's default
// button; Esc the cancel button. Null when there is none.
CommandButton* buttonFor(DialogKey key, const Form& form, Control* focused);

}  // namespace tk
