/*
 * Gives the toolkit's containers (a form's client area and frames) windows that paint their
 * graphical children themselves and route the notifications of their windowed children to those
 * children's views. Each paint is drawn into an off-screen 32-bit DIB section, which GDI and a
 * GDI+ bitmap share, and only the invalid rectangle is copied to the screen. A ShownAreas record
 * of each child's on-screen area lets a change invalidate both where the child was and where it
 * now is. For readers, a container's object lists its presented children as painted elements, and
 * a form's object adds an alert element that carries its last announcement. Picture boxes get a
 * separate, simple window class that owns a small record tying it to its model.
 */
#include "toolkit/win32/container_windows.h"

#include <algorithm>

#include "toolkit/accessible_text.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/graphics.h"
#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/colours.h"
#include "toolkit/win32/control_views.h"
#include "toolkit/win32/form_window.h"
#include "toolkit/win32/graphical_painter.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

// The class has no background brush, so its windows must paint every pixel they own.
void registerClass(const wchar_t* name, WNDPROC windowProc) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

namespace {

// Each class is registered once, when its first window is created.
constexpr wchar_t containerClassName[] = L"StopwatchToolkitContainer";
constexpr wchar_t pictureBoxClassName[] = L"StopwatchToolkitPicture";

// A child window's messages reach the object behind it through the window's user data.
template <typename Object>
Object* objectOf(HWND handle, UINT message, LPARAM lParam) {
  // WM_NCCREATE carries the object pointer given to CreateWindowExW, and it is stored in the user
  // data for all later messages. A message that comes earlier finds the user data still zero and
  // gets null.
  if (message == WM_NCCREATE) {
    auto* object = static_cast<Object*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return object;
  }
  return reinterpret_cast<Object*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

// The child window a notification comes from, or null for one that names none.
HWND notifyingChild(UINT message, WPARAM wParam, LPARAM lParam) {
  // For the colour and command messages, lParam is the child's handle; for WM_NOTIFY and
  // WM_DRAWITEM the handle is inside the structure. Any other message gives null, so the container
  // handles it itself.
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM:
      return reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    default:
      (void)wParam;
      return nullptr;
  }
}

}  // namespace

namespace {
// Set by the first request for any container's client object and never cleared; until then, name
// and value events are not worth computing.
bool readersAsked = false;
}

bool readersHaveAsked() { return readersAsked; }
void noteReaderAsked() { readersAsked = true; }

