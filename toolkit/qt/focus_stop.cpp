#include <QFocusEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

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
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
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
