/*
 * Gives screen readers an interface of this code's own for each item of a Qt menu.
 * menuItemInterface picks an action that opens no submenu and belongs to a QMenu, then wraps it.
 * The wrapper reports the item's name, its place on screen, its state from the menu's active
 * action, and one press action. Both pointers are guarded, so an item whose action or menu is gone
 * reads as invalid, with empty text.
 */
#include "toolkit/qt/menu_item_accessible.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace tk::qt {

namespace {

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QAction* action, QMenu* menu) : action_(action), menu_(menu) {}

  bool isValid() const override { return action_ && menu_; }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return menu_ ? QAccessible::queryAccessibleInterface(menu_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text kind) const override {
    if (!action_) return {};
    switch (kind) {
      case QAccessible::Name:
        // Every "&" is dropped so the caption is spoken plainly: "&Quit" gives "Quit".
        return QString(action_->text()).remove(QLatin1Char('&'));
      case QAccessible::Accelerator:
        return action_->shortcut().toString(QKeySequence::NativeText);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect area = menu_->actionGeometry(action_);
    return QRect(menu_->mapToGlobal(area.topLeft()), area.size());
  }
  QAccessible::Role role() const override {
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.invisible = !menu_->isVisible() || !action_->isVisible();
    // The menu's highlighted action is the focused one.
    state.focused = menu_->activeAction() == action_;
    state.disabled = !action_->isEnabled();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only the action interface is offered, through which doAction presses the item while it is
    // enabled.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && action_ && action_->isEnabled()) action_->trigger();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name != pressAction() || !action_) return {};
    const QString accessKey = accessKeyLetter(action_->text());
    const QString shortcut = action_->shortcut().toString(QKeySequence::NativeText);
    if (accessKey.isEmpty() && shortcut.isEmpty()) return {};
    // Access key, an empty field for the keys from the menu bar, then the shortcut: "&Quit" with
    // Ctrl+Q gives "q;;Ctrl+Q".
    return {accessKey + QStringLiteral(";;") + shortcut};
  }

 private:
  // The letter after the single "&" of a caption, in lower case as menus write it.
  static QString accessKeyLetter(const QString& caption) {
    // Stops one short of the end, since a letter must follow the "&". A doubled "&&" is skipped by
    // the extra increment, so "Save && &Exit" gives "e".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != QLatin1Char('&')) continue;
      if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toLower();
      ++i;
    }
    return {};
  }

  QPointer<QAction> action_;
  QPointer<QMenu> menu_;
};

}  // namespace

QAccessibleInterface* menuItemInterface(QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  // An action that opens a menu is a submenu or menu-bar title and is not wrapped.
  if (action == nullptr || action->menu() != nullptr) return nullptr;
  // The first QMenu the action was added to becomes the item's parent. An action on no menu gets
  // no interface.
  for (QObject* owner : action->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(owner)) return new MenuItemAccessible(action, menu);
  }
  return nullptr;
}

}  // namespace tk::qt