ContainerWindow::ContainerWindow(const Container& container, FormWindow& window, HWND parent)
    : container_(container),
      window_(window),
      shownAreas_(container, [this](const Control& child) { return shownArea(child); }) {
  // Registration runs once per process, through the initialisation of a function-local static.
  static const bool registered = (registerClass(containerClassName, &windowProc), true);
  (void)registered;
  // Passing `this` lets windowProc set handle_ during WM_NCCREATE, before CreateWindowExW returns.
  // The window starts at zero size and is placed later.
  handle_ =
      CreateWindowExW(WS_EX_CONTROLPARENT, containerClassName, toWide(container.name()).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                      nullptr, GetModuleHandleW(nullptr), this);
  SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The user data is cleared so that any message still arriving finds no object and goes to
// DefWindowProcW. The window itself is not destroyed here.
ContainerWindow::~ContainerWindow() {
  dropBuffer();
  if (IsWindow(handle_)) SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
}

void ContainerWindow::clientSize(int& width, int& height) const {
  RECT client;
  GetClientRect(handle_, &client);
  width = client.right;
  height = client.bottom;
}

// Before the window exists, handle_ is null, so the client size stays 0×0 and the area comes out
// empty. For example, in a 200×100 client, a line at {150, 50, width 100, height 10} is cut to
// {150, 50, 50, 10} before alignment.
PixelRect ContainerWindow::shownArea(const Control& child) const {
  // A line may reach far outside; only what lies within the window can be shown.
  int width = 0;
  int height = 0;
  if (handle_) clientSize(width, height);
  return areaOf(child).intersected({0, 0, double(width), double(height)}).aligned();
}

PixelRect ContainerWindow::areaOf(const Control& child) const {
  // Only a visible label is measured by its text in the window's font; a hidden label, like every
  // other control, takes its painted area.
  if (child.kind() == Kind::Label && child.visible()) {
    return labelArea(static_cast<const Label&>(child), window_.font(), window_.scale());
  }
  return paintedArea(child, window_.scale(), pictureSize);
}

void ContainerWindow::invalidate(const PixelRect& area) {
  // Empty areas are skipped; FALSE asks for no erase, since paint covers the whole area.
  if (area.isEmpty()) return;
  const RECT rect{int(area.left), int(area.top), int(area.right()), int(area.bottom())};
  InvalidateRect(handle_, &rect, FALSE);
}

void ContainerWindow::showChange(const Control& child) {
  // Invalidating both areas clears a moved or shrunk child from its old place and draws it at its
  // new one.
  const ShownAreas::Change change = shownAreas_.update(child);
  invalidate(change.before);
  invalidate(change.after);
}

void ContainerWindow::rescale() {
  // The buffer is dropped and every area is measured again at the new scale, then the whole window
  // repaints.
  dropBuffer();
  shownAreas_.measureAll();
  InvalidateRect(handle_, nullptr, FALSE);
}

void ContainerWindow::makeBuffer(HDC screen, int width, int height) {
  // The buffer is kept while the client size is unchanged. Rows of 32 bits need no padding, so a
  // GDI+ stride of width×4 bytes (1200 for width 300) matches the DIB's layout.
  if (bufferDc_ && bufferSize_.cx == width && bufferSize_.cy == height) return;
  dropBuffer();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first, as GDI+ lays out its images
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bufferDc_ = CreateCompatibleDC(screen);
  bufferBitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bufferOldBitmap_ = SelectObject(bufferDc_, bufferBitmap_);
  bufferPixels_ = static_cast<std::uint32_t*>(bits);
  bufferImage_ = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppRGB,
                                                   static_cast<BYTE*>(bits));
  bufferSize_ = {width, height};
}

void ContainerWindow::dropBuffer() {
  if (!bufferDc_) return;
  // The GDI+ image wraps the DIB's bits, so it goes first. The old bitmap is selected back before
  // deleting, because a bitmap still selected into a DC cannot be deleted.
  bufferImage_.reset();
  SelectObject(bufferDc_, bufferOldBitmap_);
  DeleteObject(bufferBitmap_);
  DeleteDC(bufferDc_);
  bufferDc_ = nullptr;
}

void ContainerWindow::paint(HDC dc, const RECT& area) {
  int width = 0;
  int height = 0;
  clientSize(width, height);
  // A zero-sized client, such as before the window is placed, paints nothing.
  if (width <= 0 || height <= 0) return;
  makeBuffer(dc, width, height);
  const Canvas canvas{bufferDc_, *bufferImage_, bufferPixels_,   width,
                      height,    area,          window_.scale(), window_.font()};
  // SelectClipRgn keeps its own copy of the region, so the handle can be deleted at once.
  HRGN clip = CreateRectRgnIndirect(&area);
  SelectClipRgn(bufferDc_, clip);
  DeleteObject(clip);
  paintBackground(canvas);
  // PixelRect takes left, top, width and height; rcPaint {10, 20, 110, 70} becomes {10, 20, 100,
  // 50}.
  const PixelRect painted{double(area.left), double(area.top), double(area.right - area.left),
                          double(area.bottom - area.top)};
  const std::vector<const Control*> children = paintedChildren(container_);
  for (const Control* child : children) {
    if (areaOf(*child).intersects(painted)) {
      paintGraphical(canvas, *child);
    }
  }
  paintFocus(children);
  // Finishes GDI's batched drawing on the shared bits before they are copied. The clip is then
  // removed so later drawing on the buffer starts unclipped.
  GdiFlush();
  SelectClipRgn(bufferDc_, nullptr);
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, bufferDc_,
         area.left, area.top, SRCCOPY);
}

