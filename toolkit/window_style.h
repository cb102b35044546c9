#pragma once
// What frame a form's window gets, the same on every platform. A form keeps its designed size,
// so its window can be neither resized nor maximised, and it offers no minimise button either:
// a title bar holds the close button alone, wherever the program runs. A fixed dialog gets a
// dialog's frame and a full title bar, never a tool window's small one.

#include "toolkit/form.h"

namespace tk {

struct WindowStyle {
  bool titleBar = true;  // with its close button; a window without one has no frame at all
  bool dialogFrame = false;
  bool taskbarButton = true;  // and a place in Alt+Tab
};

inline WindowStyle windowStyleOf(const Form& form) {
  WindowStyle style;
  style.dialogFrame = form.borderStyle == BorderStyle::FixedDialog;
  // A borderless window with a menu bar still gets a title bar, so that it can be moved and
  // closed; the client area keeps its size either way.
  style.titleBar = form.borderStyle != BorderStyle::None || !form.menus().empty();
  // A window with a title bar is one the user moves between: left out of the task bar and
  // Alt+Tab, a modeless dialog behind the main window could be found again only by moving
  // windows aside.
  style.taskbarButton = style.titleBar || form.showInTaskbar;
  return style;
}

}  // namespace tk
