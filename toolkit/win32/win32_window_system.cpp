/*
 * Keeps the form windows of one thread. The constructor starts COM and the common controls,
 * creates a message-only window and hooks the thread's messages so that the form windows can
 * translate keys before dispatch. Showing a form for the first time moves it to the position
 * remembered under its name. Unloading remembers that position, detaches the window and keeps it
 * until a message posted to the message-only window destroys it, then ends the message loop once
 * no windows are left.
 */
#include "toolkit/win32/win32_window_system.h"

#include "toolkit/form.h"
#include "toolkit/win32/comctl.h"
// After the Windows header.
#include <objbase.h>

#include "toolkit/win32/form_window.h"

namespace tk::win32 {

namespace {

// One window system a thread: the key hook finds it here.
thread_local Win32WindowSystem* threadWindows = nullptr;

// This has the same value as the event loop's wake message; each is handled only by the procedure
// of its own window.
constexpr UINT destroyUnloadedMessage = WM_APP + 1;
constexpr wchar_t messageWindowClass[] = L"StopwatchToolkitWindows";

}  // namespace

Win32WindowSystem::Win32WindowSystem() {
  // Accessible objects are handed to assistive technology through COM.
  comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                      ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &messageWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = messageWindowClass;
  RegisterClassExW(&windowClass);
  // An HWND_MESSAGE parent makes a window that is never shown and only receives messages sent or
  // posted to it.
  messageWindow_ = CreateWindowExW(0, messageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  // Messages that arrive before this find no user data and go to DefWindowProcW.
  SetWindowLongPtrW(messageWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  threadWindows = this;
  // Hooks only this thread, seeing each message as the loop retrieves it.
  hook_ = SetWindowsHookExW(WH_GETMESSAGE, &keyHook, nullptr, GetCurrentThreadId());
}

Win32WindowSystem::~Win32WindowSystem() {
  // Unhooked first, so the hook cannot reach this object while it is being torn down.
  if (hook_) UnhookWindowsHookEx(hook_);
  if (threadWindows == this) threadWindows = nullptr;
  // Form windows are destroyed before the message window that would have destroyed them.
  clear();
  unloaded_.clear();
  DestroyWindow(messageWindow_);
  if (comStarted_) CoUninitialize();
}

void Win32WindowSystem::show(Form& form) {
  // Checked before windowFor creates a window, so the remembered position is restored only when
  // the form opens, not when an open form is shown again.
  const bool opening = windowOf(form) == nullptr;
  FormWindow& window = windowFor(form);
  const auto place = places_.find(form.name());
  if (opening && place != places_.end() && !form.manualPosition) {
    SetWindowPos(window.handle(), nullptr, place->second.x, place->second.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  window.present();
}

void Win32WindowSystem::unload(Form& form) {
  std::unique_ptr<FormWindow> window = take(form);
  if (!window) return;
  // A hidden window's position is not stored; the one stored earlier stays.
  if (RECT outer; IsWindowVisible(window->handle()) && GetWindowRect(window->handle(), &outer)) {
    places_[form.name()] = {outer.left, outer.top};
  }
  window->detach();
  // Destruction waits for the posted message, after the current message has been handled.
  unloaded_.push_back(std::move(window));
  PostMessageW(messageWindow_, destroyUnloadedMessage, 0, 0);
  // Posting WM_QUIT ends the thread's GetMessageW loop.
  if (windowCount() == 0) PostQuitMessage(0);
}

void Win32WindowSystem::askForAttention(Form& form) {
  if (FormWindow* window = windowOf(form)) window->askForAttention();
}

void Win32WindowSystem::destroyUnloaded() { unloaded_.clear(); }

bool Win32WindowSystem::translateKey(MSG& message) {
  bool used = false;
  // Once a window has used the key, the short-circuit stops later windows from being asked.
  forEach([&](FormWindow& window) { used = used || window.translateKey(message); });
  return used;
}

LRESULT CALLBACK Win32WindowSystem::keyHook(int code, WPARAM wParam, LPARAM lParam) {
  // Only messages being removed from the queue are translated, so a message that is only peeked is
  // not translated twice.
  if (code == HC_ACTION && wParam == PM_REMOVE && threadWindows != nullptr) {
    MSG& message = *reinterpret_cast<MSG*>(lParam);
    // A key the windows used is not dispatched again by the loop.
    if (threadWindows->translateKey(message)) message.message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK Win32WindowSystem::messageWindowProc(HWND window, UINT message, WPARAM wParam,
                                                      LPARAM lParam) {
  auto* self = reinterpret_cast<Win32WindowSystem*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == destroyUnloadedMessage) {
    self->destroyUnloaded();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tk::win32
