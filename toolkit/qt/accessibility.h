#pragma once
// What a screen reader meets: the accessible interfaces of the toolkit's widgets, where Qt's own
// would tell it something other than the model says. Buttons take their role from the model (an
// option button is a radio button, though Qt's exclusion is off) and their accessible actions go
// through the same click as the mouse; a combo box is named for what it is, not its text; a
// container presents the graphical controls it paints (labels, the pictures and the dial) as
// children of its own, and the form's announcements as a notification.

#include <QAccessible>

namespace tk {
class Control;
}

class QAbstractButton;
class QWidget;

namespace tk::qt {

class ContainerWidget;

// Installs the interfaces; once per process, before the first window is made.
void installAccessibleInterfaces();

// Marks `widget` as the view of `control`, for the interfaces to find the model.
void linkToControl(QWidget& widget, const Control& control);

// Tells assistive technology that a graphical control painted by `container` changed what it
// says (its caption or its accessible text). Costs nothing while no assistive technology listens.
void notifyGraphicalChange(ContainerWidget& container, const Control& control);

// Keeps from readers the selection an edit field makes or drops as the focus comes or goes (the
// whole text selected when Tab reaches it, unselected when Tab leaves): a reader would say
// "selected" and "Text unselected" at every Tab. A selection the user makes is still told.
void quietFocusSelection(QWidget& field);

// The same for every edit field and spin box of a window Qt makes (the colour dialog): a spin
// box selects its field's text as the focus comes to the box.
void quietFocusSelectionsWithin(QWidget& window);

// Holds what readers hear of a check box's or option button's check while its click is handled:
// the handler may tick and untick it, and show a message box meanwhile. Once the handling is
// over, readers hear of the check if it then differs from the one they were told (ToldCheck).
class CheckNewsHeld {
 public:
  explicit CheckNewsHeld(QAbstractButton& box);
  CheckNewsHeld(const CheckNewsHeld&) = delete;
  CheckNewsHeld& operator=(const CheckNewsHeld&) = delete;
  ~CheckNewsHeld();

 private:
  QAbstractButton& box_;
};

// Presents the form's latest announcement as a notification of its client area.
void announce(ContainerWidget& clientArea);

}  // namespace tk::qt
