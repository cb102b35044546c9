#include "toolkit/qt/table_views.h"

#include <QHeaderView>
#include <QScrollBar>

#include "toolkit/qt/colours.h"
#include "toolkit/qt/geometry.h"
#include "toolkit/qt/strings.h"

namespace tk::qt {

int TableRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TableRows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columns().size());
}

QVariant TableRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  if (role == Qt::DisplayRole) return toQString(table_.cell(row, column));
  // A reader going row by row hears each cell after its column's name: "Lap time 1:02.35".
  if (role == Qt::AccessibleTextRole) {
    const std::string cell = table_.cell(row, column);
    if (cell.empty()) return {};
    return toQString(table_.columns()[column].title + " " + cell);
  }
  if (role == Qt::ForegroundRole) {
    if (const std::optional<Colour> colour = table_.rowColour(row)) return toQColor(*colour);
  }
  return {};
}

QVariant TableRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columnCount()) return {};
  return toQString(table_.columns()[static_cast<std::size_t>(section)].title);
}

void TableRows::follow() {
  const Table::Change& change = table_.lastChange();
  const int count = static_cast<int>(table_.rowCount());
  if (change.kind == Table::Change::rowsAdded && static_cast<int>(change.row) == rows_ &&
      count > rows_) {
    beginInsertRows({}, rows_, count - 1);
    rows_ = count;
    endInsertRows();
    return;
  }
  if (change.kind == Table::Change::rowChanged && static_cast<int>(change.row) < rows_ &&
      count == rows_) {
    const int row = static_cast<int>(change.row);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    return;
  }
  beginResetModel();
  rows_ = count;
  endResetModel();
}

TableView::TableView(Table& table, QWidget* parent)
    : ViewOf(table, parent), rows_(new TableRows(table, widget())) {
  QTableView& view = *widget();
  view.setModel(rows_);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setTabKeyNavigation(false);  // Tab leaves the table for the next control
  view.setWordWrap(false);
  view.setCornerButtonEnabled(false);
  view.verticalHeader()->hide();
  // One line of text a row, with a little room: the style's default row is twice that.
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
  view.horizontalHeader()->setHighlightSections(false);
  view.horizontalHeader()->setStretchLastSection(true);
  for (std::size_t c = 0; c < table.columns().size(); ++c) {
    view.setColumnWidth(static_cast<int>(c), toPixels(table.columns()[c].width));
  }
  // The newest row stays in view as rows come, also when the view lays its rows out later (a
  // window opened on many rows); once the user scrolls, until the next row comes, the view stays
  // where the user took it.
  QScrollBar* scrollBar = view.verticalScrollBar();
  QObject::connect(scrollBar, &QScrollBar::rangeChanged, scrollBar,
                   [this, scrollBar](int, int end) {
                     if (showNewest_) scrollBar->setValue(end);
                   });
  QObject::connect(scrollBar, &QScrollBar::actionTriggered, scrollBar,
                   [this](int) { showNewest_ = false; });
}

void TableView::applyOwn(Property property) {
  if (property != Property::Items) return;
  rows_->follow();
  showNewest_ = true;
  widget()->scrollToBottom();
}

}  // namespace tk::qt
