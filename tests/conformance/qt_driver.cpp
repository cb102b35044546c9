// The conformance suite's driver for the Qt backend: QTest's mouse and keys on the real widgets,
// what they show read from the widgets and from Qt's accessibility interfaces.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "tests/conformance/backend_driver.h"
#include "toolkit/qt/colours.h"
#include "toolkit/qt/form_window.h"
#include "toolkit/qt/qt_platform.h"
#include "toolkit/qt/window_access.h"
#include "toolkit/testing/driven_clock.h"
#include "toolkit/testing/test_platform.h"

namespace conformance {
namespace {

using tk::qt::widgetOf;

// Throws std::logic_error naming the control when its widget is not a QTableView, so a table check
// on the wrong control fails with that control's name.
QTableView& tableOf(const tk::Control& table) {
  auto* view = qobject_cast<QTableView*>(widgetOf(table));
  if (view == nullptr) throw std::logic_error(table.name() + " shows no table");
  return *view;
}

// Creates the single QApplication on first call and returns it on later calls, so every driver
// shares it. argc and argv are static because QApplication keeps references to them for as long as
// it exists.
QApplication& application() {
  static int argc = 1;
  static char name[] = "qt_conformance_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: torn down among the exit handlers it would outlive Qt's own statics.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// Maps the suite's keys to Qt key codes. Enter is the main Return key and KeypadEnter is Qt's
// Key_Enter; press() also adds the keypad modifier for the latter. OpenList is sent as F4. A value
// outside the switch falls through to Key_unknown.
int qtKey(Key key) {
  switch (key) {
    case Key::Tab:
      return Qt::Key_Tab;
    case Key::Enter:
      return Qt::Key_Return;
    case Key::KeypadEnter:
      return Qt::Key_Enter;
    case Key::Escape:
      return Qt::Key_Escape;
    case Key::Up:
      return Qt::Key_Up;
    case Key::Down:
      return Qt::Key_Down;
    case Key::Left:
      return Qt::Key_Left;
    case Key::Right:
      return Qt::Key_Right;
    case Key::End:
      return Qt::Key_End;
    case Key::Backspace:
      return Qt::Key_Backspace;
    case Key::Q:
      return Qt::Key_Q;
    case Key::A:
      return Qt::Key_A;
    case Key::F:
      return Qt::Key_F;
    case Key::F10:
      return Qt::Key_F10;
    case Key::Alt:
      return Qt::Key_Alt;
    case Key::OpenList:
      return Qt::Key_F4;
  }
  return Qt::Key_unknown;
}

// Maps Qt accessibility roles to the toolkit's roles. Any role not listed here comes back as
// Default.
tk::AccessibleRole toolkitRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
      return tk::AccessibleRole::PushButton;
    case QAccessible::CheckBox:
      return tk::AccessibleRole::CheckBox;
    case QAccessible::RadioButton:
      return tk::AccessibleRole::RadioButton;
    case QAccessible::EditableText:
      return tk::AccessibleRole::Text;
    case QAccessible::ComboBox:
      return tk::AccessibleRole::ComboBox;
    case QAccessible::List:
      return tk::AccessibleRole::List;
    case QAccessible::ProgressBar:
      return tk::AccessibleRole::ProgressBar;
    case QAccessible::Slider:
      return tk::AccessibleRole::Slider;
    case QAccessible::Grouping:
      return tk::AccessibleRole::Grouping;
    case QAccessible::StaticText:
      return tk::AccessibleRole::StaticText;
    case QAccessible::Graphic:
      return tk::AccessibleRole::Graphic;
    default:
      return tk::AccessibleRole::Default;
  }
}

// The area a widget is asked to paint.
class PaintRecorder : public QObject {
 public:
  // Starts recording as soon as it is built, so only paints after construction are counted.
  explicit PaintRecorder(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  // The QPointer becomes null if the widget is deleted first, so the filter is removed only from a
  // widget that still exists.
  ~PaintRecorder() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  // Union of every region painted so far; it only grows, and repeated paints of the same pixels
  // add nothing new.
  QRegion painted;

 protected:
  // Returns false so the widget still receives and handles the paint event; the recorder only
  // observes it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }

 private:
  QPointer<QWidget> widget_;
};

// Drives one QtPlatform, built over a scripted registry and a driven clock, with real Qt input
// events. Most actions end with settle() so posted events run before the test reads state back.
class QtDriver : public BackendDriver {
 public:
  tk::Platform& platform() override { return qt_.platform(); }

