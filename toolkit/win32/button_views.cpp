#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "toolkit/control_placement.h"
#include "toolkit/painting.h"
#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/comctl.h"
#include "toolkit/win32/control_views.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/graphical_painter.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

namespace {

void showCaption(HWND handle, const std::string& caption) {
  SetWindowTextW(handle, toWide(caption).c_str());
}

// How wide a check box or option button lays out its parts, in pixels of its font: the glyph
// with the gap after it, and the caption.
struct CaptionWidths {
  int glyph = 0;
  int text = 0;
  int averageCharacter = 0;
};

// The glyph's part is measured once for each kind of button and DPI, on a hidden twin far wider
// than its caption: Wine's common controls answer the ideal size only up to the button's own
// width, which is what a cut caption is short of. User32's buttons (no version 6 common controls)
// do not answer at all; they draw a 13-pixel glyph at 96 DPI with half a character's gap.
int glyphWidthOf(HWND button, DWORD kind, int dpi, const TEXTMETRICW& metrics) {
  static std::map<std::pair<DWORD, int>, int> measured;
  const auto known = measured.find({kind, dpi});
  if (known != measured.end()) return known->second;
  HWND twin = CreateWindowExW(0, L"BUTTON", L"Glyph", WS_CHILD | kind, 0, 0, 0x4000, 0x100,
                              GetParent(button), nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(twin, WM_SETFONT, SendMessageW(button, WM_GETFONT, 0, 0), FALSE);
  SIZE ideal{};
  const bool answered =
      SendMessageW(twin, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) && ideal.cx > 0;
  const int glyph = answered ? int(ideal.cx) - textWidthOf(twin)
                             : MulDiv(13, dpi, defaultDpi) + metrics.tmAveCharWidth / 2;
  DestroyWindow(twin);
  return measured[{kind, dpi}] = glyph;
}

CaptionWidths captionWidthsOf(HWND button, int dpi) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  TEXTMETRICW metrics;
  GetTextMetricsW(measuringContext(font), &metrics);
  // A three-state box is laid out as a two-state one, whose ideal size Wine does answer.
  DWORD kind = DWORD(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK;
  if (kind == BS_3STATE || kind == BS_AUTO3STATE) kind = BS_CHECKBOX;
  return {glyphWidthOf(button, kind, dpi, metrics), textWidthOf(button),
          int(metrics.tmAveCharWidth)};
}

WPARAM checkOf(int value) {
  return value == CheckBox::Checked  ? BST_CHECKED
         : value == CheckBox::Grayed ? BST_INDETERMINATE
                                     : BST_UNCHECKED;
}

DWORD commandButtonStyle(const CommandButton& button) {
  // A coloured button draws itself: the system's buttons take no face colour with visual styles.
  if (button.graphical()) return BS_OWNERDRAW;
  return &button == button.form().defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

}  // namespace

CommandButtonView::CommandButtonView(CommandButton& button, FormWindow& window, HWND parent)
    : ViewOf(button, window,
             createControlWindow(L"BUTTON", WS_TABSTOP | commandButtonStyle(button), 0, parent,
                                 window)) {}

double CommandButtonView::neededWidth() {
  return textWidthOf(handle()) + 4 * GetSystemMetrics(SM_CXEDGE);
}

void CommandButtonView::applyOwn(Property property) {
  if (property == Property::Caption) {
    showCaption(handle(), model().caption());
    apply(Property::Bounds);  // the new caption may need another width
  }
  if (property == Property::BackColour && model().graphical()) {
    InvalidateRect(handle(), nullptr, FALSE);
  }
}

void CommandButtonView::userAction(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) model().click();
}

// The face in the button's own colour and nothing else, a raised edge (sunken while pressed),
// the caption in a colour that reads on the face, and the focus rectangle.
void CommandButtonView::draw(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  const bool pressed = item.itemState & ODS_SELECTED;
  const Colour face = fromColorRef(toColorRef(model().backColour()));
  SolidBrush faceBrush;
  FillRect(dc, &area, faceBrush.of(toColorRef(face)));
  DrawEdge(dc, &area, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

  RECT text = area;
  if (pressed) OffsetRect(&text, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                   : captionColourRefOn(model().backColour()));
  const std::wstring caption = toWide(model().caption());
  DrawTextW(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (item.itemState & ODS_FOCUS) {
    const int inset = GetSystemMetrics(SM_CXEDGE) + 1;
    InflateRect(&area, -inset, -inset);
    DrawFocusRect(dc, &area);
  }
}

template <typename Model>
CheckedButtonView<Model>::CheckedButtonView(Model& model, FormWindow& window, HWND parent,
                                            DWORD buttonStyle)
    : ViewOf<Model>(model, window,
                    createControlWindow(L"BUTTON", WS_TABSTOP | buttonStyle, 0, parent, window)) {}

template <typename Model>
HBRUSH CheckedButtonView<Model>::background(HDC dc) {
  const COLORREF colour = toColorRef(this->model().backColour());
  SetBkColor(dc, colour);
  SetTextColor(dc, captionColourRefOn(this->model().backColour()));
  return brush_.of(colour);
}

template <typename Model>
void CheckedButtonView<Model>::applyOwn(Property property) {
  switch (property) {
    case Property::Caption:
      showCaption(this->handle(), this->model().caption());
      this->apply(Property::Bounds);  // the new caption may need another width
      break;
    case Property::BackColour:
      InvalidateRect(this->handle(), nullptr, TRUE);
      break;
    case Property::Value:
      showCheck();
      break;
    default:
      break;
  }
}

template <typename Model>
void CheckedButtonView<Model>::userAction(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return;
  if (toldCheck_) toldCheck_->hold();
  this->model().click();
  if (toldCheck_ && toldCheck_->release(static_cast<int>(this->model().value()))) {
    showToldCheck();
  }
}

// The window shows the check readers were told. Windows' buttons raise a state change when their
// check is set, Wine's do not, so it is raised here too (where both raise one, a reader hears the
// same new state twice). While a click is handled the window is left as it is: the handler may
// put the box back, and neither the system nor this view then tells of a change. The first check
// comes with the window and is news to nobody.
template <typename Model>
void CheckedButtonView<Model>::showCheck() {
  const int value = static_cast<int>(this->model().value());
  if (!toldCheck_) {
    toldCheck_.emplace(value);
    SendMessageW(this->handle(), BM_SETCHECK, checkOf(value), 0);
  } else if (toldCheck_->tell(value)) {
    showToldCheck();
  }
}

template <typename Model>
void CheckedButtonView<Model>::showToldCheck() {
  const int value = static_cast<int>(this->model().value());
  SendMessageW(this->handle(), BM_SETCHECK, checkOf(value), 0);
  notifyStateChange(this->handle(), CHILDID_SELF);
}

// A caption the design gives room to is shown whole, also where the system's font is wider than
// the one the design was drawn with (Wine's is). A design that leaves less than a character
// beside the glyph meant the glyph alone (the slot buttons), and keeps it. Measured each time the
// window is placed, in the font it has then, so a new DPI measures anew.
template <typename Model>
double CheckedButtonView<Model>::neededWidth() {
  glyphOnly_ = this->model().caption().empty();
  if (glyphOnly_) return 0;
  const CaptionWidths caption = captionWidthsOf(this->handle(), this->window().dpi());
  const double designed = toPixels(this->model().bounds().width, this->window().scale());
  const double needed =
      checkedButtonNeeds(designed, caption.glyph, caption.text, caption.averageCharacter);
  glyphOnly_ = needed == 0;
  return needed;
}

// The system draws the focus around the caption, which a glyph-only button does not show: the
// focus is drawn around the whole button instead, so a keyboard user sees where it is.
template <typename Model>
void CheckedButtonView<Model>::answered(UINT message, WPARAM wParam) {
  if (!glyphOnly_) return;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(this->handle(), nullptr, TRUE);
      break;
    case WM_PAINT: {
      HDC dc = GetDC(this->handle());
      drawGlyphFocus(dc);
      ReleaseDC(this->handle(), dc);
      break;
    }
    case WM_PRINTCLIENT:
      drawGlyphFocus(reinterpret_cast<HDC>(wParam));
      break;
    default:
      break;
  }
}

template <typename Model>
void CheckedButtonView<Model>::drawGlyphFocus(HDC dc) {
  if (GetFocus() != this->handle()) return;
  if (SendMessageW(this->handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return;
  RECT client;
  GetClientRect(this->handle(), &client);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, toColorRef(this->model().backColour()));
  DrawFocusRect(dc, &client);
}

CheckBoxView::CheckBoxView(CheckBox& box, FormWindow& window, HWND parent)
    : CheckedButtonView(box, window, parent, BS_3STATE) {}

OptionButtonView::OptionButtonView(OptionButton& button, FormWindow& window, HWND parent)
    : CheckedButtonView(button, window, parent, BS_RADIOBUTTON) {}

}  // namespace tk::win32
