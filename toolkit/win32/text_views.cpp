#include <algorithm>

#include "toolkit/painting.h"
#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/control_views.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

namespace {

// Sets a window's text only when it differs, which leaves the caret where the user had it. Text
// that code puts in the field being typed into leaves the caret after it, where the user's next
// key goes on (an alarm typed on past 59, made 0, takes its next digit after the 0).
void showText(HWND handle, HWND field, const std::string& text) {
  const std::wstring wide = toWide(text);
  if (windowText(handle) == wide) return;
  SetWindowTextW(handle, wide.c_str());
  if (GetFocus() == field) SendMessageW(field, EM_SETSEL, wide.size(), wide.size());
}

// Replaces a list's or combo box's items.
void fill(HWND handle, UINT reset, UINT add, const std::vector<std::string>& items) {
  SendMessageW(handle, reset, 0, 0);
  for (const std::string& item : items) {
    SendMessageW(handle, add, 0, reinterpret_cast<LPARAM>(toWide(item).c_str()));
  }
}

}  // namespace

TextBoxView::TextBoxView(TextBox& box, FormWindow& window, HWND parent)
    : ViewOf(box, window,
             createControlWindow(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent,
                                 window)) {}

void TextBoxView::applyOwn(Property property) {
  if (property == Property::MaxLength) {
    // No limit is the edit control's own default, the longest text it takes. The model counts
    // characters where the control counts UTF-16 units; the model cuts what is still too long.
    SendMessageW(handle(), EM_SETLIMITTEXT, model().maxLength(), 0);
  }
  if (property == Property::Text) {
    showText(handle(), handle(), model().text());
    apply(Property::Bounds);  // the new text may need another width
    showFromFirstCharacter();
  }
}

// A field scrolls its text aside to keep the caret in sight while it is narrower than the text,
// and stays scrolled once the box is widened for it: a text that fits is shown from its start.
void TextBoxView::showFromFirstCharacter() {
  DWORD start = 0, end = 0;
  SendMessageW(handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  SendMessageW(handle(), EM_SETSEL, 0, 0);
  SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
  SendMessageW(handle(), EM_SETSEL, start, end);
  SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
}

// The field's own margins, a few pixels each side, leave a box as narrow as the design's alarm
// boxes too little room for "-59" in the system's font (it scrolls to "59"): one pixel each
// keeps the text off the edges. A text wider still widens the box, as far as its container
// allows. Measured each time the box is placed, in the font it has then.
double TextBoxView::neededWidth() {
  SendMessageW(handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
  const int caret = 1;
  return textWidthOf(handle(), DT_NOPREFIX) + caret + fieldOverhead();
}

// How much narrower the area the text is laid out in is than the window: its edges and margins.
int TextBoxView::fieldOverhead() const {
  RECT window;
  GetWindowRect(handle(), &window);
  RECT field{};
  SendMessageW(handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&field));
  const int measured = int(window.right - window.left) - int(field.right - field.left);
  // A window not placed yet has no room to measure in: its edges and the margins, at least.
  const int least = 2 * GetSystemMetrics(SM_CXEDGE) + 2;
  return window.right > window.left && field.right > field.left ? std::max(measured, least) : least;
}

void TextBoxView::userAction(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE) return;
  model().edit(fromWide(windowText(handle())));
  apply(Property::Text);  // a handler may have changed it again
}

ComboBoxView::ComboBoxView(ComboBox& box, FormWindow& window, HWND parent)
    : ViewOf(
          box, window,
          createControlWindow(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                              0, parent, window)) {}

void ComboBoxView::applyOwn(Property property) {
  if (property == Property::Bounds) {
    fitHeight();
    narrowFieldMargins();
  }
  if (property == Property::Items) {
    fill(handle(), CB_RESETCONTENT, CB_ADDSTRING, model().items());
    fitHeight();
  }
  if (property == Property::Items || property == Property::ListIndex ||
      property == Property::Text) {
    showSelectionAndText();
  }
}

