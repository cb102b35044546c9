// A screen reader's view of a window in another process, for the real-window test: it finds the
// top-level window titled as its argument says and prints, in UTF-8, one line per accessible
// object of each window inside it, and one per simple element (what a container paints):
// role, name, value and description, tab-separated. With --alert <seconds> it instead prints
// "listening", waits up to that long for an alert from that window's process, prints the
// alerting object's name and ends; it ends with 1 when none came. Given a last argument, it
// prints every alert's name and waits for one whose name starts with that. With --focus it
// prints the line of the window that has the keyboard focus in that window's thread. With
// --events <seconds> it prints "listening", then for that long one line per focus, state-,
// value-change and alert event from that window's process, as a reader meets it when it comes:
// the event, then the role, name, value and check ("checked" or "not checked", for what can be
// checked) of the object or element it is raised for.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After the Windows header.
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "toolkit/win32/wide_strings.h"

namespace {

using tk::win32::fromWide;

VARIANT childId(long id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

std::wstring text(IAccessible* object,
                  HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), long id) {
  BSTR value = nullptr;
  const HRESULT result = (object->*get)(childId(id), &value);
  std::wstring read = SUCCEEDED(result) && value ? value : L"";
  SysFreeString(value);
  return read;
}

std::wstring roleText(IAccessible* object, long id) {
  VARIANT role{};
  if (object->get_accRole(childId(id), &role) != S_OK || role.vt != VT_I4) return L"?";
  wchar_t name[128] = {};
  GetRoleTextW(static_cast<DWORD>(role.lVal), name, 128);
  return name;
}

void printLine(IAccessible* object, long id) {
  std::printf("%s\t%s\t%s\t%s\n", fromWide(roleText(object, id)).c_str(),
              fromWide(text(object, &IAccessible::get_accName, id)).c_str(),
              fromWide(text(object, &IAccessible::get_accValue, id)).c_str(),
              fromWide(text(object, &IAccessible::get_accDescription, id)).c_str());
}

// The window's client object and its simple elements (children with no object of their own).
BOOL CALLBACK printWindow(HWND window, LPARAM) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object)))) {
    return TRUE;
  }
  printLine(object, CHILDID_SELF);
  long count = 0;
  object->get_accChildCount(&count);
  for (long id = 1; id <= count; ++id) {
    IDispatch* child = nullptr;
    if (object->get_accChild(childId(id), &child) == S_FALSE) printLine(object, id);
    if (child) child->Release();
  }
  object->Release();
  return TRUE;
}

bool alertRead = false;
std::wstring awaitedStart;  // of the alert's name that ends the listening; any, when empty

void CALLBACK alerted(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG child, DWORD, DWORD) {
  IAccessible* object = nullptr;
  VARIANT element;
  if (AccessibleObjectFromEvent(window, objectId, child, &object, &element) != S_OK) return;
  BSTR name = nullptr;
  if (object->get_accName(element, &name) == S_OK && name) {
    std::printf("%s\n", fromWide(name).c_str());
    std::fflush(stdout);
    alertRead = alertRead || std::wstring_view(name).starts_with(awaitedStart);
  }
  SysFreeString(name);
  object->Release();
}

const char* eventName(DWORD event) {
  switch (event) {
    case EVENT_OBJECT_FOCUS:
      return "focus";
    case EVENT_OBJECT_STATECHANGE:
      return "state";
    case EVENT_OBJECT_VALUECHANGE:
      return "value";
    case EVENT_SYSTEM_ALERT:
      return "alert";
    default:
      return "other";
  }
}

// An event as it came. A reader asking the program about one event waits for its answer, and
// meanwhile the next events come in: they are kept and read in the order they came, as a
// screen reader reads them.
struct Heard {
  DWORD event;
  HWND window;
  LONG objectId;
  LONG child;
};
std::deque<Heard> heardEvents;

void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG child, DWORD,
                    DWORD) {
  if (event == EVENT_OBJECT_FOCUS || event == EVENT_OBJECT_STATECHANGE ||
      event == EVENT_OBJECT_VALUECHANGE || event == EVENT_SYSTEM_ALERT) {
    heardEvents.push_back({event, window, objectId, child});
  }
}

void printHeard(const Heard& heard) {
  IAccessible* object = nullptr;
  VARIANT element;
  if (AccessibleObjectFromEvent(heard.window, heard.objectId, heard.child, &object, &element) !=
      S_OK) {
    return;
  }
  const long id = element.vt == VT_I4 ? element.lVal : CHILDID_SELF;
  VARIANT role{};
  VARIANT state{};
  const bool checkable =
      object->get_accRole(element, &role) == S_OK && role.vt == VT_I4 &&
      (role.lVal == ROLE_SYSTEM_CHECKBUTTON || role.lVal == ROLE_SYSTEM_RADIOBUTTON);
  const char* check = "";
  if (checkable && object->get_accState(element, &state) == S_OK && state.vt == VT_I4) {
    check = (state.lVal & STATE_SYSTEM_CHECKED) ? "checked" : "not checked";
  }
  std::printf("%s\t%s\t%s\t%s\t%s\n", eventName(heard.event),
              fromWide(roleText(object, id)).c_str(),
              fromWide(text(object, &IAccessible::get_accName, id)).c_str(),
              fromWide(text(object, &IAccessible::get_accValue, id)).c_str(), check);
  std::fflush(stdout);
  object->Release();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool alerts = (argc == 4 || argc == 5) && std::wstring_view(argv[1]) == L"--alert";
  const bool focus = argc == 3 && std::wstring_view(argv[1]) == L"--focus";
  const bool events = argc == 4 && std::wstring_view(argv[1]) == L"--events";
  if (argc != 2 && !alerts && !focus && !events) {
    std::fprintf(stderr,
                 "usage: accessibility_reader [--alert <seconds>] <window title> [<awaited>]\n"
                 "       accessibility_reader --focus <window title>\n"
                 "       accessibility_reader --events <seconds> <window title>\n");
    return 2;
  }
  const int titleArgument = alerts || events ? 3 : focus ? 2 : 1;
  if (argc == 5) awaitedStart = argv[4];
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n alone, for the shell to read
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND window = FindWindowW(nullptr, argv[titleArgument]);
  if (window == nullptr) {
    std::fprintf(stderr, "no window titled %s\n", fromWide(argv[titleArgument]).c_str());
    return 1;
  }
  if (focus) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) ||
        thread.hwndFocus == nullptr) {
      std::fprintf(stderr, "nothing has the focus\n");
      return 1;
    }
    printWindow(thread.hwndFocus, 0);
    return 0;
  }
  if (!alerts && !events) {
    EnumChildWindows(window, &printWindow, 0);
    return 0;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  HWINEVENTHOOK hook = events ? SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_OBJECT_VALUECHANGE,
                                                nullptr, &heard, process, 0, WINEVENT_OUTOFCONTEXT)
                              : SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr,
                                                &alerted, process, 0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) return 1;
  std::printf("listening\n");
  std::fflush(stdout);
  const ULONGLONG deadline = GetTickCount64() + 1000ULL * std::wcstoul(argv[2], nullptr, 10);
  while (!alertRead && GetTickCount64() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    while (!heardEvents.empty()) {
      const Heard next = heardEvents.front();
      heardEvents.pop_front();
      printHeard(next);
    }
  }
  UnhookWinEvent(hook);
  return alertRead || events ? 0 : 1;
}
