#include "toolkit/qt/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "toolkit/change_routing.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/menu.h"
#include "toolkit/qt/accessibility.h"
#include "toolkit/qt/geometry.h"
#include "toolkit/qt/strings.h"
#include "toolkit/view_building.h"
#include "toolkit/window_style.h"

namespace tk::qt {

namespace {

// The toolkit's one font for every control. The designs were laid out for a small dialog font
// of about 10 pixels; the usual desktop font is wider and would wrap or cut their captions.
QFont toolkitFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(10);
  return font;
}

QKeySequence keySequenceOf(const Shortcut& shortcut) {
  Qt::KeyboardModifiers modifiers;
  if (shortcut.control) modifiers |= Qt::ControlModifier;
  if (shortcut.shift) modifiers |= Qt::ShiftModifier;
  if (shortcut.alt) modifiers |= Qt::AltModifier;
  // Qt's keys for letters and digits are their upper-case characters.
  const auto key =
      shortcut.function ? Qt::Key(Qt::Key_F1 + shortcut.function - 1) : Qt::Key(shortcut.key);
  return QKeySequence(QKeyCombination(modifiers, key));
}

}  // namespace

FormWindow::FormWindow(Form& form)
    : form_(form), client_((installAccessibleInterfaces(), new ClientAreaWidget(form, this))) {
  setObjectName(toQString(form.name()));
  linkToControl(*this, form);
  setFont(toolkitFont());
  setWindowTitle(toQString(form.caption()));
  showAccessibility();
  for (Menu* menu : form.menus()) addMenu(nullptr, *menu);
  // F10 opens the menu bar's first menu, as in GNOME's and KDE's programs and on Windows.
  if (!form.menus().empty()) {
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().first()); });
  }

  client_->setFixedSize(toPixels(form.bounds().width), toPixels(form.bounds().height));
  if (form.mousePointer == MousePointer::ArrowHourglass) client_->setCursor(Qt::BusyCursor);
  setCentralWidget(client_);
  containers_[&form] = client_;
  addControls(form, client_);
  watchKeys();
  setWindowStyle();
}

FormWindow::~FormWindow() { detach(); }

QWidget* FormWindow::widgetOf(const Control& control) const {
  if (auto view = views_.find(&control); view != views_.end()) return view->second->widget();
  // Only a container is looked for among the containers: casting another control is undefined.
  if (const auto* container = dynamic_cast<const Container*>(&control)) {
    if (auto found = containers_.find(container); found != containers_.end()) return found->second;
  }
  return nullptr;
}

void FormWindow::setWindowStyle() {
  const WindowStyle style = windowStyleOf(form_);
  if (!style.titleBar) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    return;
  }
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  // Qt makes a dialog or tool window transient for the program, which keeps it off the task bar.
  flags |= style.taskbarButton ? Qt::Window : Qt::Tool;
  setWindowFlags(flags);
}

// A name of its own where the form gives one (a reader then says it instead of the title).
void FormWindow::showAccessibility() {
  setAccessibleName(toQString(form_.accessibleName()));
  setAccessibleDescription(toQString(form_.accessibleDescription()));
}

void FormWindow::addMenu(QMenu* parentMenu, Menu& menu) {
  const QString caption = toQString(menu.caption());
  if (!menu.items().empty()) {
    QMenu* submenu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
    submenu->setObjectName(toQString(menu.name()));
    for (Menu* item : menu.items()) addMenu(submenu, *item);
    return;
  }
  QAction* action = parentMenu ? parentMenu->addAction(caption) : menuBar()->addAction(caption);
  action->setObjectName(toQString(menu.name()));
  if (const std::optional<Shortcut>& shortcut = menu.shortcut()) {
    action->setShortcut(keySequenceOf(*shortcut));
    menuShortcuts_.push_back(action->shortcut());
  }
  connect(action, &QAction::triggered, this, [this, &menu] {
    if (!detached_) menu.click();
  });
}

void FormWindow::addControls(Container& container, QWidget* containerWidget) {
  auto makeFrame = [this](Frame& frame, QWidget* parent) {
    auto* frameWidget = new FrameWidget(frame, parent);
    containers_[&frame] = frameWidget;
    std::unique_ptr<ControlView> view = std::make_unique<FrameView>(frame, frameWidget);
    return std::pair<std::unique_ptr<ControlView>, QWidget*>(std::move(view), frameWidget);
  };
  auto makeControlView = [](Control& control, QWidget* parent) {
    return makeView(control, parent);
  };
  auto keep = [this](Control& control, std::unique_ptr<ControlView> view) {
    views_[&control] = std::move(view);
  };
  buildViews(container, containerWidget, makeFrame, makeControlView, keep);
}

void FormWindow::propertyChanged(Control& control, Property property) {
  heldChanges_.changed(control, property);
}

void FormWindow::showChange(Control& control, Property property) {
  routeChange(
      form_, control, property, views_, containers_,
      ChangeShowing{[this](Property property) {
                      if (property == Property::Caption) {
                        setWindowTitle(toQString(form_.caption()));
                      }
                      if (property == Property::Announcement) announce(*client_);
                      if (property == Property::Accessibility) showAccessibility();
                    },
                    [this] { client_->update(); },
                    [&control](ContainerWidget& in) { in.showChange(control); },
                    [&control](ContainerWidget& in) { notifyGraphicalChange(in, control); }});
}

