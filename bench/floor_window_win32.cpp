// The floor of a Win32 program under the same conditions as stopwatch.exe: a plain window of the
// stopwatch's title, client size, menus and kinds of controls (buttons, option buttons and check
// boxes, text boxes, editable drop-down lists, a list box, group boxes, a slider, a progress bar,
// static texts), written the way a small Win32 program is, in the program's common controls and
// manifest. Once a second from a plain SetTimer it does what a tick shows: a dial of a circle and
// two hands drawn with GDI, the seconds in a static text and the progress bar. What Wine itself
// costs to start, hold and update such a window.

#include <windows.h>
// The common controls' header needs the Windows one first.
#include <commctrl.h>

#include <cmath>
#include <string>

namespace {

constexpr wchar_t className[] = L"FloorWindow";
constexpr RECT dial{133, 66, 267, 200};  // the face, 2000 .. 4000 by 1000 .. 3000 twips
HWND secondsText = nullptr;
HWND progress = nullptr;
int seconds = 0;
HFONT font = nullptr;

HWND add(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y, int w,
         int h, DWORD exStyle = 0) {
  HWND control = CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                 parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

HWND addButton(HWND parent, const wchar_t* text, DWORD style, int x, int y, int w, int h) {
  return add(parent, L"BUTTON", text, WS_TABSTOP | style, x, y, w, h);
}

void addControls(HWND window) {
  addButton(window, L"Stop", BS_PUSHBUTTON, 408, 0, 81, 25);
  addButton(window, L"Reset", BS_PUSHBUTTON, 416, 32, 81, 33);
  addButton(window, L"Backwards", BS_RADIOBUTTON, 416, 128, 105, 33);
  addButton(window, L"Forwards", BS_RADIOBUTTON, 416, 176, 105, 25);
  for (HWND list :
       {add(window, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 32, 16, 49, 200),
        add(window, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 96, 16, 41, 200)}) {
    for (int item = 0; item < 60; ++item) {
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(item).c_str()));
    }
    SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
  addButton(window, L"Preset Now", BS_PUSHBUTTON, 320, 24, 65, 41);
  addButton(window, L"Change Colour", BS_PUSHBUTTON, 344, 352, 129, 25);
  HWND slider =
      add(window, TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS, 8, 169, 33, 120);
  SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 4));
  const wchar_t* targets[] = {L"Second Hand", L"Minute Hand", L"Digital Border", L"Stopwatch Face",
                              L"Digital Digits"};
  for (int i = 0; i < 5; ++i) add(window, L"STATIC", targets[i], 0, 48, 176 + 24 * i, 90, 17);
  add(window, L"BUTTON", L"Digital Display!", BS_GROUPBOX, 136, 264, 321, 73);
  add(window, L"STATIC", L"0", 0, 160, 296, 33, 17);
  add(window, L"STATIC", L"minutes", 0, 200, 296, 89, 17);
  secondsText = add(window, L"STATIC", L"0", 0, 312, 296, 33, 25);
  add(window, L"STATIC", L"seconds", 0, 352, 296, 97, 25);
  addButton(window, L"", BS_CHECKBOX, 488, 328, 17, 17);
  add(window, L"STATIC", L"Digital Clock On", 0, 464, 304, 57, 23);
  add(window, L"EDIT", L"0", WS_TABSTOP | ES_AUTOHSCROLL, 272, 192, 26, 19, WS_EX_CLIENTEDGE);
  HWND alarm =
      add(window, L"LISTBOX", L"", WS_TABSTOP | LBS_NOTIFY, 336, 168, 33, 30, WS_EX_CLIENTEDGE);
  SendMessageW(alarm, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"On"));
  SendMessageW(alarm, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Off"));
  SendMessageW(alarm, LB_SETCURSEL, 1, 0);
  add(window, L"EDIT", L"0", WS_TABSTOP | ES_AUTOHSCROLL, 304, 120, 26, 19, WS_EX_CLIENTEDGE);
  add(window, L"STATIC", L"0", 0, 272, 168, 25, 25);
  add(window, L"STATIC", L"0", 0, 304, 168, 25, 25);
  add(window, L"STATIC", L"Minutes Seconds", 0, 272, 152, 97, 17);
  add(window, L"STATIC", L"Alarm", 0, 280, 136, 33, 17);
  progress = add(window, PROGRESS_CLASSW, L"", PBS_SMOOTH, 48, 392, 417, 9);
  SendMessageW(progress, PBM_SETRANGE32, 0, 59);
  add(window, L"BUTTON", L"Load/Save", BS_GROUPBOX, 0, 48, 97, 121);
  const POINT slots[] = {{72, 128}, {32, 128}, {48, 64}, {8, 96}, {16, 64}};
  for (const POINT& slot : slots) addButton(window, L"", BS_RADIOBUTTON, slot.x, slot.y, 17, 16);
  addButton(window, L"Load", BS_PUSHBUTTON, 24, 80, 49, 17);
  addButton(window, L"Save", BS_PUSHBUTTON, 32, 104, 49, 17);
  addButton(window, L"Clear Saved", BS_CHECKBOX, 8, 144, 81, 17);
}

// The dial: a white face, a hand for the seconds and a thicker one for the minutes.
void paintDial(HDC dc) {
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Ellipse(dc, dial.left, dial.top, dial.right, dial.bottom);
  const int centreX = (dial.left + dial.right) / 2;
  const int centreY = (dial.top + dial.bottom) / 2;
  const double angle = (seconds % 60 - 15) * 3.14159265358979 / 30;
  HPEN secondPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const HGDIOBJ oldPen = SelectObject(dc, secondPen);
  MoveToEx(dc, centreX, centreY, nullptr);
  LineTo(dc, centreX + int(66 * std::cos(angle)), centreY + int(66 * std::sin(angle)));
  HPEN minutePen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  SelectObject(dc, minutePen);
  MoveToEx(dc, centreX, centreY, nullptr);
  LineTo(dc, centreX, centreY - 56);
  SelectObject(dc, oldPen);
  DeleteObject(secondPen);
  DeleteObject(minutePen);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER: {
      ++seconds;
      SetWindowTextW(secondsText, std::to_wstring(seconds % 60).c_str());
      SendMessageW(progress, PBM_SETPOS, WPARAM(seconds % 60), 0);
      InvalidateRect(window, &dial, FALSE);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      paintDial(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

HMENU makeMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 1, L"Exit\tCtrl+Q");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, 2, L"About\tCtrl+A");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Help");
  return bar;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  font = CreateFontIndirectW(&metrics.lfMessageFont);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_APPSTARTING);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  HMENU menu = makeMenu();
  RECT frame{0, 0, 529, 407};
  AdjustWindowRectEx(&frame, style, TRUE, 0);
  HWND window = CreateWindowExW(0, className, L"Floor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, menu,
                                instance, nullptr);
  addControls(window);
  ShowWindow(window, SW_SHOWNORMAL);
  SetTimer(window, 1, 1000, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
