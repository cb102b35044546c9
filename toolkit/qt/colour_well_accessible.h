#pragma once
// The colour dialog's swatch grids ("Basic colors", "Custom colors") as a screen reader meets them:
// a list whose items are the swatches, each named by its colour in words ("dark blue"), the one
// under the cursor focused as the arrows move it, and pressing one the same click the mouse makes.
// Qt's grid is a private class with no accessible interface of its own; it is found by its class
// name, and the cursor followed through its signal.

class QAccessibleEvent;
class QAccessibleInterface;
class QObject;
class QWidget;

namespace tk::qt {

// The interface for `object` when it is a swatch grid; else nullptr.
QAccessibleInterface* colourWellInterface(QObject* object);

// Follows the cursor of every swatch grid of `dialog`, to tell readers of it. Before the dialog
// shows: a grid tells where its cursor stands as it first takes the focus.
void followSwatchCursors(QWidget& dialog);

// The swatch under the cursor when the event tells of a grid taking the focus, as the child
// index readers are told instead of the grid alone; else -1.
int swatchTakingFocus(const QAccessibleEvent& event);

}  // namespace tk::qt
