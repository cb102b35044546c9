/*
 * Gives the colour dialog's swatch grids an accessible list interface and keeps readers told where
 * the grid's cursor stands. colourWellInterface builds a ColourWellAccessible for a grid, which
 * registers one SwatchAccessible per colour. Each swatch reads its colour from QColorDialog's
 * tables by turning its row-by-row index into the grid's column-by-column storage. A SwatchCursor,
 * hung on a grid by followSwatchCursors, records the cursor from the grid's signal and raises a
 * Focus event naming the swatch; the swatches' focused state and the list's focus child read that
 * record. swatchTakingFocus lets a caller name that swatch in the grid's own bare focus event.
 */
#include "toolkit/qt/colour_well_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "toolkit/accessible_text.h"
#include "toolkit/qt/strings.h"

namespace tk::qt {

namespace {

// Qt's grids: eight columns, the basic colours' six rows and the custom colours' two, each
// grid's colours kept column by column.
constexpr int swatchColumns = 8;
// Six rows of eight.
constexpr int basicSwatches = 48;

// The grid's class is private, so it is recognised by name; inherits() walks the meta-object
// chain, and null or non-widget objects are turned away first.
bool isSwatchGrid(const QObject* object) {
  return object != nullptr && object->isWidgetType() && object->inherits("QWellArray");
}

// Of the two grids, only the custom colours take a colour dropped on them.
bool isCustomGrid(const QWidget& grid) { return grid.acceptDrops(); }

// The basic grid's count is fixed here; the custom grid's is asked of QColorDialog.
int swatchCount(const QWidget& grid) {
  return isCustomGrid(grid) ? QColorDialog::customCount() : basicSwatches;
}

int swatchRows(const QWidget& grid) { return swatchCount(grid) / swatchColumns; }

// The index counts row by row, but the colours are stored column by column: in the basic grid (six
// rows), index 10 is row 1, column 2, so stored = 1 + 2 * 6 = 13.
QColor swatchColour(const QWidget& grid, int index) {
  const int row = index / swatchColumns;
  const int stored = row + (index % swatchColumns) * swatchRows(grid);
  return isCustomGrid(grid) ? QColorDialog::customColor(stored)
                            : QColorDialog::standardColor(stored);
}

// Where a grid's cursor stands, followed through its currentChanged(int row, int column) signal:
// the grid has no public way to ask. As no meta-object compiler runs here, the signal reaches the
// one method this object adds to QObject's through qt_metacall, as Qt Test's signal spy does.
class SwatchCursor : public QObject {
 public:
  // Parented to the grid, so it dies with it, and of() finds it among the grid's children.
  explicit SwatchCursor(QWidget* grid) : QObject(grid), grid_(grid) {
    // Until it first moves, the cursor stands on the chosen swatch, if any, else the first.
    const int row = grid->property("selectedRow").toInt();
    const int column = grid->property("selectedColumn").toInt();
    // With no chosen swatch the properties read negative and the cursor stays on the first.
    if (row >= 0 && column >= 0) index_ = row * swatchColumns + column;
    const int signal = grid->metaObject()->indexOfSignal("currentChanged(int,int)");
    if (signal >= 0) {
      // The slot index is the first method past QObject's own, the one method qt_metacall below
      // claims; with no such signal nothing is connected and the index never moves.
      QMetaObject::connect(grid, signal, this, QObject::staticMetaObject.methodCount(),
                           Qt::DirectConnection);
    }
  }

  int index() const { return index_; }

  static const SwatchCursor* of(const QObject& grid) {
    for (const QObject* child : grid.children()) {
      if (const auto* cursor = dynamic_cast<const SwatchCursor*>(child)) return cursor;
    }
    return nullptr;
  }

  int qt_metacall(QMetaObject::Call call, int id, void** arguments) override {
    // QObject's handler takes its own ids and returns the rest rebased, so id 0 here is the slot;
    // arguments[0] holds the return value, so the row and column are arguments[1] and [2].
    // Returning id - 1 passes any later ids on.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
    if (id == 0) moved(*static_cast<int*>(arguments[1]), *static_cast<int*>(arguments[2]));
    return id - 1;
  }

 private:
  // The grid tells its cursor as it takes the focus too; readers hear of a move alone, since
  // the focus coming is told by Qt.
  void moved(int row, int column) {
    // Row 2, column 3 gives 19; a negative row or column means no cursor, kept as -1.
    const int now = row < 0 || column < 0 ? -1 : row * swatchColumns + column;
    if (now == index_) return;
    index_ = now;
    // The new index is recorded even when nothing is told, so the focused state and the focus
    // child stay right afterwards.
    if (now < 0 || !grid_->hasFocus() || !QAccessible::isActive()) return;
    QAccessibleEvent focus(grid_, QAccessible::Focus);
    focus.setChild(now);
    QAccessible::updateAccessibility(&focus);
  }

