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
    : FormWindowBase(form),
      client_((installAccessibleInterfaces(), new ClientAreaWidget(form, this))) {
  setObjectName(toQString(form.name()));
  linkToControl(*this, form);
  setFont(toolkitFont());
  setWindowTitle(toQString(form.caption()));
  showAccessibility();
  addMenus();
  // F10 opens the menu bar's first menu, as in GNOME's and KDE's programs and on Windows.
  if (!form.menus().empty()) {
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().first()); });
  }

  client_->setFixedSize(toPixels(form.bounds().width), toPixels(form.bounds().height));
  if (form.mousePointer == MousePointer::ArrowHourglass) client_->setCursor(Qt::BusyCursor);
  setCentralWidget(client_);
  addControls(*client_);
  watchKeys();
  setWindowStyle();
}

FormWindow::~FormWindow() { detach(); }

QWidget* FormWindow::widgetOf(const Control& control) const {
  if (ControlView* view = viewOf(control)) return view->widget();
  return containerOf(control);
}

void FormWindow::setWindowStyle() {
  const WindowStyle style = windowStyleOf(form());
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
  setAccessibleName(toQString(form().accessibleName()));
  setAccessibleDescription(toQString(form().accessibleDescription()));
}

void FormWindow::addMenus() {
  auto addSubmenu = [this](QMenu* parent, Menu& menu) {
    const QString caption = toQString(menu.caption());
    QMenu* submenu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    submenu->setObjectName(toQString(menu.name()));
    return submenu;
  };
  auto addItem = [this](QMenu* parent, Menu& item) {
    const QString caption = toQString(item.caption());
    QAction* action = parent ? parent->addAction(caption) : menuBar()->addAction(caption);
    action->setObjectName(toQString(item.name()));
    if (const std::optional<Shortcut>& shortcut = item.shortcut()) {
      action->setShortcut(keySequenceOf(*shortcut));
      menuShortcuts_.push_back(action->shortcut());
    }
    connect(action, &QAction::triggered, this, [this, &item] { menuChosen(item); });
  };
  buildMenus(form().menus(), static_cast<QMenu*>(nullptr), addSubmenu, addItem);
}

std::unique_ptr<ControlView> FormWindow::makeView(Control& control, ContainerWidget& parent) {
  return qt::makeView(control, &parent);
}

std::pair<std::unique_ptr<ControlView>, ContainerWidget*> FormWindow::makeFrame(
    Frame& frame, ContainerWidget& parent) {
  auto* frameWidget = new FrameWidget(frame, &parent);
  return {std::make_unique<FrameView>(frame, frameWidget), frameWidget};
}

void FormWindow::showFormChange(Property property) {
  if (property == Property::Caption) setWindowTitle(toQString(form().caption()));
  if (property == Property::Announcement) announce(*client_);
  if (property == Property::Accessibility) showAccessibility();
}

void FormWindow::repaintIn(ContainerWidget& container, const Control& control) {
  container.showChange(control);
}

void FormWindow::tellReadersIn(ContainerWidget& container, const Control& control) {
  notifyGraphicalChange(container, control);
}

ControlView* FormWindow::focusedView() const {
  for (QWidget* widget = QApplication::focusWidget(); widget && widget != this;
       widget = widget->parentWidget()) {
    for (const auto& entry : views()) {
      if (entry.second->widget() == widget) return entry.second.get();
    }
  }
  return nullptr;
}

void FormWindow::giveFocus(ControlView& view, FocusReason reason) {
  const Qt::FocusReason qtReason = reason == FocusReason::Tab       ? Qt::TabFocusReason
                                   : reason == FocusReason::Backtab ? Qt::BacktabFocusReason
                                                                    : Qt::OtherFocusReason;
  view.widget()->setFocus(qtReason);
}

bool FormWindow::focusNextPrevChild(bool next) {
  if (detached()) return QMainWindow::focusNextPrevChild(next);
  tab(next ? 1 : -1);
  return true;
}

// The arrow keys move the focus within a group of option buttons and choose as they go.
bool FormWindow::moveWithinOptionGroup(const QKeyEvent& key) {
  int direction = 0;
  if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Left) direction = -1;
  if (key.key() == Qt::Key_Down || key.key() == Qt::Key_Right) direction = 1;
  return direction != 0 && arrowKey(direction, key.modifiers() & ~Qt::KeypadModifier);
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
  if (event->type() == QEvent::KeyPress && moveWithinOptionGroup(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void FormWindow::present() {
  const bool firstShowing = !isVisible();
  if (firstShowing) fixSize();
  if (form().manualPosition) {
    // The form's position is that of its client area's top left corner.
    const QPoint clientTopLeft(toPixels(form().screenLeft), toPixels(form().screenTop));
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
  if (firstShowing) focusFirst();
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

void FormWindow::stopForwarding() {
  for (const auto& entry : views()) entry.second->widget()->blockSignals(true);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (detached()) {
    event->accept();
    return;
  }
  event->ignore();
  closeAsked();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the window were not used by the focused control: Enter and Esc press the
  // form's default and cancel buttons.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool unmodified = !(event->modifiers() & ~Qt::KeypadModifier);
  if (unmodified && (enter || event->key() == Qt::Key_Escape) &&
      dialogKey(enter ? DialogKey::Enter : DialogKey::Escape)) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace tk::qt
