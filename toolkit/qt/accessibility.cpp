#include "toolkit/qt/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "toolkit/accessible_text.h"
#include "toolkit/common_controls.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/lists.h"
#include "toolkit/qt/colour_well_accessible.h"
#include "toolkit/qt/container_widgets.h"
#include "toolkit/qt/geometry.h"
#include "toolkit/qt/menu_item_accessible.h"
#include "toolkit/qt/strings.h"

namespace tk::qt {

namespace {

constexpr const char* controlProperty = "tkControl";

const Control* linkedControl(const QObject* object) {
  const QVariant link = object->property(controlProperty);
  return link.isValid() ? static_cast<const Control*>(link.value<const void*>()) : nullptr;
}

QAccessible::Role qtRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Window:
      return QAccessible::Window;
    case AccessibleRole::PushButton:
      return QAccessible::Button;
    case AccessibleRole::CheckBox:
      return QAccessible::CheckBox;
    case AccessibleRole::RadioButton:
      return QAccessible::RadioButton;
    case AccessibleRole::Text:
      return QAccessible::EditableText;
    case AccessibleRole::ComboBox:
      return QAccessible::ComboBox;
    case AccessibleRole::List:
      return QAccessible::List;
    case AccessibleRole::ProgressBar:
      return QAccessible::ProgressBar;
    case AccessibleRole::Slider:
      return QAccessible::Slider;
    case AccessibleRole::Grouping:
      return QAccessible::Grouping;
    case AccessibleRole::Pane:
      return QAccessible::Pane;
    case AccessibleRole::StaticText:
      return QAccessible::StaticText;
    case AccessibleRole::Graphic:
    case AccessibleRole::Default:
      break;
  }
  return QAccessible::Graphic;
}

// Text read-only and whole: what a label or the dial says.
class ReadOnlyText : public QAccessibleTextInterface {
 public:
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return whole().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(whole().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 protected:
  virtual QString whole() const = 0;
};

// An object the container paints or presents itself, with no widget of its own.
class PaintedChild : public QAccessibleInterface, public ReadOnlyText {
 public:
  explicit PaintedChild(ContainerWidget* container) : container_(container) {}
  using QAccessibleInterface::text;
  using ReadOnlyText::text;

  bool isValid() const override { return !container_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return container_ ? container_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return container_ ? QAccessible::queryAccessibleInterface(container_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                              : nullptr;
  }

  // Sends what changed since the last call, if anything.
  void notifyChange() {
    const QString now = whole();
    const std::optional<std::string> before = told_.tell(fromQString(now));
    if (!before) return;
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleTextUpdateEvent textChanged(this, 0, toQString(*before), now);
    QAccessible::updateAccessibility(&textChanged);
  }

 protected:
  QAccessible::State shownState(bool shown) const {
    QAccessible::State state;
    state.readOnly = true;
    state.invisible = !shown || !container_ || !container_->isVisible();
    return state;
  }
  QRect onScreen(const QRect& inContainer) const {
    if (!container_) return {};
    return {container_->mapToGlobal(inContainer.topLeft()), inContainer.size()};
  }
  ContainerWidget* container() const { return container_.data(); }

 private:
  QPointer<ContainerWidget> container_;
  ToldWords told_;
};

// A label, a picture or the dial.
class GraphicalChild : public PaintedChild {
 public:
  GraphicalChild(ContainerWidget* container, const Control& control)
      : PaintedChild(container), control_(control) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name) return whole();
    if (type == QAccessible::Description) return toQString(control_.accessibleDescription());
    return {};
  }
  QRect rect() const override { return onScreen(toPixels(control_.bounds())); }
  QAccessible::Role role() const override { return qtRole(control_.accessibleRole()); }
  QAccessible::State state() const override { return shownState(control_.visible()); }
  using PaintedChild::text;

 protected:
  QString whole() const override { return isValid() ? toQString(spokenText(control_)) : QString(); }

 private:
  const Control& control_;
};

// The form's latest announcement; unseen until the first.
class Announcement : public PaintedChild {
 public:
  Announcement(ContainerWidget* container, const Form& form)
      : PaintedChild(container), form_(form) {}

  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Name ? whole() : QString();
  }
  QRect rect() const override { return container() ? onScreen(container()->rect()) : QRect(); }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    return shownState(!form_.lastAnnouncement().empty());
  }
  using PaintedChild::text;

  // A notification is spoken when it comes into view: it leaves view and comes back, so that
  // the same words twice are still two announcements.
  void present() {
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    notifyChange();
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }

 protected:
  QString whole() const override {
    return isValid() ? toQString(form_.lastAnnouncement()) : QString();
  }

 private:
  const Form& form_;
};

