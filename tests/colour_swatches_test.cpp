// The colour dialog's swatch grids as a screen reader meets them: Qt's private grid found by its
// class name, a list of swatches named by their colours, the swatch under the cursor focused as
// the arrows move it, and a press choosing it. Pins what the interface assumes of Qt's grid (its
// class name, its cursor signal, its colours kept column by column), which a new Qt may change.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QTest>

#include "toolkit/accessible_text.h"
#include "toolkit/qt/accessibility.h"
#include "toolkit/qt/colour_well_accessible.h"

namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "colour_swatches_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: torn down among the exit handlers it would outlive Qt's own statics.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

QWidget* basicColours(QColorDialog& dialog) {
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (widget->inherits("QWellArray") && !widget->acceptDrops()) return widget;
  }
  return nullptr;
}

std::string words(const QColor& colour) {
  return tk::colourWords(colour.red(), colour.green(), colour.blue());
}

TEST(ColourSwatches, ReadByNameFollowedByTheArrowsAndChosenByAPress) {
  application();
  tk::qt::installAccessibleInterfaces();
  QColorDialog dialog(Qt::black);
  tk::qt::followSwatchCursors(dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QWidget* grid = basicColours(dialog);
  ASSERT_NE(grid, nullptr) << "Qt's swatch grid is no longer a QWellArray";
  grid->setFocus();

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), "Basic colors") << "named by its label";
  ASSERT_EQ(list->childCount(), 48);
  // Row by row for a reader; Qt keeps the grid's six rows of colours column by column.
  EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(), "black");
  EXPECT_EQ(list->child(1)->text(QAccessible::Name).toStdString(),
            words(QColorDialog::standardColor(6)));
  EXPECT_EQ(list->child(8)->text(QAccessible::Name).toStdString(),
            words(QColorDialog::standardColor(1)));

  ASSERT_EQ(list->focusChild(), list->child(0)) << "the cursor starts on black, the colour shown";
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(list->focusChild(), list->child(1));
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(list->focusChild(), list->child(9));
  EXPECT_TRUE(list->child(9)->state().focused);
  EXPECT_FALSE(list->child(9)->state().selected) << "the cursor alone chooses nothing";

  QAccessibleInterface* swatch = list->child(10);
  swatch->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(swatch->state().selected);
  EXPECT_EQ(dialog.currentColor(), QColorDialog::standardColor(2 * 6 + 1))
      << "the press chose the swatch, as a click does";
}

}  // namespace