  // qWaitForWindowActive returns false on timeout; the EXPECT records a failure with the form's
  // name but the test still continues.
  void showActive(tk::Form& form) override {
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(tk::qt::windowOf(form))) << form.name();
    settle();
  }
  void settle() override { QApplication::processEvents(); }

  // A non-editable combo has no lineEdit(), so the click goes to the combo itself.
  void click(tk::Control& control) override {
    QWidget* widget = widgetOf(control);
    // An editable combo box's field, not its arrow.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) {
      widget = combo->lineEdit();
    }
    if (control.kind() == tk::Kind::CheckBox || control.kind() == tk::Kind::OptionButton) {
      // On the indicator, the part that always takes clicks.
      QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    } else {
      // With no position given, QTest clicks the widget's centre.
      QTest::mouseClick(widget, Qt::LeftButton);
    }
    settle();
  }
  // Clicks the centre of the item's rectangle in viewport coordinates, as a user would, rather
  // than setting the current row.
  void clickItem(tk::Control& list, int index) override {
    auto* items = qobject_cast<QListWidget*>(widgetOf(list));
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(items->item(index)).center());
    settle();
  }
  void focus(tk::Control& control) override {
    widgetOf(control)->setFocus(Qt::OtherFocusReason);
    settle();
  }
  // Only one modifier is sent at a time; Modifier::None maps to no modifier.
  void press(Key key, Modifier modifier) override {
    Qt::KeyboardModifiers modifiers = modifier == Modifier::Shift     ? Qt::ShiftModifier
                                      : modifier == Modifier::Control ? Qt::ControlModifier
                                      : modifier == Modifier::Alt     ? Qt::AltModifier
                                                                      : Qt::NoModifier;
    if (key == Key::KeypadEnter) modifiers |= Qt::KeypadModifier;
    // While a popup such as a menu or a combo's list is open, it takes the keys, so the key goes
    // to its focused child, or to the popup itself. With neither a focus widget nor a popup, the
    // key is dropped.
    QWidget* target = QApplication::focusWidget();
    if (QWidget* popup = QApplication::activePopupWidget()) {
      target = popup->focusWidget() ? popup->focusWidget() : popup;
    }
    if (target == nullptr) return;
    QTest::keyClick(target, Qt::Key(qtKey(key)), modifiers);
    settle();
  }
  // Each character is sent as a raw press and release that carry only text and Key_unknown, so no
  // key mapping or shortcut handling takes part. The focus widget is looked up again for each
  // event.
  void type(const std::string& characters) override {
    for (QChar c : QString::fromStdString(characters)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(QApplication::focusWidget(), &press);
      QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
    settle();
  }
  // Unlike the other actions, this does not settle afterwards.
  void selectAll() override {
    if (QLineEdit* field = focusedField()) field->selectAll();
  }
  // Puts the text on the system clipboard first, so a paste through the field's own handling,
  // including any length limit or validator, decides what ends up in it.
  void paste(const std::string& text) override {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    if (QLineEdit* field = focusedField()) field->paste();
    settle();
  }
  void close(tk::Form& form) override {
    tk::qt::windowOf(form)->close();
    settle();
  }

  // Walks every control in the form. If more than one matches, the last one visited wins. Returns
  // nullptr when focus is outside the form or nowhere.
  tk::Control* focused(tk::Form& form) override {
    QWidget* focus = QApplication::focusWidget();
    tk::Control* found = nullptr;
    form.forEachDescendantOfType<tk::Control>([&](tk::Control& control) {
      QWidget* widget = widgetOf(control);
      // An editable combo box hands its focus to its edit field.
      if (widget && (widget == focus || (focus && focus->parentWidget() == widget &&
                                         qobject_cast<QComboBox*>(widget)))) {
        found = &control;
      }
    });
    return found;
  }
  // Line edits, combos and buttons are tried in that order. Any other widget gives an empty
  // string.
  std::string text(tk::Control& control) override {
    QWidget* widget = widgetOf(control);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) return field->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
    return {};
  }
  // QListWidget and QComboBox both report -1 when nothing is current, so other widgets return -2
  // to keep "not a list" apart from "no selection".
  int listIndex(tk::Control& control) override {
    QWidget* widget = widgetOf(control);
    if (auto* list = qobject_cast<QListWidget*>(widget)) return list->currentRow();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentIndex();
    return -2;
  }
  // For a table, the count is the model's row count.
  int itemCount(tk::Control& control) override {
    QWidget* widget = widgetOf(control);
    if (auto* list = qobject_cast<QListWidget*>(widget)) return list->count();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->count();
    if (auto* table = qobject_cast<QTableView*>(widget)) return table->model()->rowCount();
    return -1;
  }
  std::vector<std::string> tableColumns(tk::Control& control) override {
    const QAbstractItemModel& rows = *tableOf(control).model();
    std::vector<std::string> titles;
    for (int c = 0; c < rows.columnCount(); ++c) {
      titles.push_back(rows.headerData(c, Qt::Horizontal).toString().toStdString());
    }
    return titles;
  }
  std::vector<std::string> tableRow(tk::Control& control, int row) override {
    const QAbstractItemModel& rows = *tableOf(control).model();
    std::vector<std::string> cells;
    for (int c = 0; c < rows.columnCount(); ++c) {
      cells.push_back(rows.index(row, c).data().toString().toStdString());
    }
    return cells;
  }
  // Settles first so pending layout and scrolling are done. The row counts as in view only if its
  // first cell lies entirely inside the viewport, so a half-scrolled row reads false. An invalid
  // rect, for a missing or hidden row, also reads false.
  bool rowInView(tk::Control& control, int row) override {
    settle();
    QTableView& table = tableOf(control);
    const QRect shown = table.visualRect(table.model()->index(row, 0));
    return shown.isValid() && table.viewport()->rect().contains(shown);
  }
  // Returns 1 for checked, 2 for partly checked, 0 for unchecked, and -1 for any widget that is
  // neither a check box nor a radio button.
  int check(tk::Control& control) override {
    QWidget* widget = widgetOf(control);
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      return box->checkState() == Qt::Checked            ? 1
             : box->checkState() == Qt::PartiallyChecked ? 2
                                                         : 0;
    }
    if (auto* option = qobject_cast<QRadioButton*>(widget)) return option->isChecked() ? 1 : 0;
    return -1;
  }
  int value(tk::Control& control) override {
    QWidget* widget = widgetOf(control);
    if (auto* bar = qobject_cast<QProgressBar*>(widget)) return bar->value();
    if (auto* slider = qobject_cast<QSlider*>(widget)) return slider->value();
    return -1;
  }
  bool enabled(tk::Control& control) override { return widgetOf(control)->isEnabled(); }
  bool shown(tk::Control& control) override { return !widgetOf(control)->isHidden(); }
  // Geometry is relative to the parent widget, not the screen.
  tk::Rect bounds(tk::Control& control) override {
    const QRect r = widgetOf(control)->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  int maxLength(tk::Control& control) override {
    auto* field = qobject_cast<QLineEdit*>(widgetOf(control));
    return field ? field->maxLength() : -1;
  }
  // Reads the popup view's visibility, which only a combo has; other widgets read false.
  bool listOpen(tk::Control& control) override {
    auto* combo = qobject_cast<QComboBox*>(widgetOf(control));
    return combo && combo->view()->isVisible();
  }
  bool highlighted(tk::Control& control) override {
    QLineEdit* field = fieldOf(control);
    return field && field->hasSelectedText();
  }
  // Builds the same style option that QLineEdit uses to find its text area, then removes the text
  // margins. For example, a contents rect 100 pixels wide fits text whose advance is at most 96
  // pixels.
  bool showsWholeText(tk::Control& control) override {
    QLineEdit* field = fieldOf(control);
    if (field == nullptr) return false;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QRect contents = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins());
    // A line edit keeps two pixels clear each side of its text.
    constexpr int lineEditMargin = 2;
    return field->fontMetrics().horizontalAdvance(field->text()) <=
           contents.width() - 2 * lineEditMargin;
  }
  // After the key, an open popup menu takes precedence over the bar's highlighted action. The
  // result is that menu's position among the bar's actions, or -1 if no menu is active.
  int menuActivatedBy(tk::Form& form, Key key, Modifier modifier) override {
    press(key, modifier);
    QMenuBar* bar = tk::qt::windowOf(form)->menuBar();
    QAction* active = bar->activeAction();
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      active = menu->menuAction();
    }
    const int index = active ? int(bar->actions().indexOf(active)) : -1;
    // Each Escape closes one level (popup, then bar highlight). The loop stops early once both are
    // gone and is capped at three presses so it always ends.
    for (int i = 0; i < 3 && (QApplication::activePopupWidget() || bar->activeAction()); ++i) {
      press(Key::Escape, Modifier::None);
    }
    return index;
  }
  // The client's origin is mapped to global coordinates. The window counts as resizable whenever
  // its minimum and maximum sizes differ. Only bar actions that own a menu are counted as menus.
  WindowLook window(tk::Form& form) override {
    tk::qt::FormWindow* window = tk::qt::windowOf(form);
    const Qt::WindowFlags flags = window->windowFlags();
    const QPoint origin = window->client()->mapToGlobal(QPoint(0, 0));
    int menus = 0;
    for (QAction* action : window->menuBar()->actions()) menus += action->menu() != nullptr;
    return {
        window->windowTitle().toStdString(), window->client()->width(), window->client()->height(),
        origin.x(), origin.y(), window->minimumSize() != window->maximumSize(),
        bool(flags & Qt::WindowMinimizeButtonHint), bool(flags & Qt::WindowMaximizeButtonHint),
        (flags & Qt::WindowType_Mask) == Qt::Tool,
        // Qt asks the window manager to leave a tool window out of the task bar.
        (flags & Qt::WindowType_Mask) == Qt::Window || (flags & Qt::WindowType_Mask) == Qt::Dialog,
        menus, QAccessible::queryAccessibleInterface(window)->role() == QAccessible::Dialog};
  }
  std::size_t windowCount() override { return qt_.windows().windowCount(); }
  // The QPointer captured by value goes null once Qt deletes the window. Flushing DeferredDelete
  // events first makes a pending deleteLater take effect before the check.
  std::function<bool()> windowExists(tk::Form& form) override {
    QPointer<tk::qt::FormWindow> window = tk::qt::windowOf(form);
    return [window] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !window.isNull();
    };
  }
  // Returns an empty string when there is no first menu or it has no items. Otherwise it gives the
  // first item's shortcut in the platform's native spelling.
  std::string firstMenuItemShortcut(tk::Form& form) override {
    QMenuBar* bar = tk::qt::windowOf(form)->menuBar();
    if (bar->actions().isEmpty() || !bar->actions().first()->menu()) return {};
    const QList<QAction*> items = bar->actions().first()->menu()->actions();
    return items.isEmpty()
               ? std::string()
               : items.first()->shortcut().toString(QKeySequence::NativeText).toStdString();
  }
  // Reads the cursor shape set on the widget, not the cursor currently on screen.
  Pointer pointerOver(tk::Control& control) override {
    switch (widgetOf(control)->cursor().shape()) {
      case Qt::ArrowCursor:
        return Pointer::Arrow;
      case Qt::BusyCursor:
        return Pointer::Busy;
      case Qt::IBeamCursor:
        return Pointer::IBeam;
      default:
        return Pointer::Other;
    }
  }

  // A form is captured as its client area; any other control is rendered with QWidget::grab.
  Snapshot snapshot(tk::Control& control) override {
    return snapshotOf(control.kind() == tk::Kind::Form
                          ? tk::qt::grabClient(static_cast<tk::Form&>(control))
                          : widgetOf(control)->grab().toImage());
  }
  // Pixels are stored row by row. For a 3 by 2 image, pixel (1, 1) lands at index 1 * 3 + 1 = 4.
  // The device pixel ratio is kept alongside so callers can relate image pixels to logical size.
  static Snapshot snapshotOf(const QImage& image) {
    Snapshot shot{image.width(), image.height(), image.devicePixelRatio(), {}};
    shot.pixels.reserve(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        shot.pixels.push_back(tk::qt::fromQColor(QColor(image.pixel(x, y))));
      }
    }
    return shot;
  }
  // Unlike snapshot(), this reads back what the screen shows for the window. The widget's offset
  // inside its top-level window picks out its rectangle.
  Snapshot onScreen(tk::Control& control) override {
    QWidget* widget = widgetOf(control);
    settle();
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    const QImage image = widget->screen()
                             ->grabWindow(widget->window()->winId(), origin.x(), origin.y(),
                                          widget->width(), widget->height())
                             .toImage();
    return snapshotOf(image);
  }
  // repaint() paints synchronously, and only the union of the given rectangles.
  void repaintParts(tk::Control& container, const std::vector<tk::Rect>& parts) override {
    QRegion region;
    for (const tk::Rect& part : parts)
      region += QRect(part.left, part.top, part.width, part.height);
    widgetOf(container)->repaint(region);
    settle();
  }
  // Converting to ARGB32 keeps an alpha channel for pixel(). A resource that fails to load gives a
  // 0 by 0 picture.
  Picture picture(const std::string& name) override {
    const QImage image = QImage(QString(":/pictures/%1").arg(QString::fromStdString(name)))
                             .convertToFormat(QImage::Format_ARGB32);
    return {image.width(), image.height(), [image](int x, int y) -> std::optional<tk::Colour> {
              const QRgb p = image.pixel(x, y);
              // Any pixel that is not fully opaque counts as having no colour.
              if (qAlpha(p) < 255) return std::nullopt;
              return tk::qt::fromQColor(QColor(p));
            }};
  }
  // Round-trips a named colour through the Qt conversion, so tests compare it with what Qt
  // actually resolves.
  tk::Colour systemColour(tk::Colour named) override {
    return tk::qt::fromQColor(tk::qt::toQColor(named));
  }

  // Settles first so paints already pending are not recorded. A new recorder replaces the old one,
  // whose destructor removes its filter.
  void watchRepaints(tk::Form& form) override {
    settle();
    recorder_ = std::make_unique<PaintRecorder>(tk::qt::windowOf(form)->client());
  }
  // Each of these reads settles first, through painted(), so paints still queued are counted.
  bool repaintedNothing() override { return painted().isEmpty(); }
  tk::Rect repaintedBounds() override {
    const QRect r = painted().boundingRect();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  // The coordinates are truncated toward zero, so 3.7 tests pixel 3.
  bool repaintedAt(double x, double y) override {
    return painted().contains(QPoint(int(x), int(y)));
  }

  tk::AccessibleRole accessibleRole(tk::Control& control) override {
    return toolkitRole(accessible(control)->role());
  }
  std::string accessibleName(tk::Control& control) override {
    return accessible(control)->text(QAccessible::Name).toStdString();
  }
  std::string accessibleDescription(tk::Control& control) override {
    return accessible(control)->text(QAccessible::Description).toStdString();
  }
  // Children with no QObject behind them are parts drawn by the container itself rather than child
  // widgets. They are keyed by accessible name, so a repeated name keeps the last child's role.
  std::map<std::string, tk::AccessibleRole> paintedElements(tk::Control& container) override {
    QAccessibleInterface* area = accessible(container);
    std::map<std::string, tk::AccessibleRole> painted;
    for (int i = 0; i < area->childCount(); ++i) {
      QAccessibleInterface* child = area->child(i);
      if (child->object() == nullptr) {
        painted[child->text(QAccessible::Name).toStdString()] = toolkitRole(child->role());
      }
    }
    return painted;
  }
  // qWaitFor keeps processing events between checks of done and returns false if the timeout
  // passes first.
  bool runUntil(const std::function<bool()>& done, int timeoutMs) override {
    return QTest::qWaitFor(done, timeoutMs);
  }
  // Moves the driven clock forward, then tells the platform's loop about the jump so it can react
  // to time having passed.
  void sleepAndResume(tk::Interval span) override {
    clock_.jump(span);
    qt_.loop().clockJumped();
  }
  // exec() blocks in a nested event loop. The timer, tied to the dialog, accepts it after ms
  // milliseconds, and this call returns then.
  void showModalDialogFor(int ms) override {
    QDialog dialog;
    QTimer::singleShot(ms, &dialog, &QDialog::accept);
    dialog.exec();
  }
  // Must be called before the code under test opens the dialog. The timer then fires inside the
  // dialog's own modal loop. ASSERT_NE only leaves the lambda on failure; it does not stop the
  // test. nullopt cancels the dialog.
  void answerColourDialog(std::optional<tk::Colour> colour) override {
    QTimer::singleShot(50, [this, colour] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialogTitle_ = dialog->windowTitle().toStdString();
      if (colour) {
        dialog->setCurrentColor(tk::qt::toQColor(*colour));
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
  }
  std::string answeredDialogTitle() override { return dialogTitle_; }
  // Runs the first action the accessibility interface offers and does nothing when it offers none.
  void act(tk::Control& control) override {
    QAccessibleActionInterface* actions = accessible(control)->actionInterface();
    if (actions == nullptr || actions->actionNames().isEmpty()) return;
    actions->doAction(actions->actionNames().first());
    // The action is queued, to run once the reader's request is answered.
    for (int i = 0; i < 3; ++i) settle();
  }

 private:
  // A text box, or a combo box's field.
  static QLineEdit* fieldOf(tk::Control& control) {
    // A non-editable combo has no line edit and gives nullptr.
    QWidget* widget = widgetOf(control);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(widget);
  }
  // The focused text box, or the field of the focused combo box.
  static QLineEdit* focusedField() {
    // Same rule as fieldOf(), but applied to whichever widget has focus.
    QWidget* focus = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(focus);
  }
  // A form is represented by its window's client widget.
  QAccessibleInterface* accessible(tk::Control& control) {
    QWidget* widget = control.kind() == tk::Kind::Form
                          ? tk::qt::windowOf(static_cast<tk::Form&>(control))->client()
                          : widgetOf(control);
    return QAccessible::queryAccessibleInterface(widget);
  }
  // Empty until watchRepaints() has created a recorder.
  QRegion painted() {
    settle();
    return recorder_ ? recorder_->painted : QRegion();
  }

  // Members are built in declaration order, so the application exists before the platform, and
  // registry_ and clock_ exist before qt_ takes references to them.
  QApplication& app_ = application();  // first: everything below needs it
  tk::testing::ScriptedRegistry registry_;
  tk::testing::DrivenClock clock_;
  tk::qt::QtPlatform qt_{registry_, tk::AppInfo{"Demo App", 1, 2, 0}, clock_};
  std::unique_ptr<PaintRecorder> recorder_;
  std::string dialogTitle_;
};

}  // namespace

// Each driver gets its own platform, registry and clock, but all of them share the one
// QApplication.
std::unique_ptr<BackendDriver> makeDriver() { return std::make_unique<QtDriver>(); }

}  // namespace conformance