// A frame's caption, painted on its border: the words a sighted user reads there ("Load/Save"),
// which a reader reviewing the screen meets too. The frame itself is called by its accessible
// name, which says what the frame holds.
class FrameCaption : public PaintedChild {
 public:
  FrameCaption(ContainerWidget* container, const Frame& frame)
      : PaintedChild(container), frame_(frame) {}

  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Name ? whole() : QString();
  }
  // Where the frame paints it: from 8 pixels in, with 2 pixels on either side.
  QRect rect() const override {
    if (!container()) return {};
    const QFontMetrics metrics(container()->font());
    return onScreen({8, 0, metrics.horizontalAdvance(whole()) + 4, metrics.height()});
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override { return shownState(!frame_.caption().empty()); }
  using PaintedChild::text;

 protected:
  QString whole() const override {
    return isValid() ? toQString(frame_.caption()).remove(QLatin1Char('&')) : QString();
  }

 private:
  const Frame& frame_;
};

// A form's client area is the window's content, not a window of its own: a reader taking it for
// the window (Orca's flat review did) leaves out the menu bar above it.
QAccessible::Role containerRole(const Control& container) {
  if (dynamic_cast<const Form*>(&container) != nullptr) return QAccessible::Client;
  return qtRole(container.accessibleRole());
}

// The client area or a frame: its widgets, then (a frame) its caption, then what it paints, then
// (the client area only) the form's announcement.
class ContainerAccessible : public QAccessibleWidget {
 public:
  explicit ContainerAccessible(ContainerWidget* widget)
      : QAccessibleWidget(widget, containerRole(widget->container())) {
    if (const auto* frame = dynamic_cast<const Frame*>(&widget->container())) {
      childIds_.push_back(
          QAccessible::registerAccessibleInterface(new FrameCaption(widget, *frame)));
      ++leadingIds_;
    }
    for (const Control* control : presentedChildren(widget->container())) {
      add(*control, new GraphicalChild(widget, *control));
    }
    if (const auto* form = dynamic_cast<const Form*>(&widget->container())) {
      announcement_ = new Announcement(widget, *form);
      childIds_.push_back(QAccessible::registerAccessibleInterface(announcement_));
    }
  }
  ~ContainerAccessible() override {
    for (QAccessible::Id id : childIds_) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text type) const override {
    const Control& container = containerWidget()->container();
    if (type == QAccessible::Name && container.kind() == Kind::Frame) {
      return toQString(spokenName(container));
    }
    if (type == QAccessible::Description) return toQString(container.accessibleDescription());
    return QAccessibleWidget::text(type);
  }

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(childIds_.size());
  }
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const auto painted = static_cast<std::size_t>(index - widgets);
    return painted < childIds_.size() ? QAccessible::accessibleInterface(childIds_[painted])
                                      : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < childIds_.size(); ++i) {
      if (QAccessible::accessibleInterface(childIds_[i]) == child) {
        return QAccessibleWidget::childCount() + static_cast<int>(i);
      }
    }
    return QAccessibleWidget::indexOfChild(child);
  }

  void childChanged(const Control& control) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (children_[i] == &control) {
        static_cast<GraphicalChild*>(QAccessible::accessibleInterface(childIds_[leadingIds_ + i]))
            ->notifyChange();
      }
    }
  }
  void announce() {
    if (announcement_) announcement_->present();
  }

 private:
  ContainerWidget* containerWidget() const { return static_cast<ContainerWidget*>(widget()); }
  void add(const Control& control, GraphicalChild* child) {
    children_.push_back(&control);
    childIds_.push_back(QAccessible::registerAccessibleInterface(child));
  }

  std::vector<const Control*> children_;   // the painted ones, in the order of their ids
  std::vector<QAccessible::Id> childIds_;  // a frame's caption, theirs, then the announcement's
  std::size_t leadingIds_ = 0;             // the caption's, before the painted ones
  Announcement* announcement_ = nullptr;
};

