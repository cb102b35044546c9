#include "toolkit/win32/form_window.h"

#include <algorithm>

#include "toolkit/accessible_text.h"
#include "toolkit/change_routing.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/menu.h"
#include "toolkit/painting.h"
#include "toolkit/text.h"
#include "toolkit/view_building.h"
#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/comctl.h"
#include "toolkit/win32/container_windows.h"
#include "toolkit/win32/control_views.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/graphical_painter.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/wide_strings.h"
#include "toolkit/window_style.h"

namespace tk::win32 {

namespace {

constexpr wchar_t formClassName[] = L"StopwatchToolkitForm";
// Above IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
constexpr int firstMenuId = 1000;

// The program's icon: the first icon group in the program file, if it has one.
HICON programIcon(int size) {
  HMODULE program = GetModuleHandleW(nullptr);
  LPWSTR first = nullptr;
  EnumResourceNamesW(
      program, RT_GROUP_ICON,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
        *reinterpret_cast<LPWSTR*>(found) = name;
        return FALSE;
      },
      reinterpret_cast<LONG_PTR>(&first));
  if (first == nullptr) return nullptr;
  return static_cast<HICON>(LoadImageW(program, first, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void registerFormClass(WNDPROC windowProc) {
  static const bool registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = programIcon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = programIcon(GetSystemMetrics(SM_CXSMICON));
    windowClass.lpszClassName = formClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

DWORD styleOf(const Form& form) {
  const WindowStyle style = windowStyleOf(form);
  if (!style.titleBar) return WS_POPUP;
  return (style.dialogFrame ? WS_POPUP : WS_OVERLAPPED) | WS_CAPTION | WS_SYSMENU;
}

DWORD extendedStyleOf(const Form& form) {
  const WindowStyle style = windowStyleOf(form);
  DWORD extended = WS_EX_CONTROLPARENT;
  if (style.dialogFrame) extended |= WS_EX_DLGMODALFRAME;
  if (!style.taskbarButton) extended |= WS_EX_TOOLWINDOW;
  return extended;
}

ACCEL acceleratorOf(const Shortcut& shortcut, WORD command) {
  BYTE flags = FVIRTKEY;
  if (shortcut.control) flags |= FCONTROL;
  if (shortcut.shift) flags |= FSHIFT;
  if (shortcut.alt) flags |= FALT;
  // The virtual keys of letters and digits are their upper-case characters.
  const auto key = static_cast<WORD>(shortcut.function ? VK_F1 + shortcut.function - 1
                                                       : static_cast<unsigned char>(shortcut.key));
  return ACCEL{flags, key, command};
}

bool isPressed(int key) { return GetKeyState(key) < 0; }

}  // namespace

FormWindow::FormWindow(Form& form) : form_(form) {
  registerFormClass(&FormWindow::windowProc);
  window_ = CreateWindowExW(extendedStyleOf(form), formClassName, toWide(form.caption()).c_str(),
                            styleOf(form), CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  dpi_ = dpiOf(window_);
  font_ = createMessageFont(dpi_);
  makeMenus();

  auto client = std::make_unique<ClientAreaWindow>(form, *this, window_);
  HWND clientHandle = client->handle();
  containers_[&form] = std::move(client);
  addControls(form, clientHandle);
  fixSize();
  for (auto& [container, window] : containers_) window->rescale();
}

FormWindow::~FormWindow() {
  detach();
  DestroyWindow(window_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  deleteFont(font_);
}

HWND FormWindow::client() const { return containers_.at(&form_)->handle(); }

HWND FormWindow::handleOf(const Control& control) const {
  if (auto view = views_.find(&control); view != views_.end()) return view->second->handle();
  // Only a container is looked for among the containers: casting another control is undefined.
  if (const auto* container = dynamic_cast<const Container*>(&control)) {
    if (auto found = containers_.find(container); found != containers_.end()) {
      return found->second->handle();
    }
  }
  return nullptr;
}

ControlView* FormWindow::viewOf(HWND handle) const {
  auto found = viewsByHandle_.find(handle);
  return found == viewsByHandle_.end() ? nullptr : found->second;
}

double FormWindow::scale() const { return scaleOf(dpi_); }

void FormWindow::makeMenus() {
  if (form_.menus().empty()) return;
  HMENU menuBar = CreateMenu();
  std::vector<ACCEL> accelerators;
  for (Menu* menu : form_.menus()) addMenu(menuBar, *menu, accelerators);
  SetMenu(window_, menuBar);
  if (!accelerators.empty()) {
    accelerators_ = CreateAcceleratorTableW(accelerators.data(), int(accelerators.size()));
  }
}

void FormWindow::addMenu(HMENU parentMenu, Menu& menu, std::vector<ACCEL>& accelerators) {
  std::wstring caption = toWide(menu.caption());
  if (!menu.items().empty()) {
    HMENU submenu = CreatePopupMenu();
    for (Menu* item : menu.items()) addMenu(submenu, *item, accelerators);
    AppendMenuW(parentMenu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu),
                caption.c_str());
    return;
  }
  const auto id = static_cast<WORD>(firstMenuId + menuItems_.size());
  menuItems_.push_back(&menu);
  if (const std::optional<Shortcut>& shortcut = menu.shortcut()) {
    accelerators.push_back(acceleratorOf(*shortcut, id));
    caption += L"\t" + toWide(shortcut->text());
  }
  AppendMenuW(parentMenu, MF_STRING, id, caption.c_str());
}

void FormWindow::addControls(Container& container, HWND containerWindow) {
  auto makeFrame = [this](Frame& frame, HWND parent) {
    auto frameWindow = std::make_unique<FrameWindow>(frame, *this, parent);
    HWND frameHandle = frameWindow->handle();
    containers_[&frame] = std::move(frameWindow);
    std::unique_ptr<ControlView> view = std::make_unique<FrameView>(frame, *this, frameHandle);
    return std::pair<std::unique_ptr<ControlView>, HWND>(std::move(view), frameHandle);
  };
  auto makeControlView = [this](Control& control, HWND parent) {
    return makeView(control, *this, parent);
  };
  auto keep = [this](Control& control, std::unique_ptr<ControlView> view) {
    viewsByHandle_[view->handle()] = view.get();
    views_[&control] = std::move(view);
  };
  buildViews(container, containerWindow, makeFrame, makeControlView, keep);
}

void FormWindow::propertyChanged(Control& control, Property property) {
  heldChanges_.changed(control, property);
}

void FormWindow::showChange(Control& control, Property property) {
  if (detached_) return;
  routeChange(form_, control, property, views_, containers_,
              ChangeShowing{[this](Property property) {
                              if (property == Property::Caption) {
                                SetWindowTextW(window_, toWide(form_.caption()).c_str());
                              }
                              if (property == Property::Announcement) {
                                containers_.at(&form_)->announce();
                              }
                            },
                            [this] { InvalidateRect(client(), nullptr, FALSE); },
                            [&control](ContainerWindow& in) { in.showChange(control); },
                            [&control](ContainerWindow& in) { in.notifySpokenChange(control); }});
}

void FormWindow::askForAttention() {
  if (detached_ || GetForegroundWindow() == window_) return;
  FLASHWINFO flash{sizeof(FLASHWINFO), window_, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
  FlashWindowEx(&flash);
  askingForAttention_ = true;
}

// Windows stops a FLASHW_TIMERNOFG flash itself when the window comes to the foreground; Wine
// does not, so the window stops it when it is activated.
void FormWindow::stopAskingForAttention() {
  if (!askingForAttention_) return;
  askingForAttention_ = false;
  FLASHWINFO stop{sizeof(FLASHWINFO), window_, FLASHW_STOP, 0, 0};
  FlashWindowEx(&stop);
}

// The window's outer size makes the client area exactly the design's at the window's DPI; a
// menu bar that wraps onto a second line is made up for.
void FormWindow::fixSize() {
  const int width = toPixels(form_.bounds().width, scale());
  const int height = toPixels(form_.bounds().height, scale());
  const HMENU menu = GetMenu(window_);
  SIZE size =
      windowSizeFor(width, height, styleOf(form_), extendedStyleOf(form_), menu != nullptr, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(window_, &client);
  if (client.bottom != height || client.right != width) {
    size.cx += width - client.right;
    size.cy += height - client.bottom;
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowPos(containers_.at(&form_)->handle(), nullptr, 0, 0, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::changeDpi(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  deleteFont(std::exchange(font_, createMessageFont(dpi_)));
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  fixSize();
  for (auto& [control, view] : views_) {
    SendMessageW(view->handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    view->apply(Property::Bounds);
  }
  for (auto& [container, window] : containers_) window->rescale();
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void FormWindow::present() {
  const bool firstShowing = !shownBefore_;
  shownBefore_ = true;
  if (form_.manualPosition) {
    // The form's position is that of its client area's top left corner.
    RECT outer;
    GetWindowRect(window_, &outer);
    POINT clientOrigin{0, 0};
    ClientToScreen(window_, &clientOrigin);
    SetWindowPos(window_, nullptr,
                 toPixels(form_.screenLeft, scale()) - (clientOrigin.x - outer.left),
                 toPixels(form_.screenTop, scale()) - (clientOrigin.y - outer.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
  if (firstShowing) focusOn(firstTabStop(form_, hasView()));
}

void FormWindow::detach() {
  if (detached_) return;
  detached_ = true;
  ShowWindow(window_, SW_HIDE);
}

ControlView* FormWindow::focusedView() const {
  for (HWND focus = GetFocus(); focus != nullptr && focus != window_; focus = GetParent(focus)) {
    if (ControlView* view = viewOf(focus)) return view;
  }
  return nullptr;
}

Control* FormWindow::focusedControl() const {
  ControlView* view = focusedView();
  return view ? &view->control() : nullptr;
}

void FormWindow::focusOn(Control* control) {
  auto view = views_.find(control);
  if (view == views_.end()) return;
  HWND handle = view->second->handle();
  SetFocus(handle);
  // Tabbing into a text field selects its text, as in every dialog.
  if (control->kind() == Kind::TextBox) SendMessageW(handle, EM_SETSEL, 0, -1);
  if (control->kind() == Kind::ComboBox) SendMessageW(handle, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// The arrow keys move the focus within a group of option buttons and choose as they go.
bool FormWindow::moveWithinOptionGroup(WPARAM key) {
  auto* button = dynamic_cast<OptionButton*>(focusedControl());
  if (button == nullptr || isPressed(VK_SHIFT)) return false;  // a modified arrow is no move
  const int direction = key == VK_UP || key == VK_LEFT ? -1 : 1;
  if (OptionButton* next = optionButtonAfter(*button, direction)) {
    focusOn(next);
    next->click();
  }
  return true;
}

bool FormWindow::pressDefaultOrCancel(WPARAM key) {
  CommandButton* button =
      buttonFor(key == VK_RETURN ? DialogKey::Enter : DialogKey::Escape, form_, focusedControl());
  if (button == nullptr) return false;
  button->click();
  return true;
}

bool FormWindow::translateKey(MSG& message) {
  if (detached_ || message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  if (accelerators_ && TranslateAcceleratorW(window_, accelerators_, &message)) return true;
  if (message.message == WM_KEYDOWN && !isPressed(VK_CONTROL) && !isPressed(VK_MENU)) {
    if (message.wParam == VK_TAB) {
      focusOn(nextTabStop(form_, focusedControl(), isPressed(VK_SHIFT) ? -1 : 1, hasView()));
      return true;
    }
    const WPARAM key = message.wParam;
    if ((key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT) &&
        moveWithinOptionGroup(key)) {
      return true;
    }
    if (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) {
      // An open drop-down list takes Enter and Esc itself.
      const auto wants = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                      reinterpret_cast<LPARAM>(&message));
      if (!(wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) &&
          pressDefaultOrCancel(message.wParam)) {
        return true;
      }
    }
  }
  // Access keys and the arrow keys among buttons, as in any dialog.
  return IsDialogMessageW(window_, &message);
}

void FormWindow::showToolTip(HWND handle, const std::string& toolTip) {
  if (toolTip.empty()) return;
  if (toolTips_ == nullptr) {
    toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  std::wstring text = toWide(toolTip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // Not TTF_SUBCLASS: the control's view relays the mouse. The common controls' subclass would
  // look itself up in a window property on every message the control gets, each lookup a trip
  // to the Wine server (three for each item put into a preset list).
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(handle);
  tool.lpszText = text.data();
  SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FormWindow::relayToToolTips(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (toolTips_ == nullptr) return;
  MSG relayed{handle, message, wParam, lParam, DWORD(GetMessageTime()), {}};
  SendMessageW(toolTips_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

IAccessible* FormWindow::accessibleObjectOf(HWND handle) const {
  if (ControlView* view = viewOf(handle); view && view->control().kind() != Kind::Frame) {
    return accessibleObject(handle, ownFactsOf(view->control(), handle));
  }
  for (const auto& [container, window] : containers_) {
    if (window->handle() == handle) return window->accessibleObject();
  }
  return nullptr;
}

LRESULT CALLBACK FormWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self->handle(message, wParam, lParam);
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (lParam == 0 && id >= firstMenuId && !detached_) {
        const auto index = static_cast<std::size_t>(id - firstMenuId);
        if (index < menuItems_.size()) menuItems_[index]->click();
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(window_, focus)) lastFocus_ = focus;
      } else if (!detached_) {
        stopAskingForAttention();
        if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_)) {
          SetFocus(lastFocus_);
        } else {
          focusOn(firstTabStop(form_, hasView()));
        }
      }
      return 0;
    case WM_GETOBJECT:
      // A dialog box is one to a reader too, which then reads its texts as it opens, and its
      // name is the form's where the form gives one (the About window's carries the version).
      if (form_.borderStyle == BorderStyle::FixedDialog) {
        if (LRESULT answer = answerGetObject(wParam, lParam, [this] {
              return accessibleObject(
                  window_, {toWide(form_.accessibleName()), toWide(form_.accessibleDescription()),
                            ROLE_SYSTEM_DIALOG});
            })) {
          return answer;
        }
      }
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_DPICHANGED:
      changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      // Closing from the title bar unloads the form, which takes the window away.
      if (!detached_) form_.unload();
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace tk::win32