namespace {

RECT toRect(const PixelRect& area) {
  return {int(area.left), int(area.top), int(area.right()), int(area.bottom())};
}

}  // namespace

// A painted control's focus stop is a window of no size: the focus shows around the control.
void ContainerWindow::paintFocus(const std::vector<const Control*>& children) {
  // Only a focus window that is a direct child of this container can be a painted control's stop.
  // The rectangle follows the control's design bounds at the current scale.
  HWND focus = GetFocus();
  if (focus == nullptr || GetParent(focus) != handle_) return;
  for (const Control* child : children) {
    if (child->focusStop() && window_.handleOf(*child) == focus) {
      const RECT around = toRect(pixelRect(child->bounds(), window_.scale()));
      DrawFocusRect(bufferDc_, &around);
    }
  }
}

namespace {

// A label reads as what it says and shows its caption as its value; another control given the
// role of text has its words as both; a picture is only named.
PaintedElement elementOf(const Control& child, double scale) {
  // A hidden child reports its design bounds, and shown=false marks it invisible.
  const bool shown = child.visible();
  const PixelRect area =
      shown ? paintedArea(child, scale, pictureSize).aligned() : pixelRect(child.bounds(), scale);
  PaintedElement element{
      toWide(spokenText(child)),          {},    toWide(child.accessibleDescription()),
      systemRole(child.accessibleRole()), shown, toRect(area)};
  if (const auto* label = dynamic_cast<const Label*>(&child)) {
    element.value = toWide(label->caption());
  } else if (element.role == ROLE_SYSTEM_STATICTEXT) {
    element.value = element.name;
  }
  return element;
}

}  // namespace

// The object is built anew on each call. Element i is presentedChildren()[i], the order that
// paintedChildId and notifySpokenChange rely on.
IAccessible* ContainerWindow::accessibleObject() const {
  std::vector<PaintedElement> painted;
  for (const Control* child : presentedChildren(container_)) {
    painted.push_back(elementOf(*child, window_.scale()));
  }
  const Form& form = container_.form();
  if (&container_ == &form) {
    RECT client;
    GetClientRect(handle_, &client);
    // A form's alert element comes after every presented child, at index
    // presentedChildren().size(), the index announce uses; it is invisible while no announcement
    // has been made.
    painted.push_back({toWide(form.lastAnnouncement()),
                       {},
                       {},
                       ROLE_SYSTEM_ALERT,
                       !form.lastAnnouncement().empty(),
                       client});
  }
  // A form's client area keeps the system's role, that of a window's client.
  const long role = &container_ == &form ? 0 : systemRole(container_.accessibleRole());
  return tk::win32::accessibleObject(
      handle_, {toWide(spokenName(container_)), toWide(container_.accessibleDescription()), role},
      painted);
}

// Ignores children that are not presented. told_ keeps, per child, the last text readers were
// told, and nothing is raised when tell reports no change.
void ContainerWindow::notifySpokenChange(const Control& child) {
  const std::vector<const Control*> presented = presentedChildren(container_);
  const auto found = std::find(presented.begin(), presented.end(), &child);
  if (found == presented.end()) return;
  if (!told_[&child].tell(spokenText(child))) return;
  // Finding the element's id costs nothing while no reader listens.
  if (!readersHaveAsked() || !IsWinEventHookInstalled(EVENT_OBJECT_NAMECHANGE)) return;
  const long id = paintedChildId(handle_, static_cast<std::size_t>(found - presented.begin()));
  notifyNameChange(handle_, id);
  // Only elements with a value (labels and controls in the text role) also raise a value change.
  if (!elementOf(child, window_.scale()).value.empty()) notifyValueChange(handle_, id);
}

void ContainerWindow::announce() {
  const Form& form = container_.form();
  // Only a form's own client window has the alert element.
  if (&container_ != &form) return;
  raiseAnnouncement(handle_, paintedChildId(handle_, presentedChildren(container_).size()),
                    toWide(form.lastAnnouncement()));
}

