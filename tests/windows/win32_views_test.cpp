// What only the Windows backend has, in real windows under Wine: a window moved to a monitor of
// another DPI, what a reader gets through the system's accessibility calls and hears of changes,
// and holding the screen during a catch-up. What every backend promises is in the conformance
// suite (tests/conformance/).

#include <gtest/gtest.h>
#include <windows.h>
// The common controls' header needs the Windows one first.
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/backend_demo_forms.h"
#include "tests/windows/system_input.h"
#include "toolkit/painting.h"
#include "toolkit/testing/test_platform.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/win32_window_system.h"

namespace {

using namespace std::chrono_literals;

using backend_demo::DemoForm;
using backend_demo::DialogForm;
using backend_demo::EventLog;
using tk::win32::FormWindow;
using namespace system_input;

class Win32ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { loop.setCatchUpListener(&windows); }

  FormWindow& window() { return *windows.windowOf(form); }
  HWND handle(const tk::Control& control) { return window().handleOf(control); }
  // Design pixels (15 twips) at the window's DPI.
  int px(double designPixels) { return int(designPixels * window().scale() + 0.5); }
  // The client area as its container paints it.
  COLORREF pixelAt(int x, int y) { return Printed(window().client()).at(x, y); }

  tk::VirtualEventLoop loop;
  tk::win32::Win32WindowSystem windows;
  tk::testing::RecordedMessages messages;
  tk::testing::ScriptedColourDialog colours;
  tk::testing::FakeFiles files;
  tk::testing::RecordedProcesses processes;
  tk::testing::ScriptedRegistry registry;
  tk::Platform platform{loop,  windows,   messages, colours,
                        files, processes, registry, tk::AppInfo{"Demo App", 1, 2, 0}};
  EventLog log;
  DemoForm form{platform, log};
};

