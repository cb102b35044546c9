#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "toolkit/qt/accessibility.h"
#include "toolkit/qt/control_views.h"
#include "toolkit/qt/geometry.h"
#include "toolkit/qt/strings.h"

namespace tk::qt {

TextBoxView::TextBoxView(TextBox& box, QWidget* parent) : ViewOf(box, parent) {
  quietFocusSelection(*widget());
  // Every change the view does not make itself (its own are made with signals blocked): typing,
  // and a screen reader setting the text, which Qt does not count as an edit.
  QObject::connect(widget(), &QLineEdit::textChanged, [this](const QString& text) {
    model().edit(fromQString(text));
    apply(Property::Text);  // a handler may have changed it again
  });
}

void TextBoxView::applyOwn(Property property) {
  if (property == Property::MaxLength) {
    constexpr int noLimit = 32767;  // a line edit's own default, the longest text it takes
    const std::size_t limit = model().maxLength();
    widget()->setMaxLength(limit > 0 ? static_cast<int>(limit) : noLimit);
  }
  if (property != Property::Text) return;
  const QString text = toQString(model().text());
  if (widget()->text() != text) widget()->setText(text);  // leaves the cursor alone when equal
  apply(Property::Bounds);                                // the new text may need another width
}

// A box as narrow as the design's alarm boxes has too little room for three wide characters in
// the system's font, and would scroll its first one out of sight.
double TextBoxView::neededWidth() const {
  QLineEdit* field = widget();
  QStyleOptionFrame option;
  option.initFrom(field);
  option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
  const QRect contents = field->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                             .marginsRemoved(field->textMargins());
  // A line edit keeps two pixels clear each side of its text; one more for the caret.
  constexpr int lineEditMargin = 2;
  const int overhead = field->width() - contents.width() + 2 * lineEditMargin + 1;
  return field->fontMetrics().horizontalAdvance(field->text()) + overhead;
}

ComboBoxView::ComboBoxView(ComboBox& box, QWidget* parent) : ViewOf(box, parent) {
  widget()->setEditable(true);
  widget()->setInsertPolicy(QComboBox::NoInsert);  // Enter must not add the typed text as an item
  widget()->setCompleter(nullptr);                 // the model decides what typed text selects
  quietFocusSelection(*widget());
  QObject::connect(widget(), &QComboBox::activated, [this](int index) {
    model().choose(index);
    showSelectionAndText();
  });
  // Typing, and a screen reader setting the text, which Qt does not count as an edit. The box
  // also writes the field when it changes its own index (a pick from the list, an arrow key);
  // that is a choice, which `activated` brings to the model next, not an edit.
  QObject::connect(widget()->lineEdit(), &QLineEdit::textChanged, [this](const QString& text) {
    if (widget()->currentIndex() != model().listIndex()) return;
    if (text == toQString(model().text())) return;
    model().edit(fromQString(text));
    showSelectionAndText();
  });
}

void ComboBoxView::applyOwn(Property property) {
  const QSignalBlocker blocker(widget()->lineEdit());  // the view's own writes are no edits
  switch (property) {
    case Property::Items: {
      const QSignalBlocker blocker(widget());
      widget()->clear();
      for (const std::string& item : model().items()) widget()->addItem(toQString(item));
      showSelectionAndText();
      break;
    }
    case Property::ListIndex:
    case Property::Text:
      showSelectionAndText();
      break;
    case Property::Accessibility:
      // A screen reader meets the edit field on its own, and reads it by the box's name.
      widget()->lineEdit()->setAccessibleName(accessibleName());
      break;
    default:
      break;
  }
}

void ComboBoxView::showSelectionAndText() {
  const QSignalBlocker blocker(widget());
  const QSignalBlocker editBlocker(widget()->lineEdit());
  const int index = model().listIndex();
  if (widget()->currentIndex() != index) widget()->setCurrentIndex(index);
  // Selecting nothing empties the edit field; the model's text is what it shows.
  const QString text = toQString(model().text());
  if (widget()->currentText() != text) widget()->setEditText(text);
}

ListBoxView::ListBoxView(ListBox& list, QWidget* parent) : ViewOf(list, parent) {
  widget()->setSelectionMode(QAbstractItemView::SingleSelection);
  // Selection, not the current row: taking the focus makes a row current without choosing it.
  // A screen reader's selection adds a row to the one selected before; the new row is the
  // choice.
  QObject::connect(widget(), &QListWidget::itemSelectionChanged, [this] {
    for (QListWidgetItem* item : widget()->selectedItems()) {
      if (const int row = widget()->row(item); row != model().listIndex()) {
        model().choose(row);
        break;
      }
    }
    showSelection();
  });
}

void ListBoxView::applyOwn(Property property) {
  switch (property) {
    case Property::Items:
      widget()->clear();
      for (const std::string& item : model().items()) widget()->addItem(toQString(item));
      showSelection();
      break;
    case Property::ListIndex:
      showSelection();
      break;
    default:
      break;
  }
}

void ListBoxView::showSelection() {
  const QSignalBlocker blocker(widget());
  const int index = model().listIndex();
  if (index < 0) {
    widget()->clearSelection();
    return;
  }
  if (widget()->currentRow() != index || !widget()->item(index)->isSelected()) {
    widget()->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  }
}

}  // namespace tk::qt
