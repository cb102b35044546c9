#pragma once
// Draws the graphical controls (shapes, lines, images, labels), which have no window of their
// own: their container paints them, in stacking order, smoothed where they are not level or
// upright.

#include <cstdint>
#include <memory>

#include "toolkit/control.h"
#include "toolkit/painting.h"
#include "toolkit/text.h"
#include "toolkit/win32/colours.h"

namespace tk::win32 {

// Where a container paints: a 32-bit buffer, seen as a device context for GDI (text, filled
// rectangles), as GDI+'s image for pictures, and as plain pixels for smooth shapes. Only `clip`
// is painted.
struct Canvas {
  HDC dc;
  Gdiplus::Bitmap& image;
  std::uint32_t* pixels;  // top row first, 0x00RRGGBB
  int width;
  int height;
  RECT clip;
  double scale;  // device pixels a design pixel
  HFONT font;    // for labels
};

// Selects `font` into a device context of the toolkit's own, which keeps whatever it last
// selected, only when another one is selected. Under Wine each selection of a font into a DC
// made for the screen asks the X resource database twice (reading ~/.Xdefaults from disk each
// time): a tick's labels did so a dozen times.
void useFont(HDC dc, HFONT font);
// A memory device context of the toolkit's own for measuring text in `font`, which it keeps
// selected for the next measure in the same font.
HDC measuringContext(HFONT font);
// Deletes a form's font, first taking it out of the measuring context that may still hold it.
void deleteFont(HFONT font);

// GDI+ drawing on the canvas's image, within its clip; GDI's own drawing is done by then.
std::unique_ptr<Gdiplus::Graphics> graphicsOn(const Canvas& canvas);

// Where a label shows: its box, widened to a one-line caption wider than the box in `font`
// (Wine's Tahoma is wider than the font the design was laid out in), on the side its alignment
// leaves the text to run, unless that would run onto another control of its container: then the
// caption keeps to its box and is cut there, as on Linux. What the label paints stays inside its
// area, and a change repaints all of it, so no text stays on screen after a change.
PixelRect labelArea(const Label& label, HFONT font, double scale);

// Paints `control`, a visible graphical control.
void paintGraphical(const Canvas& canvas, const Control& control);

}  // namespace tk::win32
