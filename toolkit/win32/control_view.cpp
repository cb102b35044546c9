#include <algorithm>
#include <unordered_map>
#include <utility>

#include "toolkit/accessible_text.h"
#include "toolkit/control_placement.h"
#include "toolkit/painting.h"
#include "toolkit/view_building.h"
#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/comctl.h"
#include "toolkit/win32/container_windows.h"
#include "toolkit/win32/control_views.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/graphical_painter.h"
#include "toolkit/win32/table_views.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

namespace {
// The view of each subclassed control window. Kept here rather than as a window property, which
// under Wine costs a trip to its server on every message the control gets.
std::unordered_map<HWND, ControlView*>& viewOfWindow() {
  static std::unordered_map<HWND, ControlView*> views;
  return views;
}

}  // namespace

ControlView::ControlView(Control& control, FormWindow& window, HWND handle)
    : control_(control), window_(window), handle_(handle) {
  // A frame's window answers for itself, its painted children included.
  if (control.kind() == Kind::Frame) return;
  viewOfWindow()[handle_] = this;
  systemProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&controlProc)));
}

ControlView::~ControlView() {
  if (systemProc_ == nullptr) return;
  const auto found = viewOfWindow().find(handle_);
  if (found != viewOfWindow().end() && found->second == this) viewOfWindow().erase(found);
  if (IsWindow(handle_)) {
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
  }
}

// Every message to a control's window comes here first: readers get the control's accessible
// name and description, where the system's object would read only the window's text (a slot
// button shows no caption at all), and the tooltips see the mouse.
LRESULT CALLBACK ControlView::controlProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = viewOfWindow().find(handle);
  if (found == viewOfWindow().end()) return DefWindowProcW(handle, message, wParam, lParam);
  ControlView* view = found->second;
  if (message == WM_GETOBJECT) {
    if (static_cast<long>(lParam) == OBJID_CLIENT) noteReaderAsked();
    if (LRESULT answer = answerGetObject(
            wParam, lParam, [&] { return view->window().accessibleObjectOf(handle); })) {
      return answer;
    }
  }
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    view->window().relayToToolTips(handle, message, wParam, lParam);
  }
  const LRESULT result = CallWindowProcW(view->systemProc_, handle, message, wParam, lParam);
  view->answered(message, wParam);
  return result;
}

void ControlView::apply(Property property) {
  const bool wasApplying = std::exchange(applying_, true);
  switch (property) {
    case Property::Bounds:
      place(shownBounds());
      break;
    case Property::Visible:
      // Each call is a trip to the window system: made only for a change.
      if (bool(GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != control_.visible()) {
        ShowWindow(handle_, control_.visible() ? SW_SHOWNA : SW_HIDE);
      }
      break;
    case Property::Enabled:
      if (bool(IsWindowEnabled(handle_)) != control_.enabled()) {
        EnableWindow(handle_, control_.enabled());
      }
      break;
    case Property::Accessibility:
      window_.showToolTip(handle_, control_.toolTip());
      // A focus stop's words are read when a reader meets it, never spoken by themselves: the
      // dial's change every second. A slider with named places announces the place instead.
      if (toldAsItHappens(control_, ReaderNews::Name)) tellReaders();
      break;
    default:
      break;
  }
  applyOwn(property);
  applying_ = wasApplying;
}

// Moves the window only when its place changed. The first placement also brings it in front of
// the controls made before it, as the design stacks them.
void ControlView::place(const PixelRect& bounds) {
  const RECT wanted{int(bounds.left), int(bounds.top), int(bounds.left + bounds.width),
                    int(bounds.top + bounds.height)};
  if (placedAt_ && EqualRect(&*placedAt_, &wanted)) return;
  const bool first = !placedAt_;
  placedAt_ = wanted;
  SetWindowPos(handle_, first ? HWND_TOP : nullptr, wanted.left, wanted.top,
               wanted.right - wanted.left, wanted.bottom - wanted.top,
               SWP_NOACTIVATE | (first ? 0 : SWP_NOZORDER));
}

// Readers hear a new name or description of the window; the first ones, which come with the
// window, are news to nobody.
void ControlView::tellReaders() {
  const OwnFacts now = ownFactsOf(control_, handle_);
  const bool first = !told_;
  told_ = true;
  if (toldName_.tell(fromWide(now.name)) && !first) notifyNameChange(handle_, CHILDID_SELF);
  if (toldDescription_.tell(fromWide(now.description)) && !first) {
    notifyDescriptionChange(handle_, CHILDID_SELF);
  }
}

void ControlView::applyAll() {
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(window_.font()), FALSE);
  for (Property property : viewProperties) apply(property);
}

void ControlView::notified(UINT message, WPARAM wParam, LPARAM lParam) {
  if (applying_ || window_.detached()) return;
  userAction(message, wParam, lParam);
}

std::wstring windowText(HWND handle) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle, text.data(), int(text.size()))));
  return text;
}

int textWidthOf(HWND handle, UINT format) {
  const std::wstring caption = windowText(handle);
  HDC dc = measuringContext(reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0)));
  RECT text{};
  DrawTextW(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE | format);
  return int(text.right - text.left);
}

PixelRect ControlView::shownBounds() {
  const double scale = window_.scale();
  return placementOf(control_, scale, neededWidth(), innerWidthOf(*control_.parent(), scale));
}

int innerWidthOf(const Container& container, double scale) {
  const int width = toPixels(container.bounds().width, scale);
  return container.kind() == Kind::Frame ? width - GetSystemMetrics(SM_CXEDGE) : width;
}

HWND createControlWindow(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, HWND parent,
                         FormWindow& window) {
  HWND handle = CreateWindowExW(extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0,
                                0, 0, 0, parent, reinterpret_cast<HMENU>(window.nextControlId()),
                                GetModuleHandleW(nullptr), nullptr);
  return handle;
}

namespace {
// The view class of each kind of control.
struct ViewKinds {
  using Base = ControlView;
  using FocusStop = FocusStopView;
  using CommandButton = CommandButtonView;
  using CheckBox = CheckBoxView;
  using OptionButton = OptionButtonView;
  using TextBox = TextBoxView;
  using ComboBox = ComboBoxView;
  using ListBox = ListBoxView;
  using ProgressBar = ProgressBarView;
  using Slider = SliderView;
  using PictureBox = PictureBoxView;
  using Table = TableView;
};
}  // namespace

std::unique_ptr<ControlView> makeView(Control& control, FormWindow& window, HWND parent) {
  return makeViewOfKind<ViewKinds>(control, window, parent);
}

FrameView::FrameView(Frame& frame, FormWindow& window, HWND handle)
    : ControlView(frame, window, handle) {}

void FrameView::applyOwn(Property property) {
  if (property == Property::BackColour || property == Property::Caption) {
    InvalidateRect(handle(), nullptr, FALSE);
  }
}

}  // namespace tk::win32
