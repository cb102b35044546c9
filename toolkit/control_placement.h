#pragma once
// Where a windowed control is shown, the same rule for every backend. A native control fills its
// whole rectangle, and the system's font may be wider than the one the design was drawn with:
//  - a control the design lets overlap a larger windowed sibling by a single design pixel (the
//    top slot buttons over Load, the slider over the Load/Save frame) gives way by that much, so
//    that it does not cut the other's edge or border;
//  - a caption or text wider than the design's control widens it as far as its container allows:
//    a command button evenly on both sides (its caption is centred), a text box or a check or
//    option button to the right (their text starts at the left).
// The backend measures; these only decide, so they are tested without a display.

#include "toolkit/control.h"
#include "toolkit/painting.h"

namespace tk {

// The control's bounds (twips) less a one-pixel overlap with a larger windowed sibling.
Rect clearOfWindowedSiblings(const Control& control);

enum class Widening { Centred, Rightwards };

// The place (pixels) for a control designed at `designed` whose caption or text needs `needed`
// pixels, in a container whose inside is `room` pixels wide. Never narrower than designed.
PixelRect widenedToFit(const PixelRect& designed, double needed, double room, Widening widening);

// Where a control is shown at `scale` (device pixels a design pixel) when its caption or text
// needs `needed` device pixels and its container's inside is `room` wide: both rules above.
PixelRect placementOf(const Control& control, double scale, double needed, double room);

// The width a check or option button's caption needs beside its glyph; none where the design
// leaves less than a character beside the glyph: it meant the glyph alone (the slot buttons).
double checkedButtonNeeds(double designedWidth, double glyph, double text, double averageCharacter);

// How a kind of control widens; a kind that never does (lists, sliders …) has none.
bool widens(const Control& control, Widening& widening);

}  // namespace tk