// Moved to a monitor of another DPI, the window keeps the design's client size in that DPI's
// pixels, and every control its place.
TEST_F(Win32ViewsTest, ANewDpiScalesTheWindowAndEveryControl) {
  form.show();
  pump();
  const int dpi = window().dpi() * 3 / 2;
  RECT suggested{40, 30, 900, 700};
  SendMessageW(window().handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
  ASSERT_EQ(window().dpi(), dpi);
  RECT client;
  GetClientRect(window().handle(), &client);
  EXPECT_EQ(client.right, px(600));
  EXPECT_EQ(client.bottom, px(300));
  RECT bounds = boundsInParent(handle(form.cmdCancel));
  EXPECT_EQ(bounds.left, px(100));
  EXPECT_EQ(bounds.right - bounds.left, px(80));
  bounds = boundsInParent(handle(form.optB));  // inside the frame
  EXPECT_EQ(bounds.top, px(700 / 15.0));
  LOGFONTW font{};
  GetObjectW(window().font(), sizeof(font), &font);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // The message font, half as large again.
  EXPECT_NEAR(std::abs(font.lfHeight), std::abs(metrics.lfMessageFont.lfHeight) * 1.5, 1);
  EXPECT_EQ(pixelAt(px(130), px(180)), RGB(255, 0, 0)) << "the circle, where it now is";
}

// A control's tooltip shows while the pointer rests on it, and a frame's on the frame.
TEST_F(Win32ViewsTest, ATooltipShowsWhileThePointerRestsOnItsWindow) {
  form.chkFlag.setAccessibility("Flag", "Tooltip of the flag");
  form.fraGroup.setAccessibility("Group", "Tooltip of the group");
  form.show();
  pump();
  HWND tips = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        if (std::wstring(className) != TOOLTIPS_CLASSW) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&tips));
  ASSERT_NE(tips, nullptr) << "no tooltips were made";
  const struct {
    const tk::Control* control;
    const wchar_t* text;
  } cases[] = {{&form.chkFlag, L"Tooltip of the flag"}, {&form.fraGroup, L"Tooltip of the group"}};
  for (const auto& [control, text] : cases) {
    moveOnto(handle(*control), {2, 2});  // clear of the frame's caption and children
    wchar_t shown[80] = {};
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (!IsWindowVisible(tips) && GetTickCount64() < deadline) {
      pump();
      Sleep(10);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.lpszText = shown;
    EXPECT_TRUE(IsWindowVisible(tips) &&
                SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        << "no tooltip over " << control->name();
    EXPECT_STREQ(shown, text);
  }
}

// Wine's font is wider than the one the design was laid out in: a one-line caption wider than
// its label's box shows whole on the screen, and goes with a change to a shorter one.
TEST_F(Win32ViewsTest, ALabelsWholeCaptionShowsAndGoesWithAChange) {
  form.lblNote.setCaption("A caption far wider than the box it is in");
  form.show();
  pump();
  const COLORREF back = RGB(0xE0, 0xE0, 0xE0);
  // What the screen shows right of the box along the caption's line, where nothing else lies.
  const auto textRightOfTheBox = [&] {
    UpdateWindow(window().client());
    HDC screen = GetDC(window().client());
    int text = 0;
    for (int y = px(220); y < px(237); ++y) {
      for (int x = px(88); x < px(190); ++x) text += GetPixel(screen, x, y) != back;
    }
    ReleaseDC(window().client(), screen);
    return text;
  };
  EXPECT_GT(textRightOfTheBox(), 20) << "the caption is cut at the box";
  form.lblNote.setCaption("Short");
  pump();
  EXPECT_EQ(textRightOfTheBox(), 0) << "the longer caption stayed on screen";
}

// What a reader gets of a window's accessible object, asked for as a reader asks: texts, role
// and state of the object or a child.
class Read {
 public:
  explicit Read(HWND window) {
    // MinGW's import library gives IID_IAccessible as a code stub, not the GUID.
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object_)))) {
      object_ = nullptr;
    }
  }
  ~Read() {
    if (object_) object_->Release();
  }
  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;
  explicit operator bool() const { return object_ != nullptr; }
  IAccessible* operator->() const { return object_; }

  std::wstring name(long child = CHILDID_SELF) const {
    return text(&IAccessible::get_accName, child);
  }
  std::wstring value(long child = CHILDID_SELF) const {
    return text(&IAccessible::get_accValue, child);
  }
  std::wstring description(long child = CHILDID_SELF) const {
    return text(&IAccessible::get_accDescription, child);
  }
  long role(long child = CHILDID_SELF) const { return number(&IAccessible::get_accRole, child); }
  long state(long child = CHILDID_SELF) const { return number(&IAccessible::get_accState, child); }
  long childCount() const {
    long count = 0;
    object_->get_accChildCount(&count);
    return count;
  }
  // The ids of the children with `role`, in order.
  std::vector<long> childrenWithRole(long wanted) const {
    std::vector<long> ids;
    for (long id = 1; id <= childCount(); ++id) {
      if (role(id) == wanted) ids.push_back(id);
    }
    return ids;
  }

 private:
  static VARIANT childOf(long id) {
    VARIANT child;
    child.vt = VT_I4;
    child.lVal = id;
    return child;
  }
  std::wstring text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*),
                    long child) const {
    BSTR value = nullptr;
    const HRESULT result = (object_->*get)(childOf(child), &value);
    std::wstring read = SUCCEEDED(result) && value ? value : L"";
    SysFreeString(value);
    return read;
  }
  long number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), long child) const {
    VARIANT answer{};
    if ((object_->*get)(childOf(child), &answer) != S_OK || answer.vt != VT_I4) return -1;
    return answer.lVal;
  }

  IAccessible* object_ = nullptr;
};