// A command button, check box or option button. Its role is the model's: Qt would call an
// option button a check box, as the model rather than Qt keeps the group exclusive. Every
// action is a click, the same one the mouse makes, run after the request is answered since a
// handler may open a modal dialog.
class ButtonAccessible : public QAccessibleWidget {
 public:
  ButtonAccessible(QAbstractButton* button, const Control& control)
      : QAccessibleWidget(button, qtRole(control.accessibleRole())) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return button()->text().remove(QLatin1Char('&'));
    }
    return QAccessibleWidget::text(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (button()->isCheckable()) {
      state.checkable = true;
      state.checked = button()->isChecked();
    }
    state.pressed = button()->isDown();
    return state;
  }
  QStringList actionNames() const override {
    QStringList names = ownActions();
    names += QAccessibleWidget::actionNames();
    return names;
  }
  void doAction(const QString& action) override {
    if (!ownActions().contains(action)) {
      QAccessibleWidget::doAction(action);
      return;
    }
    QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
  QStringList ownActions() const {
    if (button()->isCheckable()) return {toggleAction(), pressAction()};
    return {pressAction()};
  }
};

// An editable combo box, named for what it presets (Qt on Linux names it by its text).
class ComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = box()->isEditable();
    state.expandable = true;
    return state;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      QMetaObject::invokeMethod(box(), &QComboBox::showPopup, Qt::QueuedConnection);
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  // The text is its edit field's: a reader reviewing the screen takes a combo box as one piece
  // and reads its text, where without one it read the box's name instead of the value shown.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface && box()->lineEdit() != nullptr) {
      if (QAccessibleInterface* field = QAccessible::queryAccessibleInterface(box()->lineEdit())) {
        return field->textInterface();
      }
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // The drop-down list comes first, as Qt's own combo box gives it: its window is a separate
  // popup, so the widget's children alone would leave the items out of reach.
  int childCount() const override { return QAccessibleWidget::childCount() + 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
    return QAccessibleWidget::child(index - 1);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child != nullptr && child->object() == box()->view()) return 0;
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : index + 1;
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// An edit field, as Qt's own interface gives it but for the text attributes. Qt 6.4 reports an
// attribute run of no length at every offset, and Orca, which splits a line into runs to pick
// each one's language, then drops the line's last character: a focused alarm field holding "0"
// read as nothing ("Alarm minute text, selected"), the colour dialog's "#000000" as "#00000".
// Here the one run is the whole text, with no attributes. Every QLineEdit of the program gets
// it, the colour dialog's and the combo boxes' fields too.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  // The fields Qt makes itself, the colour dialog's, are kept as quiet as the toolkit's: its
  // "#000000" was read twice as the focus came, as a new selection and as the focused field.
  explicit LineEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {
    quietFocusSelection(*edit);
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return shown();
    QString text = QAccessibleWidget::text(type);
    if (text.isEmpty() && type == QAccessible::Description) text = edit()->placeholderText();
    return text;
  }
  void setText(QAccessible::Text type, const QString& text) override {
    if (type == QAccessible::Value) {
      edit()->setText(text);
    } else {
      QAccessibleWidget::setText(type, text);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = *start + edit()->selectionLength();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    return start > end ? QString() : shown().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) return {};
    // Where the cursor would stand before the character, measured from where it stands now.
    const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit()->font());
    const QString shownText = shown();
    const int x = cursor.center().x() + metrics.horizontalAdvance(shownText.left(offset)) -
                  metrics.horizontalAdvance(shownText.left(edit()->cursorPosition()));
    const QRect inField(x, cursor.top(), metrics.horizontalAdvance(character), metrics.height());
    return {edit()->mapToGlobal(inField.topLeft()), inField.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int end) override {
    edit()->setCursorPosition(end);
    edit()->setCursorPosition(start);
  }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // QAccessibleEditableTextInterface: each a change of the whole text, as typing makes one.
  void deleteText(int start, int end) override {
    edit()->setText(edit()->text().remove(start, end - start));
  }
  void insertText(int offset, const QString& text) override {
    edit()->setText(edit()->text().insert(offset, text));
  }
  void replaceText(int start, int end, const QString& text) override {
    edit()->setText(edit()->text().replace(start, end - start, text));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
  // What the field shows: a password field's text is not told.
  QString shown() const {
    switch (edit()->echoMode()) {
      case QLineEdit::Normal:
        return edit()->text();
      case QLineEdit::NoEcho:
        return {};
      default:
        return QString(edit()->text().size(), QLatin1Char('*'));
    }
  }
};