Control* FormWindow::focusedControl() const {
  for (QWidget* widget = QApplication::focusWidget(); widget && widget != this;
       widget = widget->parentWidget()) {
    for (const auto& entry : views_) {
      if (entry.second->widget() == widget) return &entry.second->control();
    }
  }
  return nullptr;
}

void FormWindow::focusOn(Control* control, Qt::FocusReason reason) {
  if (auto view = views_.find(control); view != views_.end())
    view->second->widget()->setFocus(reason);
}

bool FormWindow::focusNextPrevChild(bool next) {
  if (detached_) return QMainWindow::focusNextPrevChild(next);
  focusOn(nextTabStop(form_, focusedControl(), next ? 1 : -1, hasView()),
          next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

// The arrow keys move the focus within a group of option buttons and choose as they go.
bool FormWindow::moveWithinOptionGroup(const QKeyEvent& key) {
  auto* button = dynamic_cast<OptionButton*>(focusedControl());
  if (button == nullptr || key.modifiers() & ~Qt::KeypadModifier) return false;
  int direction = 0;
  if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Left) direction = -1;
  if (key.key() == Qt::Key_Down || key.key() == Qt::Key_Right) direction = 1;
  if (direction == 0) return false;
  if (OptionButton* next = optionButtonAfter(*button, direction)) {
    focusOn(next, Qt::OtherFocusReason);
    next->click();
  }
  return true;
}

// Text fields claim some Ctrl keys for themselves (Ctrl+A selects all); the menus' shortcuts
// must win wherever the focus is, so the fields are told not to claim those. Option buttons
// would move among themselves by position, and without choosing.
void FormWindow::watchKeys() {
  for (QWidget* widget : client_->findChildren<QWidget*>()) widget->installEventFilter(this);
}

bool FormWindow::isMenuShortcut(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  return std::find(menuShortcuts_.begin(), menuShortcuts_.end(), pressed) != menuShortcuts_.end();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  // Left unaccepted, the shortcut override goes to the menu action instead of the widget.
  if (event->type() == QEvent::ShortcutOverride &&
      isMenuShortcut(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  if (event->type() == QEvent::KeyPress && !detached_ &&
      moveWithinOptionGroup(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void FormWindow::present() {
  const bool firstShowing = !isVisible();
  if (firstShowing) fixSize();
  if (form_.manualPosition) {
    // The form's position is that of its client area's top left corner.
    const QPoint clientTopLeft(toPixels(form_.screenLeft), toPixels(form_.screenTop));
    setGeometry(QRect(clientTopLeft - client_->pos(), fixedSize_));
  }
  // A window the user or the window manager minimised comes back as it was; shown as it is, it
  // would stay minimised, since the window system puts off activating a window it has unmapped.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  if (firstShowing) {
    connect(windowHandle(), &QWindow::windowStateChanged, this, &FormWindow::returnToNormalState,
            Qt::UniqueConnection);
  }
  raise();
  activateWindow();
  if (firstShowing) focusOn(firstTabStop(form_, hasView()), Qt::TabFocusReason);
}

// The whole window keeps its size, and says so to the window system (the same minimum and
// maximum size), so that none offers to resize or maximise it.
void FormWindow::fixSize() {
  layout()->activate();
  fixedSize_ = sizeHint();
  setFixedSize(fixedSize_);
}

// Some Wayland compositors maximise or fill the screen with a window whatever size it asked
// for, and then end a client whose window does not take exactly the size they chose. There the
// window lets itself be that size for the moment (its client area stays as designed) until it
// is back to normal; on X11 it simply keeps its size. Either way it asks at once to be a normal
// window again.
void FormWindow::returnToNormalState(Qt::WindowState state) {
  if (askingForNormalState_) return;  // our own request: the window system has not answered yet
  if (state != Qt::WindowMaximized && state != Qt::WindowFullScreen) {
    fixSizeAgainWhenNormal();
    return;
  }
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    sizeReleased_ = true;
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  QTimer::singleShot(0, this, [this] {
    askingForNormalState_ = true;
    windowHandle()->setWindowStates(Qt::WindowNoState);
    askingForNormalState_ = false;
  });
}

// The window system tells the normal state and the size that goes with it in either order. The
// widget's state is the one the window system last reported; the window's own already shows our
// request for the normal state, and fixing the size on that alone could take the size away while
// the compositor still holds the window maximised, which it would end the program for.
void FormWindow::fixSizeAgainWhenNormal() {
  const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (sizeReleased_ && !(windowState() & enlarged) &&
      windowHandle()->windowStates() == Qt::WindowNoState && size() == fixedSize_) {
    sizeReleased_ = false;
    setFixedSize(fixedSize_);
  }
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  fixSizeAgainWhenNormal();
}

void FormWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) fixSizeAgainWhenNormal();
}

void FormWindow::detach() {
  if (detached_) return;
  detached_ = true;
  for (const auto& entry : views_) entry.second->widget()->blockSignals(true);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (detached_) {
    event->accept();
    return;
  }
  // Closing from the title bar unloads the form, which takes the window away.
  event->ignore();
  form_.unload();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the window were not used by the focused control: Enter and Esc press the
  // form's default and cancel buttons.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  CommandButton* button = nullptr;
  if (enter || event->key() == Qt::Key_Escape) {
    button = buttonFor(enter ? DialogKey::Enter : DialogKey::Escape, form_, focusedControl());
  }
  if (button == nullptr || detached_ || event->modifiers() & ~Qt::KeypadModifier) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  button->click();
}

}  // namespace tk::qt
