#include <QSignalBlocker>

#include "toolkit/control_placement.h"
#include "toolkit/qt/accessibility.h"
#include "toolkit/qt/colours.h"
#include "toolkit/qt/container_widgets.h"
#include "toolkit/qt/control_views.h"
#include "toolkit/qt/geometry.h"
#include "toolkit/qt/strings.h"
#include "toolkit/qt/table_views.h"
#include "toolkit/view_building.h"

namespace tk::qt {

ControlView::ControlView(Control& control, QWidget* widget) : control_(control), widget_(widget) {
  widget_->setObjectName(toQString(control.name()));
  linkToControl(*widget_, control);
  // The form's pointer (an hourglass, say) is for its own surface; over a control the pointer
  // is the control's own, the arrow unless the widget chose one (a text box's I-beam).
  if (!widget_->testAttribute(Qt::WA_SetCursor)) widget_->setCursor(Qt::ArrowCursor);
}

void ControlView::apply(Property property) {
  const QSignalBlocker blocker(widget_);
  switch (property) {
    case Property::Bounds:
      widget_->setGeometry(shownGeometry());
      applyOwn(property);
      break;
    case Property::Visible:
      widget_->setVisible(control_.visible());
      break;
    case Property::Enabled:
      widget_->setEnabled(control_.enabled());
      break;
    case Property::Accessibility:
      widget_->setAccessibleName(accessibleName());
      widget_->setAccessibleDescription(toQString(control_.accessibleDescription()));
      widget_->setToolTip(toQString(control_.toolTip()));
      applyOwn(property);  // for a view to name the parts of its widget
      break;
    default:
      applyOwn(property);
      break;
  }
}

// The design's place, by the toolkit's placement rule for the width the caption or text needs.
QRect ControlView::shownGeometry() const {
  const Container& container = *control_.parent();
  const double inside = toPixels(container.bounds().width) - (container.kind() == Kind::Frame);
  return toQRect(placementOf(control_, 1, neededWidth(), inside));
}

QString ControlView::accessibleName() const { return toQString(control_.accessibleName()); }

void ControlView::applyAll() {
  for (Property property : viewProperties) apply(property);
}

namespace {
// The view class of each kind of control.
struct ViewKinds {
  using Base = ControlView;
  using FocusStop = FocusStopView;
  using CommandButton = CommandButtonView;
  using CheckBox = CheckBoxView;
  using OptionButton = OptionButtonView;
  using TextBox = TextBoxView;
  using ComboBox = ComboBoxView;
  using ListBox = ListBoxView;
  using ProgressBar = ProgressBarView;
  using Slider = SliderView;
  using PictureBox = PictureBoxView;
  using Table = TableView;
};
}  // namespace

std::unique_ptr<ControlView> makeView(Control& control, QWidget* parent) {
  return makeViewOfKind<ViewKinds>(control, parent);
}

FrameView::FrameView(Frame& frame, FrameWidget* widget) : ControlView(frame, widget) {}

void FrameView::applyOwn(Property property) {
  if (property == Property::BackColour || property == Property::Caption) widget()->update();
}

void showBackColour(QWidget& widget, Colour colour) {
  QPalette palette = widget.palette();
  // Buttons paint their background in the button role, not the window one. A caption on a
  // background of the control's own stays readable whatever that colour is.
  const QColor background = toQColor(colour);
  palette.setColor(widget.backgroundRole(), background);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, widget.foregroundRole(), captionColourOn(colour));
  }
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

}  // namespace tk::qt