LRESULT CALLBACK ContainerWindow::windowProc(HWND handle, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  // self is null for messages before WM_NCCREATE and after the user data is cleared, and those get
  // the default handling.
  ContainerWindow* self = objectOf<ContainerWindow>(handle, message, lParam);
  if (self == nullptr) return DefWindowProcW(handle, message, wParam, lParam);
  if (message == WM_NCCREATE) self->handle_ = handle;
  return self->handle(message, wParam, lParam);
}

LRESULT ContainerWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    // Mouse messages go to the tooltips and are still handled normally afterwards.
    window_.relayToToolTips(handle_, message, wParam, lParam);
  }
  if (HWND child = notifyingChild(message, wParam, lParam)) {
    // A child with no view, or a colour message whose view gives no brush, falls through to the
    // default handling.
    if (ControlView* view = window_.viewOfHandle(child)) {
      switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
          if (HBRUSH brush = view->background(reinterpret_cast<HDC>(wParam))) {
            return reinterpret_cast<LRESULT>(brush);
          }
          break;
        case WM_DRAWITEM:
          view->draw(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
          // TRUE tells the system the owner-drawn item was drawn.
          return TRUE;
        default:
          view->notified(message, wParam, lParam);
          return 0;
      }
    }
  }
  switch (message) {
    case WM_ERASEBKGND:
      // Skipping the erase avoids a flash before the buffered paint covers it.
      return 1;  // the paint fills every pixel
    case WM_PAINT: {
      PAINTSTRUCT paintStruct;
      HDC dc = BeginPaint(handle_, &paintStruct);
      paint(dc, paintStruct.rcPaint);
      EndPaint(handle_, &paintStruct);
      return 0;
    }
    case WM_PRINTCLIENT: {
      // A print request paints the whole client into the supplied DC, not just an invalid part.
      RECT client;
      GetClientRect(handle_, &client);
      paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_SETCURSOR:
      // The form's pointer (an hourglass, say) is for its own surface; over a control the
      // pointer is the control's own.
      if (reinterpret_cast<HWND>(wParam) == handle_ && LOWORD(lParam) == HTCLIENT &&
          &container_ == &container_.form() &&
          container_.form().mousePointer == MousePointer::ArrowHourglass) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_GETOBJECT:
      // Only a request for the client object counts as a reader; the object itself comes from the
      // form window.
      if (static_cast<long>(lParam) == OBJID_CLIENT) noteReaderAsked();
      if (LRESULT answer = answerGetObject(
              wParam, lParam, [this] { return window_.accessibleObjectOf(handle_); })) {
        return answer;
      }
      break;
    case WM_NCDESTROY:
      // This is the last message the window gets; clearing the user data keeps later calls from
      // reaching the object.
      SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

ClientAreaWindow::ClientAreaWindow(const Form& form, FormWindow& window, HWND parent)
    : ContainerWindow(form, window, parent), form_(form) {}

ClientAreaWindow::~ClientAreaWindow() { dropBackground(); }

void ClientAreaWindow::paintBackground(const Canvas& canvas) {
  // The background is kept as a bitmap for one Look (colour, picture, scale and size) and rebuilt
  // only when any of them differs; resizing from 400×300 to 420×300 rebuilds it. Each paint copies
  // only the clipped part.
  const Look look{form_.backColour(), form_.picture(), canvas.scale, canvas.width, canvas.height};
  if (keptDc_ == nullptr || !(look == keptLook_)) keepBackground(canvas, look);
  const RECT& area = canvas.clip;
  BitBlt(canvas.dc, area.left, area.top, area.right - area.left, area.bottom - area.top, keptDc_,
         area.left, area.top, SRCCOPY);
}

void ClientAreaWindow::keepBackground(const Canvas& canvas, const Look& look) {
  dropBackground();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = look.width;
  info.bmiHeader.biHeight = -look.height;  // top row first, as GDI+ lays out its images
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  keptDc_ = CreateCompatibleDC(canvas.dc);
  keptBitmap_ = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  keptOldBitmap_ = SelectObject(keptDc_, keptBitmap_);
  keptLook_ = look;
  const RECT all{0, 0, look.width, look.height};
  SolidBrush brush;
  FillRect(keptDc_, &all, brush.of(toColorRef(look.backColour)));
  if (!look.picture.empty()) {
    // FillRect must reach the bits before GDI+ draws the picture over them. The GDI+ bitmap is
    // temporary, but what it draws stays in the DIB.
    GdiFlush();
    Gdiplus::Bitmap image(look.width, look.height, look.width * 4, PixelFormat32bppRGB,
                          static_cast<BYTE*>(bits));
    Gdiplus::Graphics graphics(&image);
    drawPicture(graphics, look.picture, 0, 0, look.scale);
  }
}

void ClientAreaWindow::dropBackground() {
  if (keptDc_ == nullptr) return;
  SelectObject(keptDc_, keptOldBitmap_);
  DeleteObject(keptBitmap_);
  DeleteDC(keptDc_);
  keptDc_ = nullptr;
}

FrameWindow::FrameWindow(const Frame& frame, FormWindow& window, HWND parent)
    : ContainerWindow(frame, window, parent), frame_(frame) {}

void FrameWindow::paintBackground(const Canvas& canvas) {
  HDC dc = canvas.dc;
  RECT client;
  GetClientRect(handle(), &client);
  SolidBrush brush;
  const HBRUSH back = brush.of(toColorRef(frame_.backColour()));
  FillRect(dc, &client, back);

  useFont(dc, window().font());
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  RECT border = client;
  // The border starts half a text line down, so the caption's line runs through the middle of its
  // top edge.
  border.top = metrics.tmHeight / 2;
  DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);

  const std::wstring caption = toWide(frame_.caption());
  if (!caption.empty()) {
    const int captionLeft = toPixels(8 * twipsPerPixel, window().scale());
    const int padding = toPixels(2 * twipsPerPixel, window().scale());
    // The caption starts 8 design pixels in. Widening the measured rectangle by two paddings and
    // centring leaves one padding on each side, and the back-colour fill there hides the border
    // under the caption.
    RECT text{captionLeft, 0, captionLeft, metrics.tmHeight};
    DrawTextW(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
    text.right += 2 * padding;
    FillRect(dc, &text, back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, captionColourRefOn(frame_.backColour()));
    DrawTextW(dc, caption.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE);
  }
}

namespace {

// Allocated for each picture box window and deleted on WM_NCDESTROY; the box and the form window
// it refers to must outlive the window.
struct PictureBoxWindow {
  const PictureBox& box;
  FormWindow& window;
};

LRESULT CALLBACK pictureBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = objectOf<PictureBoxWindow>(handle, message, lParam);
  if (self && message == WM_PAINT) {
    PAINTSTRUCT paintStruct;
    HDC dc = BeginPaint(handle, &paintStruct);
    // The button face is filled first, and then the picture is drawn at the top left at the
    // window's scale.
    FillRect(dc, &paintStruct.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    Gdiplus::Graphics graphics(dc);
    drawPicture(graphics, self->box.picture(), 0, 0, self->window.scale());
    EndPaint(handle, &paintStruct);
    return 0;
  }
  if (self && message == WM_NCDESTROY) {
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    delete self;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

}  // namespace

HWND createPictureBoxWindow(const PictureBox& box, FormWindow& window, HWND parent) {
  static const bool registered = (registerClass(pictureBoxClassName, &pictureBoxProc), true);
  (void)registered;
  // The window starts hidden and at zero size, with a control id from the form window; it owns the
  // new record from then on.
  HWND handle = CreateWindowExW(WS_EX_STATICEDGE, pictureBoxClassName, L"", WS_CHILD, 0, 0, 0, 0,
                                parent, reinterpret_cast<HMENU>(window.nextControlId()),
                                GetModuleHandleW(nullptr), new PictureBoxWindow{box, window});
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return handle;
}

}  // namespace tk::win32
