#pragma once
// The top-level window that shows one form on Qt: its menu bar, its client area and every
// control. What every form window does is its toolkit base's; this holds what talks to Qt.

#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/form_window_base.h"
#include "toolkit/form_windows.h"
#include "toolkit/qt/container_widgets.h"
#include "toolkit/qt/control_views.h"

namespace tk {
class Menu;
}

namespace tk::qt {

class FormWindow : public QMainWindow, public FormWindowBase<ControlView, ContainerWidget> {
 public:
  explicit FormWindow(Form& form);
  ~FormWindow() override;

  QWidget* client() const { return client_; }
  // The widget that shows a windowed control or a container; null for graphical controls.
  QWidget* widgetOf(const Control& control) const;

  // Shows the window (placed as the form asks), restored if it was minimised, in front and
  // active; the first time, with the focus on the first control in tab order that can take it.
  void present();
  // Marks the window urgent while another is the active one; Qt ends the request when it is.
  void askForAttention() { QApplication::alert(this); }
  std::optional<ScreenPoint> placeShown() const {
    if (!isVisible()) return std::nullopt;
    return ScreenPoint{pos().x(), pos().y()};
  }
  void moveTo(ScreenPoint point) { move(point.x, point.y); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::unique_ptr<ControlView> makeView(Control& control, ContainerWidget& parent) override;
  std::pair<std::unique_ptr<ControlView>, ContainerWidget*> makeFrame(
      Frame& frame, ContainerWidget& parent) override;
  void giveFocus(ControlView& view, FocusReason reason) override;
  ControlView* focusedView() const override;
  void showFormChange(Property property) override;
  void repaintClientArea() override { client_->update(); }
  void repaintIn(ContainerWidget& container, const Control& control) override;
  void tellReadersIn(ContainerWidget& container, const Control& control) override;
  void stopForwarding() override;

  void setWindowStyle();
  void showAccessibility();
  void addMenus();
  bool moveWithinOptionGroup(const QKeyEvent& key);
  void watchKeys();
  void fixSize();
  void returnToNormalState(Qt::WindowState state);
  void fixSizeAgainWhenNormal();
  bool isMenuShortcut(const QKeyEvent& key) const;

  ClientAreaWidget* client_;
  std::vector<QKeySequence> menuShortcuts_;
  QSize fixedSize_;            // the whole window's, menu bar and title included; set when shown
  bool sizeReleased_ = false;  // only while a maximised or full-screen state is undone
  bool askingForNormalState_ = false;
};

}  // namespace tk::qt
