#include <QFocusEvent>
#include <QPainter>

#include "toolkit/qt/control_views.h"

namespace tk::qt {

namespace {

class FocusStopWidget : public QWidget {
 public:
  explicit FocusStopWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // A dotted rectangle around the control that inverts what it crosses, as Windows draws it, so
  // it shows on any colour. The style's own focus frame tints the whole control, whose colours
  // are the user's to choose.
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  void focusInEvent(QFocusEvent* event) override {
    update();
    QWidget::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    update();
    QWidget::focusOutEvent(event);
  }
};

}  // namespace

FocusStopView::FocusStopView(Control& control, QWidget* parent)
    : ControlView(control, new FocusStopWidget(parent)) {}

}  // namespace tk::qt
