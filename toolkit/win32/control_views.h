#pragma once
// One view class per windowed control kind. A view owns no model state: it shows its control's
// properties on a native control (model -> window, never taken for the user's action, since the
// view ignores what its own changes notify) and forwards the user's genuine actions, as the
// control reports them to its container, to the control's user-input methods (window -> model),
// then shows whatever the model made of them.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "toolkit/accessible_text.h"
#include "toolkit/buttons.h"
#include "toolkit/common_controls.h"
#include "toolkit/frame.h"
#include "toolkit/graphics.h"
#include "toolkit/lists.h"
#include "toolkit/painting.h"
#include "toolkit/text.h"
#include "toolkit/win32/colours.h"

namespace tk::win32 {

class FormWindow;

class ControlView {
 public:
  ControlView(Control& control, FormWindow& window, HWND handle);
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  Control& control() const { return control_; }
  HWND handle() const { return handle_; }

  // Shows one changed property of the control on its window.
  void apply(Property property);
  // Shows every property, for a newly made window or after the DPI changed.
  void applyAll();

  // A notification the control sent its container (WM_COMMAND, WM_NOTIFY, WM_HSCROLL or
  // WM_VSCROLL).
  void notified(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_CTLCOLOR*: the brush the control's background is filled with; null for the default.
  virtual HBRUSH background(HDC) { return nullptr; }
  // WM_DRAWITEM, for owner-drawn controls.
  virtual void draw(const DRAWITEMSTRUCT&) {}

 protected:
  // What a property means for the kind, after the common ones (bounds, visibility, enabling,
  // accessibility) are shown here.
  virtual void applyOwn(Property property) = 0;
  // Where the window is placed, in pixels at the window's DPI: the design's place, by the
  // toolkit's placement rule for the width its caption or text needs.
  virtual PixelRect shownBounds();
  // How wide the caption or text is with what the control needs around it; 0 where the
  // design's width always does.
  virtual double neededWidth() { return 0; }
  virtual void userAction(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // After the window class has answered a message sent to the control's own window.
  virtual void answered(UINT, WPARAM) {}
  FormWindow& window() const { return window_; }

 private:
  static LRESULT CALLBACK controlProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
  void tellReaders();
  void place(const PixelRect& bounds);

  Control& control_;
  FormWindow& window_;
  HWND handle_;
  WNDPROC systemProc_ = nullptr;  // the window class's own, which answers everything else
  std::optional<RECT> placedAt_;  // in the parent's pixels
  bool applying_ = false;         // what the control notifies meanwhile is our own doing
  bool told_ = false;             // whether readers have heard of the window
  ToldWords toldName_;
  ToldWords toldDescription_;
};

// Makes the view of a windowed control, its window a child of `parent`. Frames are made by the
// form's window, which also fills them.
std::unique_ptr<ControlView> makeView(Control& control, FormWindow& window, HWND parent);

// The text a native control shows now.
std::wstring windowText(HWND handle);
// How wide that text is in the control's font, on one line; `format` adds DrawText's flags
// (DT_NOPREFIX where "&" marks no access key).
int textWidthOf(HWND handle, UINT format = 0);
// The width a container leaves its children inside its border, in pixels at `scale`.
int innerWidthOf(const Container& container, double scale);

// Creates a child window for a control, visible from the start (its form's window is not yet
// shown; its view hides it if need be). Its first placement brings it in front of the siblings
// made before it.
HWND createControlWindow(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, HWND parent,
                         FormWindow& window);

// The view of a control of kind Model.
template <typename Model>
class ViewOf : public ControlView {
 public:
  using ModelType = Model;

 protected:
  ViewOf(Model& model, FormWindow& window, HWND handle) : ControlView(model, window, handle) {}
  Model& model() const { return static_cast<Model&>(control()); }
};

class CommandButtonView : public ViewOf<CommandButton> {
 public:
  CommandButtonView(CommandButton& button, FormWindow& window, HWND parent);
  void draw(const DRAWITEMSTRUCT& item) override;

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT message, WPARAM wParam, LPARAM lParam) override;
  double neededWidth() override;
};

// The check box and the option button: a box or circle with a caption on their back colour.
template <typename Model>
class CheckedButtonView : public ViewOf<Model> {
 public:
  HBRUSH background(HDC dc) override;

