#include "toolkit/win32/graphical_painter.h"

#include <algorithm>
#include <cmath>

#include "toolkit/painting.h"
#include "toolkit/text.h"
#include "toolkit/win32/colours.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/smooth_shapes.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

namespace {

RECT toRECT(const PixelRect& r) {
  return {int(r.left), int(r.top), int(r.left + r.width), int(r.top + r.height)};
}

PixelBuffer pixelsOf(const Canvas& canvas) {
  GdiFlush();  // GDI's drawing so far is in the pixels
  return {canvas.pixels, canvas.width, canvas.height, canvas.clip};
}

void paintShape(const Canvas& canvas, const Shape& shape) {
  const PixelRect area = shapeArea(shape, canvas.scale);
  const COLORREF fill = toColorRef(shape.fillColour());
  const COLORREF border = toColorRef(shape.borderColour());
  // The border is one design pixel wide, inside the bounds.
  if (shape.shape() == ShapeKind::Circle || shape.shape() == ShapeKind::Oval) {
    drawSmoothEllipse(pixelsOf(canvas), area.left, area.top, area.width, area.height, fill, border,
                      canvas.scale);
    return;
  }
  RECT outer = toRECT(area.aligned());
  SolidBrush brush;
  FillRect(canvas.dc, &outer, brush.of(border));
  const int borderWidth = std::max(1, toPixels(twipsPerPixel, canvas.scale));
  InflateRect(&outer, -borderWidth, -borderWidth);
  FillRect(canvas.dc, &outer, brush.of(fill));
}

void paintLine(const Canvas& canvas, const Line& line) {
  const double scale = canvas.scale;
  const LineEnds& e = line.ends();
  if (isLevelOrUpright(e)) {
    const RECT area = toRECT(levelOrUprightLineArea(line, scale));
    SolidBrush brush;
    FillRect(canvas.dc, &area, brush.of(toColorRef(line.borderColour())));
    return;
  }
  auto at = [scale](float twips) { return toPixelsF(twips, scale); };
  drawSmoothLine(pixelsOf(canvas), at(e.x1), at(e.y1), at(e.x2), at(e.y2), lineWidth(line, scale),
                 toColorRef(line.borderColour()));
}

void paintImage(const Canvas& canvas, const Image& image) {
  const PixelRect bounds = pixelRect(image.bounds(), canvas.scale);
  drawPicture(*graphicsOn(canvas), image.picture(), bounds.left, bounds.top, canvas.scale);
}

UINT alignmentOf(Alignment alignment) {
  switch (alignment) {
    case Alignment::Right:
      return DT_RIGHT;
    case Alignment::Centre:
      return DT_CENTER;
    case Alignment::Left:
      break;
  }
  return DT_LEFT;
}

// One line of a label's caption: what a box less than two lines high holds.
bool isOneLine(HDC dc, const RECT& box) {
  TEXTMETRICW font{};
  GetTextMetricsW(dc, &font);
  return box.bottom - box.top < 2 * font.tmHeight;
}

void paintLabel(const Canvas& canvas, const Label& label) {
  HDC dc = canvas.dc;
  RECT box = toRECT(pixelRect(label.bounds(), canvas.scale));
  if (!label.transparent()) {
    SolidBrush brush;
    FillRect(dc, &box, brush.of(toColorRef(label.backColour())));
  }
  useFont(dc, canvas.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, toColorRef(label.foreColour()));
  const std::wstring caption = toWide(label.caption());
  // Wrapped at word boundaries and cut at the label's area; "&" marks an access key. A label
  // one line high keeps its caption on that line, in the area widened to hold it, rather than
  // wrapping its last word onto a line no one sees.
  RECT area = toRECT(labelArea(label, canvas.font, canvas.scale));
  DrawTextW(
      dc, caption.c_str(), -1, &area,
      alignmentOf(label.alignment) | DT_TOP | (isOneLine(dc, box) ? DT_SINGLELINE : DT_WORDBREAK));
}

// How far a label's area may reach beside its box, either side, before it meets another control
// of its container in the same rows. Every sibling counts, hidden or not, so the area stays the
// same while they come and go: a caption shown whole over a hidden sibling would still be on
// screen when that sibling shows. A line's bounds say nothing of where it runs, and a sibling
// the box already meets was placed so by the design.
struct Room {
  double left = HUGE_VAL;
  double right = HUGE_VAL;
};

Room roomBeside(const Label& label, const PixelRect& box, double scale) {
  Room room;
  if (!label.parent()) return room;
  for (const Control* other : label.parent()->children()) {
    if (other == &label || other->kind() == Kind::Line) continue;
    const PixelRect r = pixelRect(other->bounds(), scale);
    if (r.isEmpty() || r.bottom() <= box.top || r.top >= box.bottom()) continue;
    if (r.left >= box.right()) room.right = std::min(room.right, r.left - box.right());
    if (r.right() <= box.left) room.left = std::min(room.left, box.left - r.right());
  }
  return room;
}

}  // namespace

PixelRect labelArea(const Label& label, HFONT font, double scale) {
  const PixelRect box = pixelRect(label.bounds(), scale);
  HDC measure = measuringContext(font);
  RECT text{};
  const std::wstring caption = toWide(label.caption());
  DrawTextW(measure, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
  const bool oneLine = isOneLine(measure, toRECT(box));
  const double extra = text.right - text.left - box.width;
  if (!oneLine || extra <= 0) return box;
  // On the side the alignment lets the text run; a caption that would run onto another control
  // keeps to its box and is cut there, as on Linux, clear of the other control's text.
  double left = 0;
  if (label.alignment == Alignment::Right) left = extra;
  if (label.alignment == Alignment::Centre) left = std::floor(extra / 2);
  const Room room = roomBeside(label, box, scale);
  if (left > room.left || extra - left > room.right) return box;
  PixelRect area = box;
  area.left -= left;
  area.width += extra;
  return area;
}

void useFont(HDC dc, HFONT font) {
  if (GetCurrentObject(dc, OBJ_FONT) != font) SelectObject(dc, font);
}

namespace {
// A memory device context: measuring on it makes no round trip to the window system.
HDC measuringDc() {
  static HDC measure = CreateCompatibleDC(nullptr);
  return measure;
}
}  // namespace

HDC measuringContext(HFONT font) {
  useFont(measuringDc(), font);
  return measuringDc();
}

void deleteFont(HFONT font) {
  if (GetCurrentObject(measuringDc(), OBJ_FONT) == font) {
    SelectObject(measuringDc(), GetStockObject(SYSTEM_FONT));
  }
  DeleteObject(font);
}

std::unique_ptr<Gdiplus::Graphics> graphicsOn(const Canvas& canvas) {
  GdiFlush();
  auto graphics = std::make_unique<Gdiplus::Graphics>(&canvas.image);
  graphics->SetClip(Gdiplus::Rect(canvas.clip.left, canvas.clip.top,
                                  canvas.clip.right - canvas.clip.left,
                                  canvas.clip.bottom - canvas.clip.top));
  return graphics;
}

void paintGraphical(const Canvas& canvas, const Control& control) {
  switch (control.kind()) {
    case Kind::Shape:
      paintShape(canvas, static_cast<const Shape&>(control));
      break;
    case Kind::Line:
      paintLine(canvas, static_cast<const Line&>(control));
      break;
    case Kind::Image:
      paintImage(canvas, static_cast<const Image&>(control));
      break;
    case Kind::Label:
      paintLabel(canvas, static_cast<const Label&>(control));
      break;
    default:
      break;
  }
}

}  // namespace tk::win32