  QWidget* grid_;
  int index_ = 0;
};

// Without a cursor follower this falls back to the first swatch, where a new follower starts.
int cursorIndex(const QWidget& grid) {
  const SwatchCursor* cursor = SwatchCursor::of(grid);
  return cursor != nullptr ? cursor->index() : 0;
}

// One swatch: its colour's name, chosen or not, pressed as the mouse clicks it.
class SwatchAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  SwatchAccessible(QWidget* grid, int index) : grid_(grid), index_(index) {}

  // The QPointer turns null once the grid is destroyed, which is why every method checks grid_
  // first.
  bool isValid() const override { return !grid_.isNull(); }
  // A swatch has no QObject of its own; it lives only as this interface.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name || !grid_) return {};
    const QColor colour = swatchColour(*grid_, index_);
    return toQString(colourWords(colour.red(), colour.green(), colour.blue()));
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!grid_) return state;
    state.focusable = true;
    state.selectable = true;
    // Focused only while the grid itself has the focus and its cursor stands on this swatch.
    state.focused = grid_->hasFocus() && cursorIndex(*grid_) == index_;
    // Chosen means the grid's selected row and column are this swatch's.
    state.selected = grid_->property("selectedRow").toInt() == index_ / swatchColumns &&
                     grid_->property("selectedColumn").toInt() == index_ % swatchColumns;
    state.invisible = !grid_->isVisible();
    return state;
  }
  QRect rect() const override {
    if (!grid_) return {};
    const QRect cell = cellRect();
    return {grid_->mapToGlobal(cell.topLeft()), cell.size()};
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action != pressAction() || !grid_) return;
    const QPointF centre = cellRect().center();
    const QPointF onScreen = grid_->mapToGlobal(centre);
    // A press with the left button held, then a release with none held, sent synchronously to the
    // grid as a mouse click would arrive.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held =
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent click(type, centre, onScreen, Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(grid_.data(), &click);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Integer cells: a 200 by 120 basic grid gives 25 by 20, so index 10 lies at (50, 20).
  QRect cellRect() const {
    const int width = grid_->width() / swatchColumns;
    const int height = grid_->height() / swatchRows(*grid_);
    return {(index_ % swatchColumns) * width, (index_ / swatchColumns) * height, width, height};
  }

  QPointer<QWidget> grid_;
  int index_;
};

// The grid: a list of its swatches, named by its label ("Basic colors").
class ColourWellAccessible : public QAccessibleWidget {
 public:
  // Each swatch is registered with QAccessible for an id, and the list keeps only the ids; the
  // swatch count is fixed when the interface is made.
  explicit ColourWellAccessible(QWidget* grid) : QAccessibleWidget(grid, QAccessible::List) {
    for (int index = 0; index < swatchCount(*grid); ++index) {
      swatchIds_.push_back(
          QAccessible::registerAccessibleInterface(new SwatchAccessible(grid, index)));
    }
  }
  // The swatches belong to this list, so they go with it.
  ~ColourWellAccessible() override {
    for (QAccessible::Id id : swatchIds_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(swatchIds_.size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return QAccessible::accessibleInterface(swatchIds_[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < swatchIds_.size(); ++i) {
      if (QAccessible::accessibleInterface(swatchIds_[i]) == child) return static_cast<int>(i);
    }
    return -1;
  }
  // x and y are screen coordinates, compared against each swatch's on-screen rectangle; the first
  // that contains the point is returned.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      if (child(i)->rect().contains(x, y)) return child(i);
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    // No focus child while the focus is elsewhere, or when the cursor index is out of range.
    return widget()->hasFocus() ? child(cursorIndex(*widget())) : nullptr;
  }

 private:
  std::vector<QAccessible::Id> swatchIds_;
};

}  // namespace

QAccessibleInterface* colourWellInterface(QObject* object) {
  // Anything else gets nullptr, so Qt looks for its interface elsewhere.
  if (!isSwatchGrid(object)) return nullptr;
  return new ColourWellAccessible(static_cast<QWidget*>(object));
}

void followSwatchCursors(QWidget& dialog) {
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    // A grid that already has a follower keeps it, so calling this again adds none.
    if (isSwatchGrid(widget) && SwatchCursor::of(*widget) == nullptr) new SwatchCursor(widget);
  }
}

int swatchTakingFocus(const QAccessibleEvent& event) {
  // An event already naming a child needs no swatch; only a Focus event on the bare grid does.
  if (event.type() != QAccessible::Focus || event.child() >= 0) return -1;
  if (!isSwatchGrid(event.object())) return -1;
  return cursorIndex(*static_cast<QWidget*>(event.object()));
}

}  // namespace tk::qt
