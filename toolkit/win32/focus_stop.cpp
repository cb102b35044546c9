/*
 * Gives a painted control a place in the keyboard's tab order. It does this with a zero-size
 * window, placed at the control's top left, whose class is registered once with the default window
 * procedure. When that window gains or loses focus, the container repaints the control, so its
 * focus mark appears or goes.
 */
#include "toolkit/win32/container_windows.h"
#include "toolkit/win32/control_views.h"
#include "toolkit/win32/form_window.h"

namespace tk::win32 {

namespace {

constexpr wchar_t focusStopClassName[] = L"StopwatchToolkitFocusStop";

HWND createFocusStopWindow(FormWindow& window, HWND parent) {
  // A static initializer runs once, so only the first view registers the class.
  static const bool registered = (registerClass(focusStopClassName, &DefWindowProcW), true);
  (void)registered;
  return createControlWindow(focusStopClassName, WS_TABSTOP, 0, parent, window);
}

}  // namespace

FocusStopView::FocusStopView(Control& control, FormWindow& window, HWND parent)
    : ControlView(control, window, createFocusStopWindow(window, parent)) {}

// No size: a window over the control would hide the container's painting of it.
PixelRect FocusStopView::shownBounds() {
  const PixelRect designed = pixelRect(control().bounds(), window().scale());
  return {designed.left, designed.top, 0, 0};
}

void FocusStopView::answered(UINT message, WPARAM) {
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) repaintControl();
}

void FocusStopView::repaintControl() {
  if (ContainerWindow* container = window().containerOf(*control().parent())) {
    container->showChange(control());
  }
}

}  // namespace tk::win32
