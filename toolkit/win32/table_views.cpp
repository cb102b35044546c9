/*
 * A report list view that keeps no rows of its own: it is given only a row count, asks the Table
 * for a cell's text through LVN_GETDISPINFOW, and paints each row itself in the row's colour. The
 * constructor adds one column for each model column. An Items change goes to followChange, which
 * compares the model's last change and row count with shownRows_ to choose between redrawing one
 * row, raising the count without repainting, or repainting everything. Arrow moves and the focus
 * arriving pass the focused row to notifyRowFocus.
 */
#include "toolkit/win32/table_views.h"

#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/comctl.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

TableView::TableView(Table& table, FormWindow& window, HWND parent)
    : ViewOf(table, window,
             createControlWindow(WC_LISTVIEWW,
                                 WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED |
                                     LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                                 WS_EX_CLIENTEDGE, parent, window)) {
  // Full-row selection lets a click on any column select the row; double buffering keeps frequent
  // redraws from flickering.
  SendMessageW(handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  addColumns();
}

void TableView::addColumns() {
  const std::vector<Table::Column>& columns = model().columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::wstring title = toWide(columns[c].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // The title string lives to the end of this pass of the loop, so pszText stays valid through
    // the LVM_INSERTCOLUMNW below.
    column.pszText = title.data();
    column.cx = toPixels(columns[c].width, window().scale());
    column.iSubItem = static_cast<int>(c);
    // Columns are inserted in model order, so the insert index, the sub-item and the model column
    // are the same number.
    SendMessageW(handle(), LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
}

void TableView::applyOwn(Property property) {
  if (property == Property::Items) followChange();
}

// A row added is a new count; a row changed is drawn anew; anything else shows the table afresh.
// The newest row is brought into view whenever the rows change in number.
void TableView::followChange() {
  const Table::Change& change = model().lastChange();
  const int count = static_cast<int>(model().rowCount());
  // Only a change to a row already shown, with the count unchanged, is redrawn alone: shownRows_
  // 5, count 5 and change.row 3 redraw just row 3.
  if (change.kind == Table::Change::rowChanged && static_cast<int>(change.row) < shownRows_ &&
      count == shownRows_) {
    SendMessageW(handle(), LVM_REDRAWITEMS, change.row, change.row);
    return;
  }
  // Rows count as appended only when they start right after the shown ones: shownRows_ 5,
  // change.row 5 and count 7 raise the count without invalidating or scrolling. An insert at row 2
  // repaints the whole list.
  const bool added = change.kind == Table::Change::rowsAdded &&
                     static_cast<int>(change.row) == shownRows_ && count > shownRows_;
  shownRows_ = count;
  SendMessageW(handle(), LVM_SETITEMCOUNT, WPARAM(count),
               added ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0);
  if (!added) InvalidateRect(handle(), nullptr, TRUE);
  // FALSE asks for the last row to be wholly in view, not just partly.
  if (count > 0) SendMessageW(handle(), LVM_ENSUREVISIBLE, WPARAM(count - 1), FALSE);
}

// The list view asks for a cell's text when a reader reads a row (and for its own use). A row
// the arrows reach is told to readers as focused, as a list box's is: Wine's list view tells
// only that the list took the focus.
void TableView::userAction(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return;
  // NMLISTVIEW and NMLVDISPINFOW both begin with NMHDR, so hdr.code is checked before any other
  // field is read.
  const auto& changed = *reinterpret_cast<const NMLISTVIEW*>(lParam);
  // Only a row that newly gains the focus is told; a change in its selection state alone is not.
  if (changed.hdr.code == LVN_ITEMCHANGED && (changed.uNewState & LVIS_FOCUSED) &&
      !(changed.uOldState & LVIS_FOCUSED)) {
    tellFocusedRow();
    return;
  }
  auto& info = *reinterpret_cast<NMLVDISPINFOW*>(lParam);
  if (info.hdr.code != LVN_GETDISPINFOW || !(info.item.mask & LVIF_TEXT)) return;
  const auto row = static_cast<std::size_t>(info.item.iItem);
  const auto column = static_cast<std::size_t>(info.item.iSubItem);
  // The list view may ask for a row or column the model does not have; its buffer is then left as
  // it is.
  if (row >= model().rowCount() || column >= model().columns().size()) return;
  cellText_ = toWide(model().cell(row, column));
  // lstrcpynW writes at most cchTextMax characters, terminator included, so a longer cell is cut
  // short.
  lstrcpynW(info.item.pszText, cellText_.c_str(), info.item.cchTextMax);
}

void TableView::answered(UINT message, WPARAM) {
  // Runs after the control has handled WM_SETFOCUS, so a tab or click into the list tells the row
  // that already has the focus.
  if (message == WM_SETFOCUS) tellFocusedRow();
}

void TableView::tellFocusedRow() {
  // Searching from -1 starts at the first row; -1 is returned when no row has the focus, and the
  // cast keeps it negative.
  const auto row =
      static_cast<long>(SendMessageW(handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
  if (row >= 0 && GetFocus() == handle()) notifyRowFocus(handle(), row);
}

void TableView::draw(const DRAWITEMSTRUCT& item) {
  const auto row = static_cast<std::size_t>(item.itemID);
  if (row >= model().rowCount()) return;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = GetFocus() == handle();
  // A selected row is highlighted while the list has the focus and shown in the button face colour
  // otherwise, since LVS_SHOWSELALWAYS keeps it visible.
  FillRect(item.hDC, &item.rcItem,
           GetSysColorBrush(selected ? (focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW));
  const std::optional<Colour> colour = model().rowColour(row);
  COLORREF text = colour ? COLORREF(*colour) : GetSysColor(COLOR_WINDOWTEXT);
  // Highlight text replaces the row's colour only on the highlight background.
  if (selected && focused) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  SetTextColor(item.hDC, text);
  // Transparent, so the text does not paint over the fill.
  SetBkMode(item.hDC, TRANSPARENT);
  const int margin = GetSystemMetrics(SM_CXEDGE) * 2;
  for (std::size_t c = 0; c < model().columns().size(); ++c) {
    RECT cell{};
    // On input LVM_GETSUBITEMRECT reads the sub-item from top and the kind of rectangle from left.
    cell.top = static_cast<LONG>(c);
    cell.left = LVIR_LABEL;
    SendMessageW(handle(), LVM_GETSUBITEMRECT, item.itemID, reinterpret_cast<LPARAM>(&cell));
    if (c == 0) cell.left = item.rcItem.left;  // the first column's label rect leaves out its icon
    // Twice the edge width keeps the text off the column divider.
    cell.left += margin;
    const std::wstring words = toWide(model().cell(row, c));
    DrawTextW(item.hDC, words.c_str(), -1, &cell,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The focus rectangle is drawn only when the row has the focus and the list holds the keyboard
  // focus.
  if ((item.itemState & ODS_FOCUS) && focused) DrawFocusRect(item.hDC, &item.rcItem);
}

}  // namespace tk::win32
