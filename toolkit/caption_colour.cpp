/*
 * Chooses the text colour for captions. A system background gets its matching system text colour;
 * any other back colour gets black or white by the luma of the colour it shows as.
 */
#include "toolkit/caption_colour.h"

namespace tk {

Colour readableTextOn(Colour face) {
  const double luma =
      0.299 * (face & 0xFF) + 0.587 * ((face >> 8) & 0xFF) + 0.114 * ((face >> 16) & 0xFF);
  // Luma weights the red, green and blue bytes 0.299, 0.587 and 0.114. Mid grey 0x808080 gives
  // 128, so it gets black text.
  return luma < 100 ? 0xFFFFFF : 0x000000;
}

Colour captionColourOn(Colour back, Colour shown) {
  switch (back) {
    case SystemColour::buttonFace:
    case SystemColour::buttonHighlight:
      return SystemColour::buttonText;
    case SystemColour::windowBackground:
      return SystemColour::windowText;
    case SystemColour::menu:
      return SystemColour::menuText;
    case SystemColour::highlight:
      return SystemColour::highlightText;
    case SystemColour::infoBackground:
      return SystemColour::infoText;
    default:
      return readableTextOn(shown);
  }
}

}  // namespace tk