// A slider as Qt's own gives it, its number as its value, and where its places have names a text
// too: its name with the place ("Colour target: Second Hand"). A reader reviewing the screen reads
// that text, where it read "slider 0 percent" without the name; spoken, the slider is the same.
class SliderAccessible : public QAccessibleWidget,
                         public QAccessibleValueInterface,
                         public ReadOnlyText {
 public:
  SliderAccessible(QSlider* slider, const Slider& control)
      : QAccessibleWidget(slider, QAccessible::Slider), control_(control) {}
  using QAccessibleWidget::text;
  using ReadOnlyText::text;

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface && !control_.positionName().empty()) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override { return slider()->value(); }
  void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toInt()); }
  QVariant maximumValue() const override { return slider()->maximum(); }
  QVariant minimumValue() const override { return slider()->minimum(); }
  QVariant minimumStepSize() const override { return slider()->singleStep(); }

  // The text laid over the slider from end to end, a character's share each.
  QRect characterRect(int offset) const override {
    const int count = characterCount();
    if (offset < 0 || offset >= count) return {};
    const QRect whole(slider()->mapToGlobal(QPoint(0, 0)), slider()->size());
    const int left = whole.left() + whole.width() * offset / count;
    const int right = whole.left() + whole.width() * (offset + 1) / count;
    return {left, whole.top(), std::max(1, right - left), whole.height()};
  }

 protected:
  QString whole() const override { return QAccessibleWidget::text(QAccessible::Name); }

 private:
  QSlider* slider() const { return static_cast<QSlider*>(widget()); }
  const Slider& control_;
};

// A painted control's focus stop: what the control says, read at the moment it is asked for,
// so the focus always finds the words of that moment (the reading now, not a second ago).
class FocusStopAccessible : public QAccessibleWidget, public ReadOnlyText {
 public:
  FocusStopAccessible(QWidget* widget, const Control& control)
      : QAccessibleWidget(widget, qtRole(control.accessibleRole())), control_(control) {}
  using QAccessibleWidget::text;
  using ReadOnlyText::text;

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name) return whole();
    if (type == QAccessible::Description) return toQString(control_.accessibleDescription());
    return {};
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

 protected:
  QString whole() const override { return toQString(spokenText(control_)); }

 private:
  const Control& control_;
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
  if (auto* container = dynamic_cast<ContainerWidget*>(object)) {
    return new ContainerAccessible(container);
  }
  if (QAccessibleInterface* item = menuItemInterface(object)) return item;
  if (QAccessibleInterface* swatches = colourWellInterface(object)) return swatches;
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(edit);
  const Control* control = linkedControl(object);
  if (control == nullptr) return nullptr;
  // A dialog box is one to a reader too, which then reads its texts as it opens.
  if (const auto* form = dynamic_cast<const Form*>(control)) {
    if (form->borderStyle != BorderStyle::FixedDialog) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
  }
  if (control->focusStop()) return new FocusStopAccessible(static_cast<QWidget*>(object), *control);
  switch (control->kind()) {
    case Kind::CommandButton:
    case Kind::CheckBox:
    case Kind::OptionButton:
      return new ButtonAccessible(static_cast<QAbstractButton*>(object), *control);
    case Kind::ComboBox:
      return new ComboBoxAccessible(static_cast<QComboBox*>(object));
    case Kind::Slider:
      return new SliderAccessible(static_cast<QSlider*>(object),
                                  static_cast<const Slider&>(*control));
    default:
      return nullptr;
  }
}

// What a reader is not told as it happens, though it may ask at any time (toldAsItHappens).
bool keptFromReaders(const QAccessibleEvent& event) {
  if (event.type() != QAccessible::ValueChanged && event.type() != QAccessible::NameChanged) {
    return false;
  }
  const Control* control = event.object() ? linkedControl(event.object()) : nullptr;
  if (control == nullptr) return false;
  return !toldAsItHappens(
      *control, event.type() == QAccessible::ValueChanged ? ReaderNews::Value : ReaderNews::Name);
}

QAccessible::UpdateHandler passedOnTo = nullptr;
void passOnUpdate(QAccessibleEvent* event);

// Gives the event to the handler before this one, or else to the platform's bridge.
void forward(QAccessibleEvent* event) {
  if (passedOnTo != nullptr) {
    passedOnTo(event);
    return;
  }
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(passOnUpdate);
}

