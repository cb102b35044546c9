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
#include "toolkit/testing/test_platform.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/wide_strings.h"
#include "toolkit/win32/win32_window_system.h"

namespace conformance {
namespace {

using namespace system_input;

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
    case Key::OpenList:
      return VK_F4;
  }
  return 0;
}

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

VARIANT childId(long id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// A window's accessible object, asked for as a reader asks.
class Accessible {
 public:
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
    if (!object_ || object_->get_accRole(childId(child), &answer) != S_OK || answer.vt != VT_I4) {
      return -1;
    }
    return answer.lVal;
  }
  long childCount() const {
    long count = 0;
    if (object_) object_->get_accChildCount(&count);
    return count;
  }
  // A child the object answers for itself, with no object of its own.
  bool isSimpleElement(long child) const {
    IDispatch* object = nullptr;
    const HRESULT result = object_->get_accChild(childId(child), &object);
    if (object) object->Release();
    return result == S_FALSE;
  }
  void doDefaultAction() const {
    if (object_) object_->accDoDefaultAction(childId(CHILDID_SELF));
  }

 private:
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
  Win32Driver() { loop_.setCatchUpListener(&windows_); }

  tk::Platform& platform() override { return platform_; }

  void showActive(tk::Form& form) override {
    form.show();
    // A new window becomes the foreground one when the system gets to it, which on a busy
    // machine is not at once.
    HWND shown = windowOf(form).handle();
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetForegroundWindow() != shown && GetTickCount64() < deadline) {
      pump();
      Sleep(5);
    }
    EXPECT_EQ(GetForegroundWindow(), shown) << form.name();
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
    SendMessageW(handle(list), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    clickAt(handle(list), {item.left + 5, (item.top + item.bottom) / 2});
  }
  void focus(tk::Control& control) override {
    SetFocus(handle(control));
    pump();
  }
  void press(Key key, Modifier modifier) override {
    const WORD held = modifier == Modifier::Shift     ? VK_SHIFT
                      : modifier == Modifier::Control ? VK_CONTROL
                                                      : 0;
    std::vector<INPUT> inputs;
    if (held) inputs.push_back(keyInput(held, false));
    INPUT down = keyInput(virtualKey(key), false);
    // The keypad's Enter is the main one marked as an extended key.
    if (key == Key::KeypadEnter) down.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    inputs.push_back(down);
    inputs.push_back(up);
    if (held) inputs.push_back(keyInput(held, true));
    sendInputs(inputs);
  }
  void type(const std::string& characters) override {
    typeCharacters(tk::win32::toWide(characters));
  }
  void selectAll() override { SendMessageW(GetFocus(), EM_SETSEL, 0, -1); }
  void paste(const std::string& text) override {
    const std::wstring pasted = tk::win32::toWide(text);
    if (!OpenClipboard(GetFocus())) return;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SendMessageW(GetFocus(), WM_PASTE, 0, 0);
    pump();
  }
  void close(tk::Form& form) override {
    SendMessageW(windowOf(form).handle(), WM_CLOSE, 0, 0);
    pump();
  }

  tk::Control* focused(tk::Form& form) override {
    HWND focus = GetFocus();
    tk::Control* found = nullptr;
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
    return int(send(control, control.kind() == tk::Kind::ListBox ? LB_GETCURSEL : CB_GETCURSEL));
  }
  int itemCount(tk::Control& control) override {
    if (control.kind() == tk::Kind::Table) return int(send(control, LVM_GETITEMCOUNT));
    return int(send(control, control.kind() == tk::Kind::ListBox ? LB_GETCOUNT : CB_GETCOUNT));
  }
  std::vector<std::string> tableColumns(tk::Control& control) override {
    std::vector<std::string> titles;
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
    for (std::size_t c = 0; c < tableColumns(control).size(); ++c) {
      wchar_t text[256] = {};
      LVITEMW item{};
      item.iSubItem = int(c);
      item.pszText = text;
      item.cchTextMax = 256;
      SendMessageW(handle(control), LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
      cells.push_back(tk::win32::fromWide(text));
    }
    return cells;
  }
  bool rowInView(tk::Control& control, int row) override {
    settle();
    const int top = int(send(control, LVM_GETTOPINDEX));
    const int perPage = int(send(control, LVM_GETCOUNTPERPAGE));
    return row >= top && row < top + perPage;
  }
  int check(tk::Control& control) override { return int(send(control, BM_GETCHECK)); }
  int value(tk::Control& control) override {
    return int(send(control, control.kind() == tk::Kind::Slider ? TBM_GETPOS : PBM_GETPOS));
  }
  bool enabled(tk::Control& control) override { return IsWindowEnabled(handle(control)); }
  bool shown(tk::Control& control) override { return IsWindowVisible(handle(control)); }
  tk::Rect bounds(tk::Control& control) override {
    const RECT r = boundsInParent(handle(control));
    const double scale = windowOf(control.form()).scale();
    const auto design = [scale](LONG length) { return int(std::lround(length / scale)); };
    return {design(r.left), design(r.top), design(r.right - r.left), design(r.bottom - r.top)};
  }
  int maxLength(tk::Control& control) override { return int(send(control, EM_GETLIMITTEXT)); }
  bool listOpen(tk::Control& control) override { return send(control, CB_GETDROPPEDSTATE) != 0; }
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
    HMENU bar = GetMenu(shown);
    return {tk::win32::fromWide(textOf(shown)),
            design(client.right),
            design(client.bottom),
            design(origin.x),
            design(origin.y),
            (style & WS_THICKFRAME) != 0,
            (style & WS_MINIMIZEBOX) != 0,
            (style & WS_MAXIMIZEBOX) != 0,
            (GetWindowLongW(shown, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0,
            bar ? GetMenuItemCount(bar) : 0,
            Accessible(shown).role() == ROLE_SYSTEM_DIALOG};
  }
  std::size_t windowCount() override { return windows_.windowCount(); }
  std::function<bool()> windowExists(tk::Form& form) override {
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
    GetMenuStringW(GetSubMenu(bar, 0), 0, text, 64, MF_BYPOSITION);
    const std::wstring item = text;
    const std::size_t tab = item.find(L'\t');
    return tab == std::wstring::npos ? std::string() : tk::win32::fromWide(item.substr(tab + 1));
  }
  Pointer pointerOver(tk::Control& control) override {
    HWND window = handle(control);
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
    Snapshot shot{printed.area.right, printed.area.bottom, windowOf(control.form()).scale(), {}};
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(printed.at(x, y));
    }
    return shot;
  }
  Picture picture(const std::string& name) override {
    Gdiplus::Bitmap* bitmap = tk::win32::picture(name);
    if (!bitmap) return {};
    return {int(bitmap->GetWidth()), int(bitmap->GetHeight()),
            [bitmap](int x, int y) -> std::optional<tk::Colour> {
              Gdiplus::Color source;
              bitmap->GetPixel(x, y, &source);
              if (source.GetA() < 255) return std::nullopt;
              return RGB(source.GetR(), source.GetG(), source.GetB());
            }};
  }
  tk::Colour systemColour(tk::Colour named) override {
    return GetSysColor(int(tk::systemColourIndex(named)));
  }

  // The system keeps what is to be repainted as the window's update region until the window
  // paints: read before running any message.
  void watchRepaints(tk::Form& form) override {
    pump();
    watched_ = windowOf(form).client();
    watchedScale_ = windowOf(form).scale();
  }
  bool repaintedNothing() override {
    RECT invalid{};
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
    for (long id = 1; id <= area.childCount(); ++id) {
      if (area.isSimpleElement(id)) painted[area.name(id)] = toolkitRole(area.role(id));
    }
    return painted;
  }
  void act(tk::Control& control) override {
    Accessible(handle(control)).doDefaultAction();
    for (int i = 0; i < 3; ++i) {
      pump();
      Sleep(5);
    }
  }

 private:
  tk::win32::FormWindow& windowOf(const tk::Form& form) { return *windows_.windowOf(form); }
  // A control's own window; a form's is its client area.
  HWND handle(const tk::Control& control) {
    if (control.kind() == tk::Kind::Form) {
      return windowOf(static_cast<const tk::Form&>(control)).client();
    }
    return windowOf(control.form()).handleOf(control);
  }
  LRESULT send(const tk::Control& control, UINT message) {
    return SendMessageW(handle(control), message, 0, 0);
  }
  // Design pixels at the control's window's DPI.
  int px(const tk::Control& control, double designPixels) {
    return int(designPixels * windowOf(control.form()).scale() + 0.5);
  }

  tk::VirtualEventLoop loop_;
  tk::win32::Win32WindowSystem windows_;
  tk::testing::RecordedMessages messages_;
  tk::testing::ScriptedColourDialog colours_;
  tk::testing::FakeFiles files_;
  tk::testing::RecordedProcesses processes_;
  tk::testing::ScriptedRegistry registry_;
  tk::Platform platform_{loop_,  windows_,   messages_, colours_,
                         files_, processes_, registry_, tk::AppInfo{"Demo App", 1, 2, 0}};
  HWND watched_ = nullptr;
  double watchedScale_ = 1;
};

}  // namespace

std::unique_ptr<BackendDriver> makeDriver() { return std::make_unique<Win32Driver>(); }

}  // namespace conformance
