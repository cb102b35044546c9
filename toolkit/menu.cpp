/*
 * Builds a menu tree: a title registers with its form, and an item joins its parent's items and
 * dispatches Click through the parent's form.
 */
#include "toolkit/menu.h"

#include "toolkit/form.h"

namespace tk {

Menu::Menu(Form& form, std::string name, std::string caption)
    : form_(form), name_(std::move(name)), caption_(std::move(caption)) {
  form.addMenu(*this);
}

Menu::Menu(Menu& parent, std::string name, std::string caption, std::string shortcut)
    : form_(parent.form_),
      name_(std::move(name)),
      caption_(std::move(caption)),
      shortcut_(parseShortcut(shortcut)) {
  parent.items_.push_back(this);
}

void Menu::click() { form_.dispatch(onClick); }

}  // namespace tk
