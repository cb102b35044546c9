// The conformance suite's driver for the Windows backend: the system's mouse and keyboard input
// on real windows under Wine, what they show read through the windows' own messages and through
// the accessibility interface a screen reader uses.

#include <gtest/gtest.h>
#include <windows.h>
// The common controls' header needs the Windows one first.
#include <commctrl.h>
#include <oleacc.h>

#include <cmath>
#include <cstring>

#include "tests/conformance/backend_driver.h"
#include "tests/windows/system_input.h"
#include "toolkit/testing/driven_clock.h"
#include "toolkit/testing/test_platform.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/wide_strings.h"
#include "toolkit/win32/win32_dialogs.h"
#include "toolkit/win32/win32_event_loop.h"
#include "toolkit/win32/win32_window_system.h"

namespace conformance {
namespace {

using namespace system_input;

// Drives real Win32 windows for the conformance suite by turning each abstract request into system
// input or a window query. A toolkit control is resolved to its window through the window system's
// `FormWindow`, and input goes in through `SendInput`. Results are read back through window
// messages, GDI, the update region and the `Accessible` wrapper around `IAccessible`. Most actions
// pump the thread's messages afterwards so their effects have landed before the test looks. Work
// that must happen inside a modal loop (menu, message box, colour dialog) runs in thread timers
// whose lambdas cannot capture, so they share state through static fields.
WORD virtualKey(Key key) {
  switch (key) {
    case Key::Tab:
      return VK_TAB;
    case Key::Enter:
    case Key::KeypadEnter:
      return VK_RETURN;
    case Key::Escape:
      return VK_ESCAPE;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::End:
      return VK_END;
    case Key::Backspace:
      return VK_BACK;
    case Key::Q:
      return 'Q';
    case Key::A:
      return 'A';
    case Key::F:
      return 'F';
    case Key::F10:
      return VK_F10;
    case Key::Alt:
      return VK_MENU;
    case Key::OpenList:
      return VK_F4;
  }
  // A key value that no case names falls out of the switch and gives 0.
  return 0;
}

// Any role not listed, including the -1 that `Accessible::role` gives on failure, becomes
// `Default`.
tk::AccessibleRole toolkitRole(long role) {
  switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON:
      return tk::AccessibleRole::PushButton;
    case ROLE_SYSTEM_CHECKBUTTON:
      return tk::AccessibleRole::CheckBox;
    case ROLE_SYSTEM_RADIOBUTTON:
      return tk::AccessibleRole::RadioButton;
    case ROLE_SYSTEM_TEXT:
      return tk::AccessibleRole::Text;
    case ROLE_SYSTEM_COMBOBOX:
      return tk::AccessibleRole::ComboBox;
    case ROLE_SYSTEM_LIST:
      return tk::AccessibleRole::List;
    case ROLE_SYSTEM_PROGRESSBAR:
      return tk::AccessibleRole::ProgressBar;
    case ROLE_SYSTEM_SLIDER:
      return tk::AccessibleRole::Slider;
    case ROLE_SYSTEM_GROUPING:
      return tk::AccessibleRole::Grouping;
    case ROLE_SYSTEM_STATICTEXT:
      return tk::AccessibleRole::StaticText;
    case ROLE_SYSTEM_GRAPHIC:
      return tk::AccessibleRole::Graphic;
    default:
      return tk::AccessibleRole::Default;
  }
}

// `VT_I4` with the id picks a child: `CHILDID_SELF` means the object itself, and 1 to
// `childCount()` its children.
VARIANT childId(long id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// A window's accessible object, asked for as a reader asks.
class Accessible {
 public:
  // On failure `object_` stays null, and each reader then gives its empty answer: empty text, role
  // -1, 0 children.
  explicit Accessible(HWND window) {
    // MinGW's import library gives IID_IAccessible as a code stub, not the GUID.
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object_)))) {
      object_ = nullptr;
    }
  }
  ~Accessible() {
    if (object_) object_->Release();
  }
  // A copy would release the one reference a second time.
  Accessible(const Accessible&) = delete;
  Accessible& operator=(const Accessible&) = delete;

  std::string name(long child = CHILDID_SELF) const {
    return text(&IAccessible::get_accName, child);
  }
  std::string description(long child = CHILDID_SELF) const {
    return text(&IAccessible::get_accDescription, child);
  }
  long role(long child = CHILDID_SELF) const {
    VARIANT answer{};
    // Only a `VT_I4` answer is a standard role; a failed call or a role given as a string gives
    // -1.
    if (!object_ || object_->get_accRole(childId(child), &answer) != S_OK || answer.vt != VT_I4) {
      return -1;
    }
    return answer.lVal;
  }
  long childCount() const {
    long count = 0;
    // `count` starts at 0, so no object or a call that writes nothing gives 0.
    if (object_) object_->get_accChildCount(&count);
    return count;
  }
  // A child the object answers for itself, with no object of its own.
  bool isSimpleElement(long child) const {
    IDispatch* object = nullptr;
    // `S_FALSE` marks a simple element; a full child object comes back with a reference, which is
    // dropped at once because only the kind of answer matters.
    const HRESULT result = object_->get_accChild(childId(child), &object);
    if (object) object->Release();
    return result == S_FALSE;
  }
  void doDefaultAction() const {
    if (object_) object_->accDoDefaultAction(childId(CHILDID_SELF));
  }

 private:
  // Takes one of `IAccessible`'s string getters, so that name and description share the `BSTR`
  // handling. A failed call or a null string gives "", and the string is freed after conversion to
  // UTF-8.
  std::string text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*),
                   long child) const {
    if (!object_) return {};
    BSTR value = nullptr;
    const HRESULT result = (object_->*get)(childId(child), &value);
    std::string read = SUCCEEDED(result) && value ? tk::win32::fromWide(value) : "";
    SysFreeString(value);
    return read;
  }

  IAccessible* object_ = nullptr;
};