// Assistive technology reads each control's name, description and role as the form gives them,
// a box's check, and the labels and named pictures a container paints as its elements.
TEST_F(Win32ViewsTest, AccessibleNamesRolesAndDescriptionsOfControlsAndPaintedText) {
  form.sldPick.setAccessibility("Colour to change", "Pick a colour");
  form.sldPick.setPositionNames({"Red", "Green", "Blue", "Face", "Digits"});
  form.chkFlag.setAccessibility("Flag", "Tooltip of the flag");
  form.chkFlag.setAccessibleDescription("Marks the entry");
  // A painted shape that presents itself as words, as the stopwatch's dial does.
  form.shpDot.setAccessibleRole(tk::AccessibleRole::StaticText);
  form.shpDot.setAccessibility("5 minutes 12 seconds");
  form.shpDot.setAccessibleDescription("Reading");
  form.lblNote.setAccessibleDescription("A note");
  form.show();
  auto read = [&](const tk::Control& control) { return Read(handle(control)); };

  const struct {
    const tk::Control* control;
    long role;
  } roles[] = {{&form.cmdGo, ROLE_SYSTEM_PUSHBUTTON}, {&form.chkFlag, ROLE_SYSTEM_CHECKBUTTON},
               {&form.optA, ROLE_SYSTEM_RADIOBUTTON}, {&form.txtName, ROLE_SYSTEM_TEXT},
               {&form.cboPick, ROLE_SYSTEM_COMBOBOX}, {&form.lstItems, ROLE_SYSTEM_LIST},
               {&form.sldPick, ROLE_SYSTEM_SLIDER},   {&form.barProgress, ROLE_SYSTEM_PROGRESSBAR},
               {&form.fraGroup, ROLE_SYSTEM_GROUPING}};
  for (const auto& [control, role] : roles) {
    Read object = read(*control);
    ASSERT_TRUE(object) << control->name();
    EXPECT_EQ(object.role(), role) << control->name();
  }
  EXPECT_TRUE(read(form.optOutside).state() & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(read(form.optA).state() & STATE_SYSTEM_CHECKED);

  {
    Read slider = read(form.sldPick);
    EXPECT_EQ(slider.name(), L"Colour to change: Red");
    EXPECT_EQ(slider.description(), L"Pick a colour")
        << "the tooltip, where no description is given";
    form.sldPick.slideTo(3);
  }
  EXPECT_EQ(read(form.sldPick).name(), L"Colour to change: Face");
  EXPECT_EQ(read(form.chkFlag).description(), L"Marks the entry");
  EXPECT_EQ(read(form.fraGroup).name(), L"Group") << "a frame is called by its caption";

  Read client(window().client());
  ASSERT_TRUE(client);
  const std::vector<long> texts = client.childrenWithRole(ROLE_SYSTEM_STATICTEXT);
  ASSERT_EQ(texts.size(), 2u);
  const long dial = texts[0];
  const long note = texts[1];
  EXPECT_EQ(client.name(dial), L"5 minutes 12 seconds");
  EXPECT_EQ(client.value(dial), L"5 minutes 12 seconds");
  EXPECT_EQ(client.description(dial), L"Reading");
  EXPECT_EQ(client.name(note), L"Note");
  EXPECT_EQ(client.value(note), L"Note");
  EXPECT_EQ(client.description(note), L"A note");
  EXPECT_EQ(client.state(note), STATE_SYSTEM_READONLY);
  long left = 0, top = 0, width = 0, height = 0;
  VARIANT noteId;
  noteId.vt = VT_I4;
  noteId.lVal = note;
  ASSERT_EQ(client->accLocation(&left, &top, &width, &height, noteId), S_OK);
  EXPECT_EQ(width, px(80));

  // The readout changes as the label does; a hidden one is still met, and said to be hidden.
  form.lblNote.setCaption("Changed");
  form.lblNote.setVisible(false);
  Read changed(window().client());
  EXPECT_EQ(changed.name(note), L"Changed");
  EXPECT_TRUE(changed.state(note) & STATE_SYSTEM_INVISIBLE);
}

// Hears the accessibility events of this process, as a reader in another process does
// (WINEVENT_OUTOFCONTEXT: they arrive through this thread's messages).
class EventsHeard {
 public:
  struct Event {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
    friend bool operator==(const Event&, const Event&) = default;
  };

  EventsHeard() {
    listener_ = this;
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &heard, GetCurrentProcessId(), 0,
                            WINEVENT_OUTOFCONTEXT);
  }
  ~EventsHeard() {
    UnhookWinEvent(hook_);
    listener_ = nullptr;
  }
  EventsHeard(const EventsHeard&) = delete;
  EventsHeard& operator=(const EventsHeard&) = delete;

  bool hooked() const { return hook_ != nullptr; }
  // Runs the messages until `done` holds (true) or 10 s have passed.
  bool waitUntil(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline) {
      pump();
      if (done()) return true;
      Sleep(5);
    }
    return false;
  }
  bool waitFor(const Event& event) {
    return waitUntil([&] { return count(event) > 0; });
  }
  int count(const Event& event) const {
    return static_cast<int>(std::count(events_.begin(), events_.end(), event));
  }
  // The events heard for the window's client object, of one kind.
  std::vector<Event> of(DWORD kind, HWND window) const {
    std::vector<Event> found;
    for (const Event& event : events_) {
      if (event.event == kind && event.window == window && event.object == OBJID_CLIENT) {
        found.push_back(event);
      }
    }
    return found;
  }

 private:
  static void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                             DWORD, DWORD) {
    if (listener_) listener_->events_.push_back({event, window, object, child});
  }

  static inline EventsHeard* listener_ = nullptr;
  HWINEVENTHOOK hook_;
  std::vector<Event> events_;
};

