#pragma once
// A read-only table: named columns and rows of text, read from a source the form gives it rather
// than copied into it, so a table of many thousand rows costs no memory of its own and a new row
// costs the same however many there are. Each change is told to the backend as it happens
// (Property::Items), and lastChange() says what it was, so a view adds or redraws only that row.
// A view shows the newest row whenever rows are added.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace tk {

class Table : public Control {
 public:
  struct Column {
    std::string title;
    Twips width;
  };
  using CellText = std::function<std::string(std::size_t row, std::size_t column)>;
  // The colour of a row's text where it stands out; nothing for the usual colour.
  using RowColour = std::function<std::optional<Colour>(std::size_t row)>;

  struct Change {
    enum Kind { rowsAdded, rowChanged, allChanged };
    Kind kind = allChanged;
    std::size_t row = 0;  // the first row added, or the row changed
  };

  Table(Container& parent, std::string name, std::vector<Column> columns, Rect bounds,
        int tabIndex);
  Kind kind() const override { return Kind::Table; }
  bool windowed() const override { return true; }

  const std::vector<Column>& columns() const { return columns_; }
  std::size_t rowCount() const { return rowCount_; }
  std::string cell(std::size_t row, std::size_t column) const;
  std::optional<Colour> rowColour(std::size_t row) const;

  // Where the rows come from; every row reads anew.
  void setSource(CellText text, RowColour colour = {});
  // Rows added at the end, or (a smaller count) the rows as a whole changed.
  void setRowCount(std::size_t count);
  // The source's row `row` reads differently now.
  void rowChanged(std::size_t row);
  const Change& lastChange() const { return lastChange_; }

 private:
  void changed(Change change);

  std::vector<Column> columns_;
  CellText text_;
  RowColour colour_;
  std::size_t rowCount_ = 0;
  Change lastChange_;
};

}  // namespace tk
