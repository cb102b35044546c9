#pragma once
// The table's view: a QTableView over a model that reads the table's source row by row, so ten
// thousand rows cost the widget nothing until they are on screen, and a new row is one insert.

#include <QAbstractTableModel>
#include <QTableView>

#include "toolkit/qt/control_views.h"
#include "toolkit/table.h"

namespace tk::qt {

class TableRows : public QAbstractTableModel {
 public:
  explicit TableRows(const Table& table, QObject* parent)
      : QAbstractTableModel(parent), table_(table) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Follows the table's last change; anything but the one expected next shows the table anew.
  void follow();

 private:
  const Table& table_;
  int rows_ = 0;
};

class TableView : public ViewOf<Table, QTableView> {
 public:
  TableView(Table& table, QWidget* parent);

 protected:
  void applyOwn(Property property) override;

 private:
  TableRows* rows_;
  bool showNewest_ = true;
};

}  // namespace tk::qt
