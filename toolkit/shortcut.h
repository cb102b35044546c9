#pragma once
// A menu item's shortcut: the keys held and the key pressed, read once from the way a design
// writes it ("Ctrl+Q", "Ctrl+Shift+F5") and given to each window system in its own form.

#include <optional>
#include <string>
#include <string_view>

namespace tk {

struct Shortcut {
  bool control = false;
  bool shift = false;
  bool alt = false;
  char key = 0;      // 'A'..'Z' or '0'..'9'; 0 for a function key
  int function = 0;  // 1..24 for F1..F24; 0 for a letter or digit

  // As a menu shows it: "Ctrl+Shift+F5".
  std::string text() const;
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// The shortcut `text` names; nothing for a text that names no key, or one this toolkit does not
// know.
std::optional<Shortcut> parseShortcut(std::string_view text);

}  // namespace tk
