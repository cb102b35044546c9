#pragma once
// The table's view: a report list view that holds no rows of its own (LVS_OWNERDATA): it asks
// the table for a row's text when it shows it or a reader asks, so ten thousand rows cost it
// nothing, and a new row is a new count. It draws its rows itself, each in its colour.

#include <string>

#include "toolkit/table.h"
#include "toolkit/win32/control_views.h"

namespace tk::win32 {

class TableView : public ViewOf<Table> {
 public:
  TableView(Table& table, FormWindow& window, HWND parent);
  void draw(const DRAWITEMSTRUCT& item) override;

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT message, WPARAM wParam, LPARAM lParam) override;
  void answered(UINT message, WPARAM wParam) override;

 private:
  void tellFocusedRow();
  void addColumns();
  void followChange();

  int shownRows_ = 0;
  std::wstring cellText_;  // the text handed to the list view last, alive until it asks again
};

}  // namespace tk::win32
