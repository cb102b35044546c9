#pragma once
// What frame a form's window gets, the same on every platform. A form keeps its designed size,
// so its window can be neither resized nor maximised, and it offers no minimise button either:
// a title bar holds the close button alone, wherever the program runs.

#include "toolkit/form.h"

namespace tk {

struct WindowStyle {
  bool titleBar = true;  // with its close button; a window without one has no frame at all
  bool dialogFrame = false;
  bool taskbarButton = true;  // false: a tool window's small title bar, no task-bar button
};

inline WindowStyle windowStyleOf(const Form& form) {
  WindowStyle style;
  style.dialogFrame = form.borderStyle == BorderStyle::FixedDialog;
  style.taskbarButton = form.showInTaskbar;
  // A borderless window with a menu bar still gets a title bar, so that it can be moved and
  // closed; the client area keeps its size either way.
  style.titleBar = form.borderStyle != BorderStyle::None || !form.menus().empty();
  return style;
}

}  // namespace tk