 protected:
  CheckedButtonView(Model& model, FormWindow& window, HWND parent, DWORD buttonStyle);
  void applyOwn(Property property) override;
  void userAction(UINT message, WPARAM wParam, LPARAM lParam) override;
  double neededWidth() override;
  void answered(UINT message, WPARAM wParam) override;

 private:
  void drawGlyphFocus(HDC dc);
  void showCheck();
  void showToldCheck();

  SolidBrush brush_;
  bool glyphOnly_ = false;              // the design leaves no room for the caption
  std::optional<ToldCheck> toldCheck_;  // none before the window shows its first check
};

class CheckBoxView : public CheckedButtonView<CheckBox> {
 public:
  CheckBoxView(CheckBox& box, FormWindow& window, HWND parent);
};

// The system's exclusion is off: the model clears the other buttons of the group, and the view
// of each follows.
class OptionButtonView : public CheckedButtonView<OptionButton> {
 public:
  OptionButtonView(OptionButton& button, FormWindow& window, HWND parent);
};

class TextBoxView : public ViewOf<TextBox> {
 public:
  TextBoxView(TextBox& box, FormWindow& window, HWND parent);

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT message, WPARAM wParam, LPARAM lParam) override;
  double neededWidth() override;

 private:
  int fieldOverhead() const;
  void showFromFirstCharacter();
};

class ComboBoxView : public ViewOf<ComboBox> {
 public:
  ComboBoxView(ComboBox& box, FormWindow& window, HWND parent);

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Posted to itself once the opened list has closed and the system has settled its selection.
  static constexpr WORD listClosed = 0x4000;

  void showSelectionAndText();
  void selectInListOnly(int index);
  HWND field() const;
  bool hasFocus() const;
  void listClosing(bool chose);
  void chooseSelected();
  void fitHeight();
  void narrowFieldMargins();

  bool closedByChoice_ = false;
};

class ListBoxView : public ViewOf<ListBox> {
 public:
  ListBoxView(ListBox& list, FormWindow& window, HWND parent);

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT message, WPARAM wParam, LPARAM lParam) override;
  void answered(UINT message, WPARAM wParam) override;

 private:
  void showSelection();
  void tellChosenRowFocused();
};

class ProgressBarView : public ViewOf<ProgressBar> {
 public:
  ProgressBarView(ProgressBar& bar, FormWindow& window, HWND parent);
  HBRUSH background(HDC dc) override;

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT, WPARAM, LPARAM) override {}

 private:
  SolidBrush brush_;
};

class SliderView : public ViewOf<Slider> {
 public:
  SliderView(Slider& slider, FormWindow& window, HWND parent);
  HBRUSH background(HDC dc) override;

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  SolidBrush brush_;
};

class PictureBoxView : public ViewOf<PictureBox> {
 public:
  PictureBoxView(PictureBox& box, FormWindow& window, HWND parent);

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT, WPARAM, LPARAM) override {}
};

// A painted control a keyboard user can stop at (the dial): a window of no size in the tab order,
// whose object tells readers what the control says at the moment they ask. Its container shows
// the focus around the control.
class FocusStopView : public ControlView {
 public:
  FocusStopView(Control& control, FormWindow& window, HWND parent);

 protected:
  void applyOwn(Property) override {}
  void userAction(UINT, WPARAM, LPARAM) override {}
  PixelRect shownBounds() override;
  void answered(UINT message, WPARAM wParam) override;

 private:
  void repaintControl();
};

class FrameView : public ControlView {
 public:
  FrameView(Frame& frame, FormWindow& window, HWND handle);

 protected:
  void applyOwn(Property property) override;
  void userAction(UINT, WPARAM, LPARAM) override {}
};

}  // namespace tk::win32