// The closed box is as high as the design says; the window is higher by its drop-down list of
// up to ten items.
void ComboBoxView::fitHeight() {
  RECT bounds;
  GetWindowRect(handle(), &bounds);
  MapWindowPoints(nullptr, GetParent(handle()), reinterpret_cast<POINT*>(&bounds), 2);
  const int designed = toPixels(model().bounds().height, window().scale());
  const int field = static_cast<int>(SendMessageW(handle(), CB_GETITEMHEIGHT, WPARAM(-1), 0));
  const int edges = 2 * GetSystemMetrics(SM_CYEDGE) + 2;
  if (designed - edges > 0 && designed - edges != field) {
    SendMessageW(handle(), CB_SETITEMHEIGHT, WPARAM(-1), designed - edges);
  }
  const int item = static_cast<int>(SendMessageW(handle(), CB_GETITEMHEIGHT, 0, 0));
  const int shown = std::clamp(static_cast<int>(model().items().size()), 1, 10);
  SetWindowPos(handle(), nullptr, 0, 0, bounds.right - bounds.left, designed + shown * item + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The field's own margins, a few pixels each side, leave a box as narrow as the design's preset
// lists no room for two digits of the system's font beside the arrow: one pixel each is enough
// to keep the text off the edges. Set after each new font, which brings the margins back.
void ComboBoxView::narrowFieldMargins() {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (!GetComboBoxInfo(handle(), &info) || info.hwndItem == nullptr) return;
  SendMessageW(info.hwndItem, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
}

// Selecting an item rewrites the field and selects the whole of it while the box has the focus,
// and the next key typed would replace it; the field keeps the user's caret and selection across
// it. Typing clears the list's selection, and the model takes a typed item's index only after
// its text: the field that shows the typed text already is not rewritten, or an item chosen on
// the way (the earlier one, for a moment) would put the caret back at the start.
void ComboBoxView::showSelectionAndText() {
  const int index = model().listIndex();
  if (SendMessageW(handle(), CB_GETCURSEL, 0, 0) != index) {
    if (windowText(handle()) == toWide(model().text())) {
      selectInListOnly(index);
    } else {
      const auto editSelection = static_cast<DWORD>(SendMessageW(handle(), CB_GETEDITSEL, 0, 0));
      SendMessageW(handle(), CB_SETCURSEL, WPARAM(index), 0);
      if (hasFocus()) SendMessageW(handle(), CB_SETEDITSEL, 0, LPARAM(editSelection));
    }
  }
  // Selecting nothing empties the edit field; the model's text is what it shows.
  showText(handle(), field(), model().text());
}

void ComboBoxView::selectInListOnly(int index) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(handle(), &info) && info.hwndList != nullptr) {
    SendMessageW(info.hwndList, LB_SETCURSEL, WPARAM(index), 0);
  }
}

HWND ComboBoxView::field() const {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  return GetComboBoxInfo(handle(), &info) ? info.hwndItem : nullptr;
}

bool ComboBoxView::hasFocus() const {
  HWND focus = GetFocus();
  return focus != nullptr && (focus == handle() || IsChild(handle(), focus));
}

// Closing the opened list is a choice when an item was clicked or Enter pressed; Esc, or a
// click elsewhere, keeps the earlier one. Wine reports Enter as a cancel, so the key decides.
void ComboBoxView::listClosing(bool chose) {
  closedByChoice_ = chose || (GetKeyState(VK_RETURN) & 0x8000) != 0;
}

void ComboBoxView::userAction(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return;
  switch (HIWORD(wParam)) {
    case CBN_SELENDOK:
    case CBN_SELENDCANCEL:
      listClosing(HIWORD(wParam) == CBN_SELENDOK);
      return;
    case CBN_CLOSEUP:
      // Wine takes the item pointed at as the selection only after telling the list closed:
      // the choice is read once that is done.
      PostMessageW(GetParent(handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle()), listClosed),
                   reinterpret_cast<LPARAM>(handle()));
      return;
    case listClosed:
      if (closedByChoice_) chooseSelected();
      break;
    case CBN_SELCHANGE:
      // While the list is open its selection follows the pointer and the arrow keys; the choice
      // is made when it closes.
      if (SendMessageW(handle(), CB_GETDROPPEDSTATE, 0, 0)) return;
      chooseSelected();
      break;
    case CBN_EDITCHANGE:
      model().edit(fromWide(windowText(handle())));
      break;
    case CBN_KILLFOCUS:
      // As in the system's dialogs: a field the focus left shows no highlight, so that only the
      // focused field looks focused.
      SendMessageW(handle(), CB_SETEDITSEL, 0, MAKELPARAM(-1, 0));
      return;
    default:
      return;
  }
  showSelectionAndText();
}

void ComboBoxView::chooseSelected() {
  const auto index = static_cast<int>(SendMessageW(handle(), CB_GETCURSEL, 0, 0));
  if (index >= 0) model().choose(index);
}

ListBoxView::ListBoxView(ListBox& list, FormWindow& window, HWND parent)
    : ViewOf(list, window,
             createControlWindow(L"LISTBOX",
                                 WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                 WS_EX_CLIENTEDGE, parent, window)) {}

void ListBoxView::applyOwn(Property property) {
  if (property == Property::Items) fill(handle(), LB_RESETCONTENT, LB_ADDSTRING, model().items());
  if (property == Property::Items || property == Property::ListIndex) showSelection();
}

void ListBoxView::showSelection() {
  const int index = model().listIndex();
  if (SendMessageW(handle(), LB_GETCURSEL, 0, 0) != index) {
    SendMessageW(handle(), LB_SETCURSEL, WPARAM(index), 0);
  }
}

// Wine's list box tells readers only that the list took the focus, and a reader then says its
// name and size but not its value; nor does it tell of a row the arrows choose. The focus is told
// to be on the chosen row, as Windows' own list boxes tell it.
void ListBoxView::answered(UINT message, WPARAM) {
  if (message == WM_SETFOCUS) tellChosenRowFocused();
}

void ListBoxView::tellChosenRowFocused() {
  const auto index = static_cast<long>(SendMessageW(handle(), LB_GETCURSEL, 0, 0));
  if (index >= 0 && GetFocus() == handle()) notifyRowFocus(handle(), index);
}

void ListBoxView::userAction(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != LBN_SELCHANGE) return;
  const int before = model().listIndex();
  const auto index = static_cast<int>(SendMessageW(handle(), LB_GETCURSEL, 0, 0));
  if (index >= 0) model().choose(index);
  showSelection();
  if (model().listIndex() != before) tellChosenRowFocused();
}

}  // namespace tk::win32
