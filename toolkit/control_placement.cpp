/*
 * Decides where a windowed control is shown, from its design alone. placementOf trims a one-sliver
 * overlap with a larger windowed sibling in twips, converts the result to pixels at the given
 * scale, then widens it for kinds that widen unless the control is a focus stop.
 */
#include "toolkit/control_placement.h"

#include <algorithm>
#include <cmath>

namespace tk {

Rect clearOfWindowedSiblings(const Control& control) {
  constexpr Twips sliver = twipsPerPixel;
  Rect shown = control.bounds();
  if (control.parent() == nullptr) return shown;
  const auto area = [](const Rect& r) { return double(r.width) * double(r.height); };
  for (const Control* sibling : control.parent()->children()) {
    // Only a windowed sibling whose area is not smaller than this control's makes it give way.
    if (sibling == &control || !sibling->windowed()) continue;
    const Rect other = sibling->bounds();
    if (area(other) < area(shown)) continue;
    const Twips left = std::max(shown.left, other.left);
    const Twips top = std::max(shown.top, other.top);
    const Twips overlapWidth = std::min(shown.left + shown.width, other.left + other.width) - left;
    const Twips overlapHeight = std::min(shown.top + shown.height, other.top + other.height) - top;
    if (overlapWidth <= 0 || overlapHeight <= 0) continue;
    // An overlap one sliver high and wider than high trims the height, moving the top down when
    // the overlap starts at the control's top; a sliver-wide one trims the width; larger overlaps
    // stay.
    if (overlapHeight <= sliver && overlapHeight < overlapWidth) {
      if (top == shown.top) shown.top += overlapHeight;
      shown.height -= overlapHeight;
    } else if (overlapWidth <= sliver) {
      if (left == shown.left) shown.left += overlapWidth;
      shown.width -= overlapWidth;
    }
  }
  return shown;
}

PixelRect widenedToFit(const PixelRect& designed, double needed, double room, Widening widening) {
  if (needed <= designed.width) return designed;
  PixelRect shown = designed;
  if (widening == Widening::Centred) {
    // Designed left 100, width 80, needed 120, room 400: width 120, left 100 - 20 = 80; needed 500
    // gives width 400, left clamped to 0.
    shown.width = std::max(designed.width, std::min(needed, room));
    shown.left = std::clamp(designed.left - std::floor((shown.width - designed.width) / 2), 0.0,
                            std::max(0.0, room - shown.width));
  } else {
    // Grows only up to the container's right edge: left 100, width 80, room 150 leaves 80.
    shown.width = std::max(designed.width, std::min(needed, room - designed.left));
  }
  return shown;
}

double checkedButtonNeeds(double designedWidth, double glyph, double text,
                          double averageCharacter) {
  // Glyph 13, designed width 16, average character 7: 3 < 7, so 0, and widenedToFit keeps the
  // design.
  if (text <= 0 || designedWidth - glyph < averageCharacter) return 0;
  return glyph + text;
}

bool widens(const Control& control, Widening& widening) {
  switch (control.kind()) {
    case Kind::CommandButton:
      widening = Widening::Centred;
      return true;
    case Kind::TextBox:
    case Kind::CheckBox:
    case Kind::OptionButton:
      widening = Widening::Rightwards;
      return true;
    default:
      return false;
  }
}

PixelRect placementOf(const Control& control, double scale, double needed, double room) {
  const PixelRect designed = pixelRect(clearOfWindowedSiblings(control), scale);
  Widening widening{};
  // Trimmed but never widened when a focus stop or a kind that does not widen.
  if (control.focusStop() || !widens(control, widening)) return designed;
  return widenedToFit(designed, needed, room, widening);
}

}  // namespace tk