// A reader hears a control's new description, a painted text's new words once (and nothing
// when a painted element changes without changing what it says), an option button's new check,
// and the form's announcement, which it can then read.
TEST_F(Win32ViewsTest, ReadersHearWhatChangesAndAnnouncements) {
  form.shpDot.setAccessibleRole(tk::AccessibleRole::StaticText);
  form.shpDot.setAccessibility("0 minutes 0 seconds");
  form.show();
  pump();
  EventsHeard heard;
  ASSERT_TRUE(heard.hooked());
  HWND client = window().client();
  const long dial = Read(client).childrenWithRole(ROLE_SYSTEM_STATICTEXT).at(0);

  form.chkFlag.setAccessibleDescription("Now on");
  HWND flag = handle(form.chkFlag);
  EXPECT_TRUE(heard.waitFor({EVENT_OBJECT_DESCRIPTIONCHANGE, flag, OBJID_CLIENT, CHILDID_SELF}));

  form.shpDot.setAccessibleName("0 minutes 1 second");
  EXPECT_TRUE(heard.waitFor({EVENT_OBJECT_NAMECHANGE, client, OBJID_CLIENT, dial}));
  EXPECT_TRUE(heard.waitFor({EVENT_OBJECT_VALUECHANGE, client, OBJID_CLIENT, dial}));
  EXPECT_EQ(Read(client).name(dial), L"0 minutes 1 second");
  // Moved and recoloured, the dial says the same: nothing is heard for it. The description
  // after it marks that everything before has arrived.
  form.shpDot.setBounds({1500, 2500, 900, 600});
  form.shpDot.setFillColour(0x00FF00);
  form.chkFlag.setAccessibleDescription("Off again");
  ASSERT_TRUE(heard.waitFor({EVENT_OBJECT_DESCRIPTIONCHANGE, flag, OBJID_CLIENT, CHILDID_SELF}));
  ASSERT_EQ(heard.count({EVENT_OBJECT_DESCRIPTIONCHANGE, flag, OBJID_CLIENT, CHILDID_SELF}), 2);
  EXPECT_EQ(heard.of(EVENT_OBJECT_NAMECHANGE, client).size(), 1u);
  EXPECT_EQ(heard.count({EVENT_OBJECT_NAMECHANGE, flag, OBJID_CLIENT, CHILDID_SELF}), 0)
      << "only the description changed";

  form.optA.setValue(true);
  EXPECT_TRUE(
      heard.waitFor({EVENT_OBJECT_STATECHANGE, handle(form.optA), OBJID_CLIENT, CHILDID_SELF}));
  EXPECT_TRUE(Read(handle(form.optA)).state() & STATE_SYSTEM_CHECKED);

  form.announce("Alarm: 0 minutes 1 second");
  ASSERT_TRUE(heard.waitUntil([&] { return !heard.of(EVENT_SYSTEM_ALERT, client).empty(); }));
  const std::vector<EventsHeard::Event> alerts = heard.of(EVENT_SYSTEM_ALERT, client);
  ASSERT_EQ(alerts.size(), 1u);
  Read announced(client);
  EXPECT_EQ(announced.role(alerts[0].child), ROLE_SYSTEM_ALERT);
  EXPECT_EQ(announced.name(alerts[0].child), L"Alarm: 0 minutes 1 second");
}

// Counts the text changes that reach a window, wherever they come from.
class TextChangesSeen {
 public:
  explicit TextChangesSeen(HWND window) : window_(window) {
    counter_ = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &seen, nullptr, GetCurrentThreadId());
  }
  ~TextChangesSeen() { UnhookWindowsHookEx(hook_); }
  int count = 0;

 private:
  static LRESULT CALLBACK seen(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->hwnd == counter_->window_ && message->message == WM_SETTEXT) {
      ++counter_->count;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline TextChangesSeen* counter_ = nullptr;
  HWND window_;
  HHOOK hook_;
};

// After the computer slept, the overdue ticks run one after another: the windows take only what
// the last one left, once.
TEST_F(Win32ViewsTest, ACatchUpReachesTheWindowsOnceWhenItEnds) {
  int ticks = 0;
  form.tmrCount.onTimer = [&] { form.txtName.setText(std::to_string(++ticks % 1000)); };
  form.show();
  form.tmrCount.setInterval(1000);
  TextChangesSeen changes(handle(form.txtName));
  loop.sleep(30s);
  EXPECT_EQ(ticks, 30);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(textOf(handle(form.txtName)), L"30");
  // Awake again: every tick reaches the window.
  loop.advance(2s);
  EXPECT_EQ(changes.count, 3);
  EXPECT_EQ(textOf(handle(form.txtName)), L"32");
}

}  // namespace
