#pragma once
// The windows of the two container kinds, a form's client area and a frame, and the picture box.
// A container paints its back colour, then its graphical children in stacking order, into a
// buffer that it copies to the screen at once (no flicker); windowed children are real child
// windows on top. It passes what its child controls report on to the form's window.

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/accessible_text.h"
#include "toolkit/control.h"
#include "toolkit/painting.h"
#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/graphical_painter.h"

namespace tk {
class Form;
class Frame;
class PictureBox;
}  // namespace tk

namespace tk::win32 {

class FormWindow;

// Whether assistive technology has asked any of the program's windows for its object. Until one
// has, telling readers what a painted child now says is work for no one: under Wine, whose
// IsWinEventHookInstalled always says yes, it cost each tick a standard accessible object and
// four round trips to the Wine server.
bool readersHaveAsked();
// Called with each request for a window's client object, the one readers ask for.
void noteReaderAsked();

class ContainerWindow {
 public:
  ContainerWindow(const Container& container, FormWindow& window, HWND parent);
  virtual ~ContainerWindow();
  ContainerWindow(const ContainerWindow&) = delete;
  ContainerWindow& operator=(const ContainerWindow&) = delete;

  HWND handle() const { return handle_; }
  const Container& container() const { return container_; }

  // Repaints a graphical child after a change: where it was shown and where it shows now.
  void showChange(const Control& child);
  // After the DPI changed: everything is measured and painted anew.
  void rescale();
  // Paints the area (client pixels) on `dc`, as WM_PAINT and WM_PRINTCLIENT do.
  void paint(HDC dc, const RECT& area);

  // The window's object for assistive technology: the container's name and description, its
  // painted children as elements, and on a form's client area its latest announcement last.
  // The caller owns one reference.
  IAccessible* accessibleObject() const;
  // Tells listening readers when what a painted child says has changed since they were last
  // told; nothing when it says the same.
  void notifySpokenChange(const Control& child);
  // Tells them the form's latest announcement (a form's client area only).
  void announce();

 protected:
  virtual void paintBackground(const Canvas& canvas) = 0;
  FormWindow& window() const { return window_; }
  void clientSize(int& width, int& height) const;

 private:
  static LRESULT CALLBACK windowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  PixelRect shownArea(const Control& child) const;
  // Where a graphical child paints, in the window's font and scale.
  PixelRect areaOf(const Control& child) const;
  void invalidate(const PixelRect& area);
  void paintFocus(const std::vector<const Control*>& children);
  // The buffer painted into, as large as the window; made anew when the window's size changes.
  void makeBuffer(HDC screen, int width, int height);
  void dropBuffer();

  const Container& container_;
  FormWindow& window_;
  HWND handle_ = nullptr;
  ShownAreas shownAreas_;
  std::unordered_map<const Control*, ToldWords> told_;
  HDC bufferDc_ = nullptr;
  HBITMAP bufferBitmap_ = nullptr;
  HGDIOBJ bufferOldBitmap_ = nullptr;
  std::uint32_t* bufferPixels_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bufferImage_;
  SIZE bufferSize_{};
};

// The client area of a form: its back colour and its picture, unscaled at the top left. The two
// are drawn once into a kept bitmap and copied from it: drawing the picture anew each time a
// hand moved over it was most of what a tick cost under Wine.
class ClientAreaWindow : public ContainerWindow {
 public:
  ClientAreaWindow(const Form& form, FormWindow& window, HWND parent);
  ~ClientAreaWindow() override;

 protected:
  void paintBackground(const Canvas& canvas) override;

 private:
  struct Look {
    Colour backColour = 0;
    std::string picture;
    double scale = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Look&, const Look&) = default;
  };
  void keepBackground(const Canvas& canvas, const Look& look);
  void dropBackground();

  const Form& form_;
  Look keptLook_;
  HDC keptDc_ = nullptr;
  HBITMAP keptBitmap_ = nullptr;
  HGDIOBJ keptOldBitmap_ = nullptr;
};

// A frame: filled with its back colour, an etched border with the caption set into its top edge.
class FrameWindow : public ContainerWindow {
 public:
  FrameWindow(const Frame& frame, FormWindow& window, HWND parent);

 protected:
  void paintBackground(const Canvas& canvas) override;

 private:
  const Frame& frame_;
};

// Registers a window class of the program's own with its window procedure.
void registerClass(const wchar_t* name, WNDPROC windowProc);

// The window of a picture box: its picture at the top left inside a sunken border.
HWND createPictureBoxWindow(const PictureBox& box, FormWindow& window, HWND parent);

}  // namespace tk::win32
