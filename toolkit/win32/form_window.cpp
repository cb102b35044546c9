/*
 * Builds and drives a form's top-level window: it registers the class once and creates the window
 * with styles taken from the form's window style. It then makes the menus and their accelerators,
 * the client-area container window and the views of the controls, in that order. The window
 * procedure finds the object through GWLP_USERDATA, which is set on WM_NCCREATE from the creation
 * parameter, and passes on menu commands, activation, object requests, DPI changes and close
 * requests. translateKey takes key messages of this window and its descendants, and returns true
 * for those it consumed. On a DPI change, the font, outer size, control views and container
 * windows are redone in turn.
 */
#include "toolkit/win32/form_window.h"

#include <algorithm>

#include "toolkit/accessible_text.h"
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
        // Returning FALSE stops the enumeration after the first name, so only the first icon group
        // is taken.
        return FALSE;
      },
      reinterpret_cast<LONG_PTR>(&first));
  // A program file with no icon groups leaves the class without an icon of its own.
  if (first == nullptr) return nullptr;
  return static_cast<HICON>(LoadImageW(program, first, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void registerFormClass(WNDPROC windowProc) {
  // The lambda runs once per process, so the window procedure passed on the first call is the one
  // registered; later calls change nothing.
  static const bool registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // COLOR_BTNFACE + 1 is how a system colour is named as a class brush.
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
  // A form without a title bar becomes a bare popup with no caption or system menu.
  if (!style.titleBar) return WS_POPUP;
  // A dialog frame also makes the window a popup; neither case adds minimize or maximize boxes.
  return (style.dialogFrame ? WS_POPUP : WS_OVERLAPPED) | WS_CAPTION | WS_SYSMENU;
}

DWORD extendedStyleOf(const Form& form) {
  const WindowStyle style = windowStyleOf(form);
  // WS_EX_CONTROLPARENT lets the dialog manager reach controls inside the container child windows.
  DWORD extended = WS_EX_CONTROLPARENT;
  if (style.dialogFrame) extended |= WS_EX_DLGMODALFRAME;
  // A tool window gets no taskbar button, which is how a form without one is shown.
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

// GetKeyState sets the high bit while the key is down, which makes the short negative.
bool isPressed(int key) { return GetKeyState(key) < 0; }

}  // namespace

FormWindow::FormWindow(Form& form) : FormWindowBase(form) {
  registerFormClass(&FormWindow::windowProc);
  window_ = CreateWindowExW(extendedStyleOf(form), formClassName, toWide(form.caption()).c_str(),
                            styleOf(form), CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  dpi_ = dpiOf(window_);
  font_ = createMessageFont(dpi_);
  // Menus are made before fixSize, which sizes the window with the menu bar in place.
  makeMenus();

  // The client area is the first container window, and addControls starts from it.
  containerWindows_.push_back(std::make_unique<ClientAreaWindow>(form, *this, window_));
  addControls(*containerWindows_.front());
  // Sizing comes after the controls exist; then every container window, frames included, is
  // measured and painted anew at the final size.
  fixSize();
  for (auto& container : containerWindows_) container->rescale();
}

FormWindow::~FormWindow() {
  // Detaching first means messages sent while the window is destroyed find the form detached, so
  // notifications and activation do nothing.
  detach();
  DestroyWindow(window_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  deleteFont(font_);
}

HWND FormWindow::handleOf(const Control& control) const {
  // A control with a view answers with its own window; otherwise its container window answers, if
  // it has one.
  if (ControlView* view = viewOf(control)) return view->handle();
  ContainerWindow* container = containerOf(control);
  return container ? container->handle() : nullptr;
}

ControlView* FormWindow::viewOfHandle(HWND handle) const {
  auto found = viewsByHandle_.find(handle);
  return found == viewsByHandle_.end() ? nullptr : found->second;
}

double FormWindow::scale() const { return scaleOf(dpi_); }

void FormWindow::makeMenus() {
  if (form().menus().empty()) return;
  std::vector<ACCEL> accelerators;
  auto addSubmenu = [](HMENU parent, Menu& menu) {
    HMENU submenu = CreatePopupMenu();
    AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu),
                toWide(menu.caption()).c_str());
    return submenu;
  };
  auto addItem = [this, &accelerators](HMENU parent, Menu& item) {
    std::wstring caption = toWide(item.caption());
    // Ids are handed out in order from firstMenuId, so WM_COMMAND finds the item at id -
    // firstMenuId: the third item gets 1002 and index 2.
    const auto id = static_cast<WORD>(firstMenuId + menuItems_.size());
    menuItems_.push_back(&item);
    if (const std::optional<Shortcut>& shortcut = item.shortcut()) {
      accelerators.push_back(acceleratorOf(*shortcut, id));
      // The shortcut's text follows a tab, which menus show right-aligned.
      caption += L"\t" + toWide(shortcut->text());
    }
    AppendMenuW(parent, MF_STRING, id, caption.c_str());
  };
  HMENU menuBar = CreateMenu();
  buildMenus(form().menus(), menuBar, addSubmenu, addItem);
  SetMenu(window_, menuBar);
  if (!accelerators.empty()) {
    // Only shortcuts create an accelerator table; without one, translateKey skips that step.
    accelerators_ = CreateAcceleratorTableW(accelerators.data(), int(accelerators.size()));
  }
}

std::unique_ptr<ControlView> FormWindow::makeView(Control& control, ContainerWindow& parent) {
  return win32::makeView(control, *this, parent.handle());
}

std::pair<std::unique_ptr<ControlView>, ContainerWindow*> FormWindow::makeFrame(
    Frame& frame, ContainerWindow& parent) {
  auto& frameWindow =
      containerWindows_.emplace_back(std::make_unique<FrameWindow>(frame, *this, parent.handle()));
  // The frame's view wraps the frame window itself; ControlView leaves frames unsubclassed, so
  // that window keeps answering its own messages.
  return {std::make_unique<FrameView>(frame, *this, frameWindow->handle()), frameWindow.get()};
}

void FormWindow::showFormChange(Property property) {
  if (property == Property::Caption) SetWindowTextW(window_, toWide(form().caption()).c_str());
  if (property == Property::Announcement) clientArea().announce();
}

std::optional<ScreenPoint> FormWindow::placeShown() const {
  RECT outer;
  // A hidden window reports no place, so callers get nothing rather than a position nobody sees.
  if (!IsWindowVisible(window_) || !GetWindowRect(window_, &outer)) return std::nullopt;
  return ScreenPoint{outer.left, outer.top};
}

void FormWindow::moveTo(ScreenPoint point) {
  SetWindowPos(window_, nullptr, point.x, point.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::askForAttention() {
  if (detached() || GetForegroundWindow() == window_) return;
  // FLASHW_TIMERNOFG keeps the taskbar button flashing until the window comes to the foreground.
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
  const int width = toPixels(form().bounds().width, scale());
  const int height = toPixels(form().bounds().height, scale());
  const HMENU menu = GetMenu(window_);
  SIZE size =
      windowSizeFor(width, height, styleOf(form()), extendedStyleOf(form()), menu != nullptr, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT shown;
  GetClientRect(window_, &shown);
  // A wrapped menu bar makes the client area come out short; the shortfall is added and the window
  // set again, so a 300-pixel design that showed 281 grows by 19.
  if (shown.bottom != height || shown.right != width) {
    size.cx += width - shown.right;
    size.cy += height - shown.bottom;
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The client-area child window is then set to exactly the design's size.
  SetWindowPos(client(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::changeDpi(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The new font is made before the old one is deleted, so font_ never holds a deleted font.
  deleteFont(std::exchange(font_, createMessageFont(dpi_)));
  // Only the suggested position is taken; fixSize works out the size from the design at the new
  // DPI.
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  fixSize();
  for (auto& [control, view] : views()) {
    // FALSE asks for no redraw per control, since the whole window is redrawn at the end.
    SendMessageW(view->handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    view->apply(Property::Bounds);
  }
  for (auto& container : containerWindows_) container->rescale();
  // RDW_ALLCHILDREN and RDW_FRAME repaint the children and the title bar and menu at the new
  // scale.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void FormWindow::present() {
  const bool firstShowing = !shownBefore_;
  shownBefore_ = true;
  if (form().manualPosition) {
    // The form's position is that of its client area's top left corner.
    RECT outer;
    GetWindowRect(window_, &outer);
    POINT clientOrigin{0, 0};
    ClientToScreen(window_, &clientOrigin);
    // If the client area starts 8 pixels right of and 31 below the outer corner, a form at screen
    // (100, 100) puts the outer window at (92, 69).
    SetWindowPos(window_, nullptr,
                 toPixels(form().screenLeft, scale()) - (clientOrigin.x - outer.left),
                 toPixels(form().screenTop, scale()) - (clientOrigin.y - outer.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A minimized window is restored rather than merely shown.
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
  // Later showings leave the focus to WM_ACTIVATE, which gives back the last focused control.
  if (firstShowing) focusFirst();
}

ControlView* FormWindow::focusedView() const {
  // Walking up from the focused window lets an inner window of a control, such as a combo box's
  // edit field, still find that control's view.
  for (HWND focus = GetFocus(); focus != nullptr && focus != window_; focus = GetParent(focus)) {
    if (ControlView* view = viewOfHandle(focus)) return view;
  }
  return nullptr;
}

void FormWindow::giveFocus(ControlView& view, FocusReason reason) {
  HWND handle = view.handle();
  SetFocus(handle);
  // Focus given for any other reason leaves the selection as it is.
  if (reason == FocusReason::Other) return;
  // Tabbing into a text field selects its text, as in every dialog.
  if (view.control().kind() == Kind::TextBox) SendMessageW(handle, EM_SETSEL, 0, -1);
  if (view.control().kind() == Kind::ComboBox) {
    // CB_SETEDITSEL packs start and end into one LPARAM; an end of -1 selects to the end of the
    // text.
    SendMessageW(handle, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  }
}

// The arrow keys move the focus within a group of option buttons and choose as they go.
bool FormWindow::arrowKeyDown(WPARAM key) {
  if (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT) return false;
  // A held modifier is passed on, for arrowKey to judge.
  const bool modified = isPressed(VK_SHIFT) || isPressed(VK_CONTROL) || isPressed(VK_MENU);
  // Up and left move back (-1); down and right move forward (+1).
  return arrowKey(key == VK_UP || key == VK_LEFT ? -1 : 1, modified);
}

// Enter and Esc press the default and cancel buttons, but an open drop-down list takes them
// itself.
bool FormWindow::dialogKeyDown(const MSG& message) {
  if (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE) return false;
  // WM_GETDLGCODE asks the control with the key whether it wants it, so an open drop-down list can
  // keep Enter or Esc.
  const auto wants =
      SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
  if (wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  return dialogKey(message.wParam == VK_RETURN ? DialogKey::Enter : DialogKey::Escape);
}

bool FormWindow::translateKey(MSG& message) {
  // Only key messages for this form's window or its descendants are handled; the rest are left for
  // normal dispatch.
  if (detached() || message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  // Accelerators come first, so a menu shortcut wins over every key handling below.
  if (accelerators_ && TranslateAcceleratorW(window_, accelerators_, &message)) return true;
  // Tab without Ctrl or Alt follows the toolkit's own focus order (backwards with Shift), and the
  // dialog manager never sees it.
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !isPressed(VK_CONTROL) &&
      !isPressed(VK_MENU)) {
    tab(isPressed(VK_SHIFT) ? -1 : 1);
    return true;
  }
  if (message.message == WM_KEYDOWN && arrowKeyDown(message.wParam)) return true;
  if (message.message == WM_KEYDOWN && !isPressed(VK_CONTROL) && !isPressed(VK_MENU) &&
      !isPressed(VK_SHIFT) && dialogKeyDown(message)) {
    return true;
  }
  // Access keys and the arrow keys among buttons, as in any dialog.
  return IsDialogMessageW(window_, &message);
}

void FormWindow::showToolTip(HWND handle, const std::string& toolTip) {
  if (toolTip.empty()) return;
  // The tooltip window is made lazily, for the first control that has a tip, and is owned by the
  // form's window.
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
  // Deleting first makes a changed tip replace the old one instead of adding a second tool for the
  // same control.
  SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FormWindow::relayToToolTips(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (toolTips_ == nullptr) return;
  // TTM_RELAYEVENT takes a whole MSG, so one is built from the message's parts and its time.
  MSG relayed{handle, message, wParam, lParam, DWORD(GetMessageTime()), {}};
  SendMessageW(toolTips_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

IAccessible* FormWindow::accessibleObjectOf(HWND handle) const {
  // Frames skip this branch and are answered by their container window, whose object also lists
  // the frame's painted children.
  if (ControlView* view = viewOfHandle(handle); view && view->control().kind() != Kind::Frame) {
    return accessibleObject(handle, ownFactsOf(view->control(), handle));
  }
  for (const auto& container : containerWindows_) {
    if (container->handle() == handle) return container->accessibleObject();
  }
  return nullptr;
}

LRESULT CALLBACK FormWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // WM_NCCREATE carries the pointer passed to CreateWindowExW; window_ is set here because
    // messages arrive before CreateWindowExW returns.
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE find no object and get default handling.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // WM_NCDESTROY is the last message, so clearing the pointer keeps any later call from reaching
  // the object.
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self->handle(message, wParam, lParam);
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // A zero lParam marks a menu or accelerator command rather than a control's notification;
      // ids below firstMenuId, such as IDOK, are ignored.
      if (lParam == 0 && id >= firstMenuId) {
        const auto index = static_cast<std::size_t>(id - firstMenuId);
        if (index < menuItems_.size()) menuChosen(*menuItems_[index]);
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // On losing activation, the focused control is remembered so that activation can give it
        // back.
        if (HWND focus = GetFocus(); focus && IsChild(window_, focus)) lastFocus_ = focus;
      } else if (!detached()) {
        stopAskingForAttention();
        // The remembered control is used only if it still exists and is visible; otherwise focus
        // goes to the first control.
        if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_)) {
          SetFocus(lastFocus_);
        } else {
          focusFirst();
        }
      }
      return 0;
    case WM_GETOBJECT:
      // A dialog box is one to a reader too, which then reads its texts as it opens, and its
      // name is the form's where the form gives one (the About window's carries the version).
      if (form().borderStyle == BorderStyle::FixedDialog) {
        if (LRESULT answer = answerGetObject(wParam, lParam, [this] {
              return accessibleObject(
                  window_, {toWide(form().accessibleName()), toWide(form().accessibleDescription()),
                            ROLE_SYSTEM_DIALOG});
            })) {
          return answer;
        }
      }
      // Other forms, and requests for which answerGetObject gives 0, get the default object.
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_DPICHANGED:
      // The new DPI is in the high word of wParam; lParam points to the suggested window
      // rectangle.
      changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      // Returning without DefWindowProcW keeps the window from being destroyed here; closeAsked
      // decides what happens.
      closeAsked();
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace tk::win32
