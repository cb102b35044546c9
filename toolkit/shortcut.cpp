/*
 * Parses shortcut text such as "Ctrl+Shift+F5" into a Shortcut and writes one back as text. Letter
 * keys are upper-cased, and text() always puts the modifiers in Ctrl, Shift, Alt order, so
 * "Alt+Ctrl+a" comes back as "Ctrl+Alt+A".
 */
#include "toolkit/shortcut.h"

#include <cctype>

namespace tk {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "F1" .. "F24": the number; 0 for anything else.
int functionNumber(std::string_view part) {
  // No leading zero is allowed: "F0" and "F05" give 0, and only numbers up to 24 pass the check at
  // the end.
  if (part.size() < 2 || part.size() > 3 || part[0] != 'F' || part[1] == '0') return 0;
  int number = 0;
  for (char c : part.substr(1)) {
    if (!isDigit(c)) return 0;
    number = number * 10 + (c - '0');
  }
  return number <= 24 ? number : 0;
}

}  // namespace

std::string Shortcut::text() const {
  std::string text;
  if (control) text += "Ctrl+";
  if (shift) text += "Shift+";
  if (alt) text += "Alt+";
  return function ? text + "F" + std::to_string(function) : text + key;
}

std::optional<Shortcut> parseShortcut(std::string_view text) {
  Shortcut shortcut;
  while (!text.empty()) {
    // A "+" right at the start of a part is the key itself, not a separator.
    const std::size_t plus = text.find('+', 1);
    const std::string_view part = text.substr(0, plus);
    // For "Ctrl+A": plus is 4, part is "Ctrl", and "A" is left over. The next pass finds no plus,
    // so its part "A" is the last one.
    text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    const bool last = text.empty();
    // A modifier counts only before the last part: "Ctrl" alone fails, while "Ctrl+Ctrl+A" just
    // sets the flag twice.
    if (part == "Ctrl" && !last) {
      shortcut.control = true;
    } else if (part == "Shift" && !last) {
      shortcut.shift = true;
    } else if (part == "Alt" && !last) {
      shortcut.alt = true;
    } else if (last && part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]))) {
      shortcut.key = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
    } else if (last && functionNumber(part) > 0) {
      shortcut.function = functionNumber(part);
    } else {
      return std::nullopt;
    }
  }
  // Only empty text gets here with neither a key nor a function key.
  if (shortcut.key == 0 && shortcut.function == 0) return std::nullopt;
  return shortcut;
}

}  // namespace tk
