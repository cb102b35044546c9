#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <optional>

#include "toolkit/control_placement.h"
#include "toolkit/painting.h"
#include "toolkit/qt/accessibility.h"
#include "toolkit/qt/colours.h"
#include "toolkit/qt/control_views.h"
#include "toolkit/qt/geometry.h"
#include "toolkit/qt/strings.h"

namespace tk::qt {

// A push button whose face, when it has a colour of its own, is that colour and nothing else.
// The widget style shades a button's face as a gradient of its palette colour, which turns a
// red face salmon; here the style draws only the frame, the caption and the focus.
class ColouredFaceButton : public QPushButton {
 public:
  explicit ColouredFaceButton(QWidget* parent) : QPushButton(parent) {}

  void setFace(const QColor& face) {
    face_ = face;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!face_) {
      QPushButton::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // Inside the frame's two pixels: its outline and its inner light edge.
    painter.fillRect(rect().adjusted(2, 2, -2, -2), *face_);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }

 private:
  std::optional<QColor> face_;
};

// The caption without its access key's "&", with a frame's two pixels and a pixel of air each
// side.
double CommandButtonView::neededWidth() const {
  QString caption = widget()->text();
  caption.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&');
  return widget()->fontMetrics().horizontalAdvance(caption) + 2 * (2 + 1);
}

double checkedButtonWidth(const QAbstractButton& button, const Control& control) {
  const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
  const QStyle& style = *button.style();
  const int glyph =
      style.pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth) +
      style.pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                              : QStyle::PM_CheckBoxLabelSpacing);
  const QFontMetrics metrics = button.fontMetrics();
  return checkedButtonNeeds(toPixels(control.bounds().width), glyph,
                            metrics.horizontalAdvance(button.text()), metrics.averageCharWidth());
}

CommandButtonView::CommandButtonView(CommandButton& button, QWidget* parent)
    : ViewOf(button, parent) {
  // Enter presses the focused button, as Space does.
  widget()->setAutoDefault(true);
  QObject::connect(widget(), &QPushButton::clicked, [this] { model().click(); });
}

void CommandButtonView::applyOwn(Property property) {
  if (property == Property::Caption) {
    widget()->setText(toQString(model().caption()));
    apply(Property::Bounds);  // the new caption may need another width
  }
  if (property == Property::BackColour && model().graphical()) {
    const QColor face = toQColor(model().backColour());
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::ButtonText, captionColourOn(model().backColour()));
    widget()->setPalette(palette);
    widget()->setFace(face);
  }
}

CheckBoxView::CheckBoxView(CheckBox& box, QWidget* parent) : ViewOf(box, parent) {
  QObject::connect(widget(), &QCheckBox::clicked, [this] {
    const CheckNewsHeld held(*widget());
    model().click();
    apply(Property::Value);  // Qt toggled the box itself; show the model's value instead
  });
}

void CheckBoxView::applyOwn(Property property) {
  switch (property) {
    case Property::Caption:
      widget()->setText(toQString(model().caption()));
      apply(Property::Bounds);  // the new caption may need another width
      break;
    case Property::BackColour:
      showBackColour(*widget(), model().backColour());
      break;
    case Property::Value:
      widget()->setCheckState(model().value() == CheckBox::Checked  ? Qt::Checked
                              : model().value() == CheckBox::Grayed ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
      break;
    default:
      break;
  }
}

OptionButtonView::OptionButtonView(OptionButton& button, QWidget* parent) : ViewOf(button, parent) {
  widget()->setAutoExclusive(false);
  QObject::connect(widget(), &QRadioButton::clicked, [this] {
    const CheckNewsHeld held(*widget());
    model().click();
    apply(Property::Value);  // clicking a selected button must not clear it
  });
}

void OptionButtonView::applyOwn(Property property) {
  switch (property) {
    case Property::Caption:
      widget()->setText(toQString(model().caption()));
      apply(Property::Bounds);  // the new caption may need another width
      break;
    case Property::BackColour:
      showBackColour(*widget(), model().backColour());
      break;
    case Property::Value:
      widget()->setChecked(model().value());
      break;
    default:
      break;
  }
}

}  // namespace tk::qt