class Win32Driver : public BackendDriver {
 public:
  // Registers the window system as the event loop's catch-up listener.
  Win32Driver() { loop_.setCatchUpListener(&windows_); }

  tk::Platform& platform() override { return platform_; }

  void showActive(tk::Form& form) override {
    form.show();
    // A new window becomes the foreground one when the system gets to it, which on a busy
    // machine is not at once.
    HWND shown = windowOf(form).handle();
    // Waits up to ten seconds, pumping every 5 ms; on timeout the expectation below fails with the
    // form's name and the test goes on.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetForegroundWindow() != shown && GetTickCount64() < deadline) {
      pump();
      Sleep(5);
    }
    EXPECT_EQ(GetForegroundWindow(), shown) << form.name();
    // One more pump, so messages the activation queued are handled before the test acts.
    pump();
  }
  void settle() override { pump(); }

  void click(tk::Control& control) override {
    const bool box =
        control.kind() == tk::Kind::CheckBox || control.kind() == tk::Kind::OptionButton;
    // A box on its indicator, the part that always takes clicks.
    clickAt(handle(control), box ? POINT{6, px(control, 8)} : POINT{5, 5});
  }
  void clickItem(tk::Control& list, int index) override {
    RECT item;
    // The item's rectangle is in the list's client coordinates; with top 34 and bottom 51 the
    // click lands 5 px from its left at y 42.
    SendMessageW(handle(list), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    clickAt(handle(list), {item.left + 5, (item.top + item.bottom) / 2});
  }
  void focus(tk::Control& control) override {
    SetFocus(handle(control));
    // Pumps so the focus-change messages are handled before the test reads focus.
    pump();
  }
  void press(Key key, Modifier modifier) override { sendInputs(keyInputs(key, modifier)); }
  void type(const std::string& characters) override {
    typeCharacters(tk::win32::toWide(characters));
  }
  // `EM_SETSEL` from 0 to -1 selects the whole text of the focused window.
  void selectAll() override { SendMessageW(GetFocus(), EM_SETSEL, 0, -1); }
  void paste(const std::string& text) override {
    const std::wstring pasted = tk::win32::toWide(text);
    // The focused window owns the clipboard; if the clipboard cannot be opened, nothing is pasted.
    if (!OpenClipboard(GetFocus())) return;
    EmptyClipboard();
    // The size includes the terminating null: "abc" takes 4 wide characters, 8 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    // The focused field inserts the clipboard text in place of its selection.
    SendMessageW(GetFocus(), WM_PASTE, 0, 0);
    pump();
  }
  void close(tk::Form& form) override {
    // `WM_CLOSE` goes through the window procedure, so the form's own close handling decides what
    // happens.
    SendMessageW(windowOf(form).handle(), WM_CLOSE, 0, 0);
    pump();
  }

  tk::Control* focused(tk::Form& form) override {
    HWND focus = GetFocus();
    tk::Control* found = nullptr;
    // Every control is checked and each match overwrites `found`, so the last match in traversal
    // order wins; nullptr when none has focus.
    form.forEachDescendantOfType<tk::Control>([&](tk::Control& control) {
      HWND window = windowOf(form).handleOf(control);
      // An editable combo box hands its focus to its edit field.
      if (window && (window == focus || (focus && GetParent(focus) == window &&
                                         control.kind() == tk::Kind::ComboBox))) {
        found = &control;
      }
    });
    return found;
  }
  std::string text(tk::Control& control) override {
    return tk::win32::fromWide(textOf(handle(control)));
  }
  int listIndex(tk::Control& control) override {
    // Anything that is not a list box is asked as a combo box; with nothing selected both messages
    // give -1.
    return int(send(control, control.kind() == tk::Kind::ListBox ? LB_GETCURSEL : CB_GETCURSEL));
  }
  int itemCount(tk::Control& control) override {
    // A table is a list view control.
    if (control.kind() == tk::Kind::Table) return int(send(control, LVM_GETITEMCOUNT));
    return int(send(control, control.kind() == tk::Kind::ListBox ? LB_GETCOUNT : CB_GETCOUNT));
  }
  std::vector<std::string> tableColumns(tk::Control& control) override {
    std::vector<std::string> titles;
    // Columns are asked for by index until `LVM_GETCOLUMNW` fails past the last one; titles longer
    // than 255 characters are cut to fit the buffer.
    for (int c = 0;; ++c) {
      wchar_t title[256] = {};
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT;
      column.pszText = title;
      column.cchTextMax = 256;
      if (!SendMessageW(handle(control), LVM_GETCOLUMNW, WPARAM(c), LPARAM(&column))) break;
      titles.push_back(tk::win32::fromWide(title));
    }
    return titles;
  }
  std::vector<std::string> tableRow(tk::Control& control, int row) override {
    std::vector<std::string> cells;
    // One cell per column, with the column count re-read through `tableColumns` on each pass.
    for (std::size_t c = 0; c < tableColumns(control).size(); ++c) {
      wchar_t text[256] = {};
      LVITEMW item{};
      item.iSubItem = int(c);
      item.pszText = text;
      item.cchTextMax = 256;
      // `iSubItem` 0 is the row's own text and higher values are its column cells; a cell that
      // gives no text stays "" because the buffer starts zeroed.
      SendMessageW(handle(control), LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
      cells.push_back(tk::win32::fromWide(text));
    }
    return cells;
  }
  bool rowInView(tk::Control& control, int row) override {
    // Settles first so any pending scroll is applied before the position is read.
    settle();
    const int top = int(send(control, LVM_GETTOPINDEX));
    const int perPage = int(send(control, LVM_GETCOUNTPERPAGE));
    // `LVM_GETCOUNTPERPAGE` counts fully visible rows: with top 10 and 8 per page, rows 10 to 17
    // count as in view.
    return row >= top && row < top + perPage;
  }
  // 0 unchecked, 1 checked, 2 indeterminate.
  int check(tk::Control& control) override { return int(send(control, BM_GETCHECK)); }
  int value(tk::Control& control) override {
    // A slider is read as a trackbar, and anything else as a progress bar.
    return int(send(control, control.kind() == tk::Kind::Slider ? TBM_GETPOS : PBM_GETPOS));
  }
  bool enabled(tk::Control& control) override { return IsWindowEnabled(handle(control)); }
  bool shown(tk::Control& control) override { return IsWindowVisible(handle(control)); }
  tk::Rect bounds(tk::Control& control) override {
    // Physical pixels divided by the window's scale give design units: at 1.5 a left of 15 becomes
    // 10, and a width of 100 becomes 67.
    const RECT r = boundsInParent(handle(control));
    const double scale = windowOf(control.form()).scale();
    const auto design = [scale](LONG length) { return int(std::lround(length / scale)); };
    return {design(r.left), design(r.top), design(r.right - r.left), design(r.bottom - r.top)};
  }
  int maxLength(tk::Control& control) override { return int(send(control, EM_GETLIMITTEXT)); }
  // Nonzero while the drop-down list is shown.
  bool listOpen(tk::Control& control) override { return send(control, CB_GETDROPPEDSTATE) != 0; }
  bool highlighted(tk::Control& control) override {
    HWND field = fieldOf(control);
    DWORD start = 0, end = 0;
    // `start` equal to `end` means only a caret, not a selection.
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // A field hides its selection while it has no focus, unless told to show it always.
    const bool selectionShows =
        GetFocus() == field || (GetWindowLongW(field, GWL_STYLE) & ES_NOHIDESEL) != 0;
    return start != end && selectionShows;
  }
  bool showsWholeText(tk::Control& control) override {
    HWND field = fieldOf(control);
    const std::wstring text = textOf(field);
    RECT room{};
    SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    // The text is measured in the field's own font against its formatting rectangle; the old font
    // goes back into the DC before the DC is released.
    HDC dc = GetDC(field);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(field, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    // A single-line field answers with the first character it shows.
    const LRESULT firstShown = SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0);
    // True only if nothing is scrolled off the start and the text fits: a 130 px text in a 120 px
    // rectangle gives false.
    return firstShown == 0 && extent.cx <= room.right - room.left;
  }
  // A key that opens the menu bar runs the system's menu loop before the key's message returns:
  // a timer of this thread looks at the menu from inside that loop, and ends it.
  int menuActivatedBy(tk::Form& form, Key key, Modifier modifier) override {
    // Statics, because the timer's lambda cannot capture; `menuSeen_` stays -1 unless a
    // highlighted bar item is seen.
    menuForm_ = windowOf(form).handle();
    menuSeen_ = -1;
    menuEnded_ = false;
    // A thread timer with no window, every 50 ms; it fires inside the menu's modal loop because
    // that loop dispatches this thread's messages.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      // Ticks before the thread is in menu mode do nothing.
      if (!GetGUIThreadInfo(GetCurrentThreadId(), &info) || !(info.flags & GUI_INMENUMODE)) {
        return;
      }
      HMENU bar = GetMenu(menuForm_);
      // The last highlighted item of the bar wins.
      for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        if (GetMenuState(bar, UINT(i), MF_BYPOSITION) & MF_HILITE) menuSeen_ = i;
      }
      menuEnded_ = true;
      // Ending the menu lets the key's message, and the wait below, return.
      EndMenu();
    });
    // The menu loop takes the key's last messages itself: the input has been handled once its
    // mark came through here, or the menu it opened was ended.
    std::vector<INPUT> inputs = keyInputs(key, modifier);
    // A counter bumped on each call, so this press's last input carries a mark that no earlier
    // press had.
    static ULONG_PTR marker = 0x4D454E55;
    inputs.back().ki.dwExtraInfo = ++marker;
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    const ULONGLONG deadline = GetTickCount64() + 5000;
    bool arrived = false;
    // Stops when `pump` reports the marked input, when the timer has ended the menu, or after five
    // seconds.
    while (!arrived && !menuEnded_ && GetTickCount64() < deadline) {
      arrived = pump(marker);
      if (!arrived) Sleep(5);
    }
    // About 120 ms of pumping, more than two periods of the 50 ms timer.
    for (int i = 0; i < 6; ++i) {  // a menu the key opened last, for the timer to see
      pump();
      Sleep(20);
    }
    // Killed here, so the timer cannot fire during a later test.
    KillTimer(nullptr, timer);
    return menuSeen_;
  }
  WindowLook window(tk::Form& form) override {
    tk::win32::FormWindow& window = windowOf(form);
    HWND shown = window.handle();
    const double scale = window.scale();
    const auto design = [scale](LONG length) { return int(std::lround(length / scale)); };
    RECT client;
    GetClientRect(shown, &client);
    POINT origin{0, 0};
    ClientToScreen(shown, &origin);
    const LONG style = GetWindowLongW(shown, GWL_STYLE);
    const LONG extended = GetWindowLongW(shown, GWL_EXSTYLE);
    HMENU bar = GetMenu(shown);
    // Aggregate-initialised in order: title, client size and screen origin in design units, then
    // the frame and box styles, tool window, task bar presence, menu bar item count and whether
    // the accessible role is dialog.
    return {tk::win32::fromWide(textOf(shown)), design(client.right), design(client.bottom),
            design(origin.x), design(origin.y), (style & WS_THICKFRAME) != 0,
            (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0,
            (extended & WS_EX_TOOLWINDOW) != 0,
            // The task bar shows a window of its own, or one that asks to be shown.
            !(extended & WS_EX_TOOLWINDOW) &&
                ((extended & WS_EX_APPWINDOW) || GetWindow(shown, GW_OWNER) == nullptr),
            bar ? GetMenuItemCount(bar) : 0, Accessible(shown).role() == ROLE_SYSTEM_DIALOG};
  }
  std::size_t windowCount() override { return windows_.windowCount(); }
  std::function<bool()> windowExists(tk::Form& form) override {
    // The handle is taken now, so the check still works once the window is gone; each call pumps
    // first so a pending destroy is applied.
    HWND shown = windowOf(form).handle();
    return [shown] {
      pump();
      return IsWindow(shown) != FALSE;
    };
  }
  std::string firstMenuItemShortcut(tk::Form& form) override {
    HMENU bar = GetMenu(windowOf(form).handle());
    if (!bar) return {};
    wchar_t text[64] = {};
    // The first item of the first menu. Its shortcut is the text after a tab: "&Open\tCtrl+O"
    // gives "Ctrl+O", and no tab gives "".
    GetMenuStringW(GetSubMenu(bar, 0), 0, text, 64, MF_BYPOSITION);
    const std::wstring item = text;
    const std::size_t tab = item.find(L'\t');
    return tab == std::wstring::npos ? std::string() : tk::win32::fromWide(item.substr(tab + 1));
  }
  Pointer pointerOver(tk::Control& control) override {
    HWND window = handle(control);
    // `WM_SETCURSOR` as if the mouse moved over the client area makes the window set its cursor.
    // System cursors load as shared handles, so comparing handles works.
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    const HCURSOR shown = GetCursor();
    if (shown == LoadCursorW(nullptr, IDC_ARROW)) return Pointer::Arrow;
    if (shown == LoadCursorW(nullptr, IDC_APPSTARTING)) return Pointer::Busy;
    if (shown == LoadCursorW(nullptr, IDC_IBEAM)) return Pointer::IBeam;
    return Pointer::Other;
  }

  Snapshot snapshot(tk::Control& control) override {
    const Printed printed(handle(control));
    // Width, height, scale and pixels, filled row by row from the top.
    Snapshot shot{printed.area.right, printed.area.bottom, windowOf(control.form()).scale(), {}};
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(printed.at(x, y));
    }
    return shot;
  }
  Snapshot onScreen(tk::Control& control) override {
    HWND window = handle(control);
    // Pumps first so pending paints are on screen before the copy.
    pump();
    RECT area;
    GetClientRect(window, &area);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, area.right, area.bottom, screen, 0, 0, SRCCOPY);
    Snapshot shot{area.right, area.bottom, windowOf(control.form()).scale(), {}};
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(GetPixel(memory, x, y));
    }
    // The old bitmap goes back into the memory DC before the bitmap is deleted, because a bitmap
    // still selected into a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return shot;
  }
  void repaintParts(tk::Control& container, const std::vector<tk::Rect>& parts) override {
    HWND window = handle(container);
    pump();
    for (const tk::Rect& part : parts) {
      // Design units to physical ones: left 10 and width 20 at scale 1.5 give 15 to 45.
      const RECT r{px(container, part.left), px(container, part.top),
                   px(container, part.left + part.width), px(container, part.top + part.height)};
      // `FALSE` leaves the background unerased; `UpdateWindow` then paints just these parts at
      // once.
      InvalidateRect(window, &r, FALSE);
    }
    UpdateWindow(window);
    pump();
  }
  Picture picture(const std::string& name) override {
    Gdiplus::Bitmap* bitmap = tk::win32::picture(name);
    if (!bitmap) return {};
    return {int(bitmap->GetWidth()), int(bitmap->GetHeight()),
            [bitmap](int x, int y) -> std::optional<tk::Colour> {
              Gdiplus::Color source;
              bitmap->GetPixel(x, y, &source);
              // A pixel that is not fully opaque counts as no colour.
              if (source.GetA() < 255) return std::nullopt;
              // `RGB` puts red in the low byte, the order the colour dialog code below unpacks.
              return RGB(source.GetR(), source.GetG(), source.GetB());
            }};
  }
  tk::Colour systemColour(tk::Colour named) override {
    return GetSysColor(int(tk::systemColourIndex(named)));
  }

  // The system keeps what is to be repainted as the window's update region until the window
  // paints: read before running any message.
  void watchRepaints(tk::Form& form) override {
    // Pumps first so repaints already pending are done; after this the test must read the region
    // before anything else pumps.
    pump();
    watched_ = windowOf(form).client();
    watchedScale_ = windowOf(form).scale();
  }
  bool repaintedNothing() override {
    RECT invalid{};
    // `GetUpdateRect` gives zero when the update region is empty; `FALSE` asks it not to erase.
    return !GetUpdateRect(watched_, &invalid, FALSE);
  }
  tk::Rect repaintedBounds() override {
    RECT r{};
    GetUpdateRect(watched_, &r, FALSE);
    const auto design = [this](LONG length) { return int(std::lround(length / watchedScale_)); };
    return {design(r.left), design(r.top), design(r.right - r.left), design(r.bottom - r.top)};
  }
  bool repaintedAt(double x, double y) override {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(watched_, region, FALSE);
    // Design point to physical: x 10.4 at scale 1.5 gives 15.6, rounded to 16.
    const bool inside = PtInRegion(region, int(std::lround(x * watchedScale_)),
                                   int(std::lround(y * watchedScale_)));
    DeleteObject(region);
    return inside;
  }

  tk::AccessibleRole accessibleRole(tk::Control& control) override {
    return toolkitRole(Accessible(handle(control)).role());
  }
  std::string accessibleName(tk::Control& control) override {
    return Accessible(handle(control)).name();
  }
  std::string accessibleDescription(tk::Control& control) override {
    return Accessible(handle(control)).description();
  }
  std::map<std::string, tk::AccessibleRole> paintedElements(tk::Control& container) override {
    const Accessible area(handle(container));
    std::map<std::string, tk::AccessibleRole> painted;
    // Children are ids 1 to `childCount()`; a name seen twice keeps its last role.
    for (long id = 1; id <= area.childCount(); ++id) {
      if (area.isSimpleElement(id)) painted[area.name(id)] = toolkitRole(area.role(id));
    }
    return painted;
  }
  bool runUntil(const std::function<bool()>& done, int timeoutMs) override {
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
    while (!done()) {
      // `done` is checked before the deadline, so a condition that holds at the deadline still
      // counts as met.
      if (GetTickCount64() > deadline) return false;
      // Waits up to 20 ms for any message, then handles what came.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      pump();
    }
    return true;
  }
  void sleepAndResume(tk::Interval span) override {
    // The clock jumps first, and then the thread's `StopwatchEventLoop` window gets a resume
    // broadcast.
    clock_.jump(span);
    SendMessageW(threadWindowOfClass(L"StopwatchEventLoop"), WM_POWERBROADCAST,
                 PBT_APMRESUMEAUTOMATIC, 0);
  }
  // A message box that a timer of this thread closes from inside the box's own loop.
  void showModalDialogFor(int ms) override {
    // The timer kills itself first so it acts once, then presses OK on the thread's dialog-class
    // window.
    const UINT_PTR timer = SetTimer(nullptr, 0, UINT(ms), [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      if (HWND box = threadWindowOfClass(L"#32770")) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    // Blocks in the box's own modal loop until the timer closes it.
    platform_.messages.show("A modal dialog");
    KillTimer(nullptr, timer);
  }
  // The full dialog's red, green and blue fields, as the colour dialog's template numbers them.
  void answerColourDialog(std::optional<tk::Colour> colour) override {
    colourAnswer_ = colour;
    // Polls every 100 ms until a dialog exists; it then kills itself, so it gives one answer per
    // call.
    SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
      const HWND dialog = threadWindowOfClass(L"#32770");
      if (dialog == nullptr) return;
      KillTimer(nullptr, id);
      dialogTitle_ = tk::win32::fromWide(textOf(dialog));
      constexpr int redField = 706, greenField = 707, blueField = 708;
      if (colourAnswer_) {
        // Red is the low byte, then green, then blue: 0x204080 gives red 128, green 64, blue 32.
        SetDlgItemInt(dialog, redField, *colourAnswer_ & 0xFF, FALSE);
        SetDlgItemInt(dialog, greenField, (*colourAnswer_ >> 8) & 0xFF, FALSE);
        SetDlgItemInt(dialog, blueField, (*colourAnswer_ >> 16) & 0xFF, FALSE);
      }
      // No colour cancels the dialog.
      PostMessageW(dialog, WM_COMMAND, colourAnswer_ ? IDOK : IDCANCEL, 0);
    });
  }
  std::string answeredDialogTitle() override { return dialogTitle_; }
  void act(tk::Control& control) override {
    Accessible(handle(control)).doDefaultAction();
    // Three rounds of pumping with 5 ms sleeps, so the action's effects are handled.
    for (int i = 0; i < 3; ++i) {
      pump();
      Sleep(5);
    }
  }

 private:
  // Dereferences the window system's answer, so the form must already have a window.
  tk::win32::FormWindow& windowOf(const tk::Form& form) { return *windows_.windowOf(form); }
  // A control's own window; a form's is its client area.
  HWND handle(const tk::Control& control) {
    // A form is a control of kind `Form`; its window is the client area, not the frame.
    if (control.kind() == tk::Kind::Form) {
      return windowOf(static_cast<const tk::Form&>(control)).client();
    }
    return windowOf(control.form()).handleOf(control);
  }
  static std::vector<INPUT> keyInputs(Key key, Modifier modifier) {
    // Any other modifier gives 0, and then no modifier input is sent.
    const WORD held = modifier == Modifier::Shift     ? VK_SHIFT
                      : modifier == Modifier::Control ? VK_CONTROL
                      : modifier == Modifier::Alt     ? VK_MENU
                                                      : 0;
    std::vector<INPUT> inputs;
    // The modifier is held around the key: Ctrl+A sends Ctrl down, A down, A up, Ctrl up.
    if (held) inputs.push_back(keyInput(held, false));
    INPUT down = keyInput(virtualKey(key), false);
    // The keypad's Enter is the main one marked as an extended key.
    if (key == Key::KeypadEnter) down.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    // The key-up copies the key-down, so the extended flag also marks the release.
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    inputs.push_back(down);
    inputs.push_back(up);
    if (held) inputs.push_back(keyInput(held, true));
    return inputs;
  }
  // A text box, or a combo box's edit field.
  HWND fieldOf(const tk::Control& control) {
    if (control.kind() != tk::Kind::ComboBox) return handle(control);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // `hwndItem` is the combo box's edit field.
    GetComboBoxInfo(handle(control), &info);
    return info.hwndItem;
  }
  LRESULT send(const tk::Control& control, UINT message) {
    return SendMessageW(handle(control), message, 0, 0);
  }
  // Design pixels at the control's window's DPI.
  int px(const tk::Control& control, double designPixels) {
    // Rounds half up for positive lengths: 5 at scale 1.5 gives int(7.5 + 0.5) = 8.
    return int(designPixels * windowOf(control.form()).scale() + 0.5);
  }

  tk::testing::DrivenClock clock_;  // real time, until a case makes it jump
  // Declared after `clock_`, since members are built in declaration order and the loop is built
  // from the clock.
  tk::win32::Win32EventLoop loop_{clock_};
  tk::win32::Win32WindowSystem windows_;
  tk::win32::Win32MessageBox messages_{"Demo App"};
  tk::win32::Win32ColourDialog colours_;
  tk::testing::FakeFiles files_;
  tk::testing::RecordedProcesses processes_;
  tk::testing::ScriptedRegistry registry_;
  // Declared last because it is built from every member above.
  tk::Platform platform_{loop_,  windows_,   messages_, colours_,
                         files_, processes_, registry_, tk::AppInfo{"Demo App", 1, 2, 0}};
  // Set by `watchRepaints`; the repaint readers use this window and its scale.
  HWND watched_ = nullptr;
  double watchedScale_ = 1;
  // What the menu timer saw: one test runs at a time on this thread.
  static inline HWND menuForm_ = nullptr;
  static inline int menuSeen_ = -1;
  static inline bool menuEnded_ = false;
  // Set before the colour dialog opens and read by its timer, which cannot capture.
  static inline std::optional<tk::Colour> colourAnswer_;
  static inline std::string dialogTitle_;
};

}  // namespace

// Each call gives a new driver with its own platform.
std::unique_ptr<BackendDriver> makeDriver() { return std::make_unique<Win32Driver>(); }

}  // namespace conformance
