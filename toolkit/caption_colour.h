#pragma once
// The colour a caption is painted in on its control's back colour, the same on every platform:
// a frame's caption, a check box's or option button's, a graphical button's.

#include "toolkit/types.h"

namespace tk {

// Dark text on light faces, light text on dark ones, so a button of any colour stays readable.
// `face` is a colour of its own, not a system colour.
Colour readableTextOn(Colour face);

// On a system background (the button face, a window's background) the system's own text colour
// for it, which the desktop's theme keeps readable there; on any other back colour, dark or
// light text as readableTextOn chooses. `shown` is the colour `back` shows as on this system
// (itself for a colour of its own).
Colour captionColourOn(Colour back, Colour shown);

}  // namespace tk
