#pragma once
// A menu item as a screen reader meets it: its name without the access key's "&", and its access
// key and shortcut in the one string readers parse ("x;;Ctrl+Q": access key, the keys from the
// menu bar, shortcut). Qt's own item gives the shortcut alone, which Orca takes for the keys from
// the menu bar and never speaks.

class QAccessibleInterface;
class QObject;

namespace tk::qt {

// The interface for `object` when it is an item of a menu (not a menu-bar title); else nullptr.
QAccessibleInterface* menuItemInterface(QObject* object);

}  // namespace tk::qt
