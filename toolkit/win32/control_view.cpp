#include <algorithm>
#include <unordered_map>
#include <utility>

#include "toolkit/painting.h"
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

// The design lets a few windowed controls overlap a sibling by a single design pixel (the top
// slot buttons over Load, the slider over the Load/Save frame). A native window fills its whole
// rectangle, so the smaller one would cut the other's edge or border: it gives way by that much.
Rect clearOfWindowedSiblings(const Control& control) {
  constexpr Twips sliver = twipsPerPixel;
  Rect shown = control.bounds();
  const auto area = [](const Rect& r) { return double(r.width) * double(r.height); };
  for (const Control* sibling : control.parent()->children()) {
    if (sibling == &control || !sibling->windowed()) continue;
    const Rect other = sibling->bounds();
    if (area(other) < area(shown)) continue;
    const Twips left = std::max(shown.left, other.left);
    const Twips top = std::max(shown.top, other.top);
    const Twips overlapWidth = std::min(shown.left + shown.width, other.left + other.width) - left;
    const Twips overlapHeight = std::min(shown.top + shown.height, other.top + other.height) - top;
    if (overlapWidth <= 0 || overlapHeight <= 0) continue;
    if (overlapHeight <= sliver && overlapHeight < overlapWidth) {
      if (top == shown.top) shown.top += overlapHeight;
      shown.height -= overlapHeight;
    } else if (overlapWidth <= sliver) {
      if (left == shown.left) shown.left += overlapWidth;
      shown.width -= overlapWidth;
    }
  }
  return shown;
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
      place(shownBounds(pixelRect(clearOfWindowedSiblings(control_), window_.scale())));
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
      // dial's change every second.
      if (!control_.focusStop()) tellReaders();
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
template <typename View>
std::unique_ptr<ControlView> viewOf(Control& control, FormWindow& window, HWND parent) {
  return std::make_unique<View>(static_cast<typename View::ModelType&>(control), window, parent);
}
}  // namespace

std::unique_ptr<ControlView> makeView(Control& control, FormWindow& window, HWND parent) {
  if (control.focusStop()) return std::make_unique<FocusStopView>(control, window, parent);
  switch (control.kind()) {
    case Kind::CommandButton:
      return viewOf<CommandButtonView>(control, window, parent);
    case Kind::CheckBox:
      return viewOf<CheckBoxView>(control, window, parent);
    case Kind::OptionButton:
      return viewOf<OptionButtonView>(control, window, parent);
    case Kind::TextBox:
      return viewOf<TextBoxView>(control, window, parent);
    case Kind::ComboBox:
      return viewOf<ComboBoxView>(control, window, parent);
    case Kind::ListBox:
      return viewOf<ListBoxView>(control, window, parent);
    case Kind::ProgressBar:
      return viewOf<ProgressBarView>(control, window, parent);
    case Kind::Slider:
      return viewOf<SliderView>(control, window, parent);
    case Kind::PictureBox:
      return viewOf<PictureBoxView>(control, window, parent);
    case Kind::Table:
      return viewOf<TableView>(control, window, parent);
    default:
      return nullptr;
  }
}

FrameView::FrameView(Frame& frame, FormWindow& window, HWND handle)
    : ControlView(frame, window, handle) {}

void FrameView::applyOwn(Property property) {
  if (property == Property::BackColour || property == Property::Caption) {
    InvalidateRect(handle(), nullptr, FALSE);
  }
}

}  // namespace tk::win32
