/*
 * Reads cells and row colours through the source functions, each index checked against the row
 * count and columns first. Every change goes through changed(), which stores it in lastChange_
 * before telling the backend, so a view asked at that moment already sees it.
 */
#include "toolkit/table.h"

namespace tk {

Table::Table(Container& parent, std::string name, std::vector<Column> columns, Rect bounds,
             int tabIndex)
    : Control(&parent, std::move(name), bounds, tabIndex), columns_(std::move(columns)) {}

std::string Table::cell(std::size_t row, std::size_t column) const {
  if (row >= rowCount_ || column >= columns_.size()) throw RuntimeError::subscriptOutOfRange();
  // An index in range with no source set reads as an empty cell.
  return text_ ? text_(row, column) : std::string();
}

std::optional<Colour> Table::rowColour(std::size_t row) const {
  if (row >= rowCount_) throw RuntimeError::subscriptOutOfRange();
  return colour_ ? colour_(row) : std::nullopt;
}

void Table::setSource(CellText text, RowColour colour) {
  text_ = std::move(text);
  colour_ = std::move(colour);
  changed({Change::allChanged, 0});
}

void Table::setRowCount(std::size_t count) {
  if (count == rowCount_) return;
  const std::size_t before = rowCount_;
  rowCount_ = count;
  // 5 rows becoming 8 reports rows added from row 5; 8 becoming 3 reports everything changed.
  changed(count > before ? Change{Change::rowsAdded, before} : Change{Change::allChanged, 0});
}

void Table::rowChanged(std::size_t row) {
  if (row >= rowCount_) throw RuntimeError::subscriptOutOfRange();
  changed({Change::rowChanged, row});
}

void Table::changed(Change change) {
  lastChange_ = change;
  notifyBackend(Property::Items);
}

}  // namespace tk