// Qt tells of every change of a box's check as it is made; a click's handling may take one back
// (ToldCheck). The changes are held until the event loop runs again, the click handled.
std::map<QAbstractButton*, ToldCheck> toldChecks;
// The boxes whose click is being handled: their news waits for the handling's end, also where a
// message box the handler shows runs the event loop meanwhile.
std::multiset<QAbstractButton*> clicksHandled;

void tellCheckIfChanged(QAbstractButton* box) {
  if (clicksHandled.contains(box)) return;
  const auto told = toldChecks.find(box);
  if (told == toldChecks.end() || !told->second.release(box->isChecked())) return;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(box, changed);
  forward(&event);
}

bool heldCheckChange(const QAccessibleEvent& event) {
  if (event.type() != QAccessible::StateChanged) return false;
  if (!static_cast<const QAccessibleStateChangeEvent&>(event).changedStates().checked) return false;
  auto* box = qobject_cast<QAbstractButton*>(event.object());
  if (box == nullptr || !box->isCheckable()) return false;
  // Readers were told the check before this change.
  const auto [told, made] = toldChecks.try_emplace(box, !box->isChecked());
  if (made) QObject::connect(box, &QObject::destroyed, [box] { toldChecks.erase(box); });
  told->second.hold();
  QTimer::singleShot(0, box, [box] { tellCheckIfChanged(box); });
  return true;
}

// A list box taking the focus tells the focus to be on its chosen row, as it does when the
// arrows move the choice: a reader then says the list's value, not only its size.
int chosenRowTakingFocus(const QAccessibleEvent& event) {
  if (event.type() != QAccessible::Focus || event.child() >= 0) return -1;
  const Control* control = event.object() ? linkedControl(event.object()) : nullptr;
  if (control == nullptr || control->kind() != Kind::ListBox) return -1;
  return static_cast<const ListBox*>(control)->listIndex();
}

// Set while a field handles its focus coming or going.
bool focusMoving = false;

class FocusSelectionQuieter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
    // The field handles the event here, inside the flag, and nobody handles it again.
    const bool outer = std::exchange(focusMoving, true);
    watched->event(event);
    focusMoving = outer;
    return true;
  }
};

void passOnUpdate(QAccessibleEvent* event) {
  if (focusMoving && event->type() == QAccessible::TextSelectionChanged) return;
  if (keptFromReaders(*event) || heldCheckChange(*event)) return;
  int row = chosenRowTakingFocus(*event);
  if (row < 0) row = swatchTakingFocus(*event);
  if (row >= 0) {
    QAccessibleEvent rowFocus(event->object(), QAccessible::Focus);
    rowFocus.setChild(row);
    forward(&rowFocus);
    return;
  }
  forward(event);
}

ContainerAccessible* accessibleOf(ContainerWidget& container) {
  if (!QAccessible::isActive()) return nullptr;
  return dynamic_cast<ContainerAccessible*>(QAccessible::queryAccessibleInterface(&container));
}

}  // namespace

void installAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(interfaceFor);
    passedOnTo = QAccessible::installUpdateHandler(passOnUpdate);
    return true;
  }();
  (void)installed;
}

void quietFocusSelection(QWidget& field) {
  constexpr const char* quieted = "tkFocusSelectionQuiet";
  if (field.property(quieted).toBool()) return;
  field.setProperty(quieted, true);
  field.installEventFilter(new FocusSelectionQuieter(&field));
}

void quietFocusSelectionsWithin(QWidget& window) {
  for (QWidget* field : window.findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractSpinBox*>(field)) {
      quietFocusSelection(*field);
    }
  }
}

CheckNewsHeld::CheckNewsHeld(QAbstractButton& box) : box_(box) { clicksHandled.insert(&box); }

CheckNewsHeld::~CheckNewsHeld() {
  clicksHandled.erase(clicksHandled.find(&box_));
  tellCheckIfChanged(&box_);
}

void linkToControl(QWidget& widget, const Control& control) {
  widget.setProperty(controlProperty, QVariant::fromValue(static_cast<const void*>(&control)));
}

void notifyGraphicalChange(ContainerWidget& container, const Control& control) {
  if (ContainerAccessible* accessible = accessibleOf(container)) accessible->childChanged(control);
}

void announce(ContainerWidget& clientArea) {
  if (ContainerAccessible* accessible = accessibleOf(clientArea)) accessible->announce();
}

}  // namespace tk::qt
