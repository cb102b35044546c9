#pragma once
// Input as a person gives it, through the system's input queue, and what the windows show, for
// the tests that drive real windows under Wine.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace system_input {

// The first window of this thread whose class is `className` ("#32770" for dialogs).
inline HWND threadWindowOfClass(const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    HWND found;
  } search{className, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) != s->className) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs every message waiting, as the program's loop does (the window system takes its keys
// from the messages retrieved here). Says whether one of them was the input marked `marker`.
inline bool pump(ULONG_PTR marker = 0) {
  bool marked = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    marked = marked || (marker != 0 && static_cast<ULONG_PTR>(GetMessageExtraInfo()) == marker);
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return marked;
}

// Input goes through the system's input queue, as a person's does. It reaches this thread when
// the system gets to it, which on a busy machine can be long after SendInput returns: the last
// input carries a mark, and the messages are run until it has come and gone.
inline void sendInputs(std::vector<INPUT> inputs) {
  static ULONG_PTR lastMarker = 0;
  const ULONG_PTR marker = ++lastMarker;
  INPUT& last = inputs.back();
  (last.type == INPUT_MOUSE ? last.mi.dwExtraInfo : last.ki.dwExtraInfo) = marker;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // Input goes to the foreground window: once that is not this thread's (a key closed the last
  // window here), the rest of it goes elsewhere.
  const auto foregroundIsOurs = [] {
    return GetWindowThreadProcessId(GetForegroundWindow(), nullptr) == GetCurrentThreadId();
  };
  const ULONGLONG deadline = GetTickCount64() + 10000;
  bool arrived = false;
  while (!arrived && foregroundIsOurs() && GetTickCount64() < deadline) {
    arrived = pump(marker);
    if (!arrived) Sleep(5);
  }
  EXPECT_TRUE(arrived || !foregroundIsOurs()) << "input did not arrive within 10 s";
  for (int i = 0; i < 3; ++i) {  // what the input set off: posted notifications, repaints
    pump();
    Sleep(5);
  }
}

inline INPUT keyInput(WORD key, bool up, bool unicode = false) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  if (unicode) {
    input.ki.wScan = key;
    input.ki.dwFlags = KEYEVENTF_UNICODE;
  } else {
    input.ki.wVk = key;
  }
  if (up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  return input;
}

inline void pressKey(WORD key, WORD modifier = 0) {
  std::vector<INPUT> inputs;
  if (modifier) inputs.push_back(keyInput(modifier, false));
  inputs.push_back(keyInput(key, false));
  inputs.push_back(keyInput(key, true));
  if (modifier) inputs.push_back(keyInput(modifier, true));
  sendInputs(inputs);
}

// Each character as one key press carrying it, as an input method delivers it.
inline void typeCharacters(const std::wstring& characters) {
  for (wchar_t c : characters) sendInputs({keyInput(c, false, true), keyInput(c, true, true)});
}

inline void clickAt(HWND window, POINT point) {
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  INPUT down{};
  down.type = INPUT_MOUSE;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  INPUT up = down;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  sendInputs({down, up});
}

// The pointer moved onto `point` of `window` from the pixel to its left, as a hand moves it: a
// move of no distance brings no message.
inline void moveOnto(HWND window, POINT point) {
  ClientToScreen(window, &point);
  SetCursorPos(point.x - 1, point.y);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dwFlags = MOUSEEVENTF_MOVE;
  move.mi.dx = 1;
  sendInputs({move});
}

inline std::wstring textOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

inline RECT boundsInParent(HWND window) {
  RECT bounds;
  GetWindowRect(window, &bounds);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// A window's client area as the window paints it (WM_PRINTCLIENT), to read its pixels.
class Printed {
 public:
  explicit Printed(HWND window) : window_(window) {
    GetClientRect(window, &area);
    screen_ = GetDC(window);
    memory_ = CreateCompatibleDC(screen_);
    bitmap_ = CreateCompatibleBitmap(screen_, area.right, area.bottom);
    old_ = SelectObject(memory_, bitmap_);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory_), PRF_CLIENT);
  }
  ~Printed() {
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    ReleaseDC(window_, screen_);
  }
  Printed(const Printed&) = delete;
  Printed& operator=(const Printed&) = delete;
  COLORREF at(int x, int y) const { return GetPixel(memory_, x, y); }
  RECT area;

 private:
  HWND window_;
  HDC screen_;
  HDC memory_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

}  // namespace system_input
