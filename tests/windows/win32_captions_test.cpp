// The captions of the program's two windows in the Windows backend, under the system's own
// font and the common controls the program's manifest asks for (this test carries the same):
// every check box, option button and button shows its caption whole, at 96 DPI and at half as
// large again, inside its container; the buttons meant to show their glyph alone keep it; the
// preset lists' fields and the alarm boxes hold their numbers whole, no control covers another's
// edge and no label's caption runs onto another control; the focus shows on the buttons that show
// only their glyph.

#include <gtest/gtest.h>
#include <windows.h>
// The common controls' header needs the Windows one first.
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "about/frm_about.h"
#include "clock/clock_design.h"
#include "toolkit/painting.h"
#include "toolkit/testing/test_platform.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/graphical_painter.h"
#include "toolkit/win32/win32_window_system.h"

namespace {

using tk::win32::FormWindow;

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The design gives these no room beside their glyph: a slot is told by its place, the digital
// switch by the label above it.
const std::set<std::string> glyphOnly = {"optLoadSaveOne",  "optLoadSaveTwo",  "optLoadSaveThree",
                                         "optLoadSaveFour", "optLoadSaveFive", "chkDigitalToggle"};

void collectButtons(const tk::Container& container, std::vector<const tk::Control*>& buttons) {
  for (const tk::Control* child : container.children()) {
    if (const auto* frame = dynamic_cast<const tk::Frame*>(child)) collectButtons(*frame, buttons);
    const tk::Kind kind = child->kind();
    if (kind == tk::Kind::CheckBox || kind == tk::Kind::OptionButton ||
        kind == tk::Kind::CommandButton) {
      buttons.push_back(child);
    }
  }
}

RECT boundsInParent(HWND window) {
  RECT bounds;
  GetWindowRect(window, &bounds);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// The caption's width in the window's own font, the access key's '&' not counted.
int textWidth(HWND window) {
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  HDC dc = GetDC(window);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  RECT text{};
  DrawTextW(dc, caption, -1, &text, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return text.right;
}

// Where a check box's or option button's caption ends: the column after the last dark pixel
// that a button like it paints, but wide enough for any caption, with the same font.
int captionEnd(HWND button) {
  wchar_t caption[256] = {};
  GetWindowTextW(button, caption, 256);
  RECT bounds;
  GetClientRect(button, &bounds);
  const int width = 4000;
  const int height = bounds.bottom;
  // Visible, as a button paints only then, but outside its container's client area.
  HWND probe =
      CreateWindowExW(0, L"BUTTON", caption, DWORD(GetWindowLongW(button, GWL_STYLE)) | WS_VISIBLE,
                      0, -2 * height, width, height, GetParent(button), nullptr, nullptr, nullptr);
  SendMessageW(probe, WM_SETFONT, SendMessageW(button, WM_GETFONT, 0, 0), FALSE);
  HDC screen = GetDC(probe);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SendMessageW(probe, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  int end = 0;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const COLORREF pixel = GetPixel(memory, x, y);
      if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 128) end = x + 1;
    }
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(probe, screen);
  DestroyWindow(probe);
  return end;
}

// The widest of the numbers 0 to 59 in a window's own font.
int widestTwoDigits(HWND window) {
  HDC dc = GetDC(window);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (int number = 0; number <= 59; ++number) {
    const std::wstring text = std::to_wstring(number);
    SIZE size;
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    widest = std::max(widest, int(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return widest;
}

// Each preset list's field holds any of its numbers whole beside the box's arrow.
void checkPresetFields(const clock_window::ClockDesign& design, const FormWindow& window) {
  for (const tk::ComboBox* box : {&design.lstMinutes, &design.lstSeconds}) {
    SCOPED_TRACE(box->name() + " at " + std::to_string(window.dpi()) + " DPI");
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(window.handleOf(*box), &info));
    ASSERT_NE(info.hwndItem, nullptr);
    const auto margins = static_cast<DWORD>(SendMessageW(info.hwndItem, EM_GETMARGINS, 0, 0));
    RECT field;
    GetClientRect(info.hwndItem, &field);
    const int needed = widestTwoDigits(info.hwndItem) + LOWORD(margins) + HIWORD(margins);
    EXPECT_LE(needed, field.right) << "two digits are cut";
  }
}

// Each alarm box holds the widest number it takes, "-59", whole: the edit field would scroll it
// to "59" with the caret at its end.
void checkAlarmFields(clock_window::ClockDesign& design, const FormWindow& window) {
  for (tk::TextBox* box : {&design.txtMinutes, &design.txtSeconds}) {
    SCOPED_TRACE(box->name() + " at " + std::to_string(window.dpi()) + " DPI");
    box->setText("-59");
    pump();
    HWND field = window.handleOf(*box);
    RECT shown;
    SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
    const int caret = 1;
    EXPECT_LE(textWidth(field) + caret, shown.right - shown.left) << "-59 is cut";
    RECT container;
    GetClientRect(GetParent(field), &container);
    EXPECT_LE(boundsInParent(field).right, container.right) << "past its container's edge";
    box->setText("0");
  }
}

// No windowed control covers a sibling's edge or a frame's border: their windows do not meet.
void checkNoneCovered(const tk::Container& container, const FormWindow& window) {
  std::vector<const tk::Control*> windowed;
  for (const tk::Control* child : container.children()) {
    if (const auto* frame = dynamic_cast<const tk::Frame*>(child)) checkNoneCovered(*frame, window);
    if (child->windowed() && IsWindowVisible(window.handleOf(*child))) windowed.push_back(child);
  }
  for (std::size_t i = 0; i < windowed.size(); ++i) {
    for (std::size_t j = i + 1; j < windowed.size(); ++j) {
      const RECT a = boundsInParent(window.handleOf(*windowed[i]));
      const RECT b = boundsInParent(window.handleOf(*windowed[j]));
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &a, &b))
          << windowed[i]->name() << " and " << windowed[j]->name() << " overlap at " << window.dpi()
          << " DPI";
    }
  }
}

// No label's caption runs onto another control of its container: where a caption is widened past
// its box to show whole, the widening stays clear of the rest (a control the box itself meets
// was placed so by the design). Checked with the captions the design gives, which show until the
// program first sets them ("Minutes" in the digital frame).
void checkLabelsClear(const tk::Container& container, const FormWindow& window) {
  for (const tk::Control* child : container.children()) {
    if (const auto* frame = dynamic_cast<const tk::Frame*>(child)) checkLabelsClear(*frame, window);
    const auto* label = dynamic_cast<const tk::Label*>(child);
    if (!label) continue;
    const tk::PixelRect box = tk::pixelRect(label->bounds(), window.scale());
    const tk::PixelRect area = tk::win32::labelArea(*label, window.font(), window.scale());
    // What the caption takes beside its box, either side.
    const tk::PixelRect beside[] = {{area.left, box.top, box.left - area.left, box.height},
                                    {box.right(), box.top, area.right() - box.right(), box.height}};
    for (const tk::Control* other : container.children()) {
      if (other == label || other->kind() == tk::Kind::Line) continue;
      const tk::PixelRect otherBox = tk::pixelRect(other->bounds(), window.scale());
      if (box.intersects(otherBox)) continue;
      for (const tk::PixelRect& strip : beside) {
        EXPECT_FALSE(strip.intersects(otherBox))
            << label->name() << " (\"" << label->caption() << "\") runs onto " << other->name()
            << " at " << window.dpi() << " DPI";
      }
    }
  }
}

// Checks every button of the form's window as it shows now; says how many were checked.
int checkCaptions(const tk::Form& form, const FormWindow& window) {
  std::vector<const tk::Control*> buttons;
  collectButtons(form, buttons);
  int glyphOnlySeen = 0;
  for (const tk::Control* button : buttons) {
    SCOPED_TRACE(button->name() + " at " + std::to_string(window.dpi()) + " DPI");
    HWND handle = window.handleOf(*button);
    const RECT bounds = boundsInParent(handle);
    const int width = bounds.right - bounds.left;
    const int designed = tk::toPixels(button->bounds().width, window.scale());
    if (glyphOnly.count(button->name())) {
      ++glyphOnlySeen;
      EXPECT_LE(width, designed) << "a glyph-only button grew";
      continue;
    }
    EXPECT_GE(width, designed);
    if (button->kind() == tk::Kind::CommandButton) {
      // Centred between the button's raised edges.
      EXPECT_LE(textWidth(handle) + 2 * GetSystemMetrics(SM_CXEDGE), width);
      continue;
    }
    const int end = captionEnd(handle);
    EXPECT_GT(end, textWidth(handle)) << "no caption painted beside the glyph";
    EXPECT_LE(end, width) << "the caption is cut";
    RECT container;
    GetClientRect(GetParent(handle), &container);
    const bool inFrame = button->parent()->kind() == tk::Kind::Frame;
    EXPECT_LE(bounds.right, container.right - (inFrame ? GetSystemMetrics(SM_CXEDGE) : 0))
        << "past its container's edge";
  }
  return int(buttons.size()) - glyphOnlySeen;
}

class Win32CaptionsTest : public ::testing::Test {
 protected:
  // Shows the form, checks it, then moves it to a DPI half as large again and checks it anew.
  void checkAtBothDpis(tk::Form& form, int captioned,
                       const std::function<void(const FormWindow&)>& checkMore = {}) {
    form.show();
    pump();
    FormWindow& window = *test.windows.windowOf(form);
    ASSERT_EQ(window.dpi(), 96) << "the test's Wine prefix is not at 96 DPI";
    EXPECT_EQ(checkCaptions(form, window), captioned);
    if (checkMore) checkMore(window);
    RECT suggested{40, 30, 1000, 800};
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    pump();
    ASSERT_EQ(window.dpi(), 144);
    EXPECT_EQ(checkCaptions(form, window), captioned);
    if (checkMore) checkMore(window);
  }

  tk::testing::TestPlatformOn<tk::win32::Win32WindowSystem> test;
};

TEST_F(Win32CaptionsTest, TheMainWindowShowsEveryCaptionWhole) {
  clock_window::ClockDesign design(test.platform);
  // Start/Stop, Reset, Preset Now, Change Colour, Load, Save; Backwards, Forwards, Clear Saved.
  checkAtBothDpis(design, 9, [&](const FormWindow& window) {
    checkPresetFields(design, window);
    checkAlarmFields(design, window);
    checkNoneCovered(design, window);
    checkLabelsClear(design, window);
  });
}

TEST_F(Win32CaptionsTest, TheAboutWindowShowsEveryCaptionWhole) {
  about::FrmAbout about(test.platform);
  checkAtBothDpis(about, 2);  // OK, System Info...
}

// The pixels of a window's client area as it paints them (WM_PRINTCLIENT), row by row.
std::vector<COLORREF> printed(HWND window, RECT& area) {
  GetClientRect(window, &area);
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < area.bottom; ++y) {
    for (int x = 0; x < area.right; ++x) pixels.push_back(GetPixel(memory, x, y));
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

// A button showing its glyph alone shows the focus too: the system draws it around the caption,
// which such a button does not show, so it is drawn around the button, on each of its sides.
TEST_F(Win32CaptionsTest, TheFocusShowsOnButtonsThatShowOnlyTheirGlyph) {
  clock_window::ClockDesign design(test.platform);
  design.show();
  pump();
  FormWindow& window = *test.windows.windowOf(design);
  for (const tk::Control* button : {static_cast<const tk::Control*>(&design.optLoadSaveOne),
                                    static_cast<const tk::Control*>(&design.chkDigitalToggle)}) {
    SCOPED_TRACE(button->name());
    HWND handle = window.handleOf(*button);
    SetFocus(window.handleOf(design.cmdStartStop));
    pump();
    RECT area;
    const std::vector<COLORREF> unfocused = printed(handle, area);
    SetFocus(handle);
    pump();
    ASSERT_EQ(GetFocus(), handle);
    const std::vector<COLORREF> focused = printed(handle, area);
    ASSERT_EQ(focused.size(), unfocused.size());
    const auto changed = [&](int x, int y) {
      const auto at = static_cast<std::size_t>(y * area.right + x);
      return focused[at] != unfocused[at];
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int x = 0; x < area.right; ++x) {
      top += changed(x, 0);
      bottom += changed(x, area.bottom - 1);
    }
    for (int y = 0; y < area.bottom; ++y) {
      left += changed(0, y);
      right += changed(area.right - 1, y);
    }
    EXPECT_GT(top, 2);
    EXPECT_GT(bottom, 2);
    EXPECT_GT(left, 2);
    EXPECT_GT(right, 2);
  }
}

}  // namespace
