#pragma once
// The top-level window that shows one form on Win32: its menu bar, its client area and every
// control. What every form window does is its toolkit base's; this holds what talks to Windows.

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/form_window_base.h"
#include "toolkit/form_windows.h"
#include "toolkit/win32/container_windows.h"
#include "toolkit/win32/control_views.h"

struct IAccessible;

namespace tk {
class Menu;
}

namespace tk::win32 {

class FormWindow : public FormWindowBase<ControlView, ContainerWindow> {
 public:
  explicit FormWindow(Form& form);
  ~FormWindow() override;

  HWND handle() const { return window_; }
  HWND client() const { return clientArea().handle(); }
  // The window showing a windowed control or a container; null for graphical controls.
  HWND handleOf(const Control& control) const;
  ControlView* viewOfHandle(HWND handle) const;

  int dpi() const { return dpi_; }
  double scale() const;
  HFONT font() const { return font_; }
  int nextControlId() { return nextControlId_++; }

  // Shows the window (placed as the form asks) and, the first time, gives the focus to the first
  // control in tab order that can take it.
  void present();

  // The keys a dialog handles, for a message on its way to this window or a control in it: the
  // menus' shortcuts wherever the focus is, Tab in the order of TabIndex, Enter and Esc for the
  // default and cancel buttons, Alt with a caption's access key. True when the key was used.
  bool translateKey(MSG& message);

  // Flashes the task-bar button while another window is the active one, until this one is.
  void askForAttention();
  std::optional<ScreenPoint> placeShown() const;
  void moveTo(ScreenPoint point);

  void showToolTip(HWND handle, const std::string& toolTip);
  // Hands a mouse message of a control's window to the tooltips, which show on a hover.
  void relayToToolTips(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
  // What assistive technology reads of a control's or container's window: its accessible name,
  // description and role, and a container's painted children, which have no windows of their
  // own. Null where the system's own object says all. The caller owns one reference.
  IAccessible* accessibleObjectOf(HWND handle) const;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  std::unique_ptr<ControlView> makeView(Control& control, ContainerWindow& parent) override;
  std::pair<std::unique_ptr<ControlView>, ContainerWindow*> makeFrame(
      Frame& frame, ContainerWindow& parent) override;
  void kept(ControlView& view) override { viewsByHandle_[view.handle()] = &view; }
  void giveFocus(ControlView& view, FocusReason reason) override;
  ControlView* focusedView() const override;
  void showFormChange(Property property) override;
  void repaintClientArea() override { InvalidateRect(client(), nullptr, FALSE); }
  void repaintIn(ContainerWindow& container, const Control& control) override {
    container.showChange(control);
  }
  void tellReadersIn(ContainerWindow& container, const Control& control) override {
    container.notifySpokenChange(control);
  }
  void stopForwarding() override { ShowWindow(window_, SW_HIDE); }

  void makeMenus();
  bool arrowKeyDown(WPARAM key);
  bool dialogKeyDown(const MSG& message);
  void fixSize();
  void changeDpi(int dpi, const RECT& suggested);
  void stopAskingForAttention();

  HWND window_ = nullptr;
  int dpi_ = 96;
  HFONT font_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HWND toolTips_ = nullptr;
  std::vector<Menu*> menuItems_;  // by command id, from firstMenuId
  std::vector<std::unique_ptr<ContainerWindow>> containerWindows_;
  std::unordered_map<HWND, ControlView*> viewsByHandle_;
  HWND lastFocus_ = nullptr;  // given back when the window is active again
  int nextControlId_ = 100;
  bool shownBefore_ = false;
  bool askingForAttention_ = false;
};

}  // namespace tk::win32
