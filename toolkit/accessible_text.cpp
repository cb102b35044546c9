/*
 * Turns controls and colours into what a screen reader is told: which graphical children appear as
 * elements, the text and names controls speak, and plain names for colours. ToldWords and
 * ToldCheck sit between a control's changes and the reader and pass on only changes the reader has
 * not already heard.
 */
#include "toolkit/accessible_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "toolkit/common_controls.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/graphics.h"
#include "toolkit/text.h"

namespace tk {

namespace {

// The exclusions are checked first, so a label that is a focus stop or is windowed is never
// presented. Past them, a label always is, and any other control only when it has an accessible
// name.
bool presented(const Control& control) {
  if (control.windowed() || control.focusStop() || control.kind() == Kind::Line ||
      control.kind() == Kind::Timer) {
    return false;
  }
  return control.kind() == Kind::Label || !control.accessibleName().empty();
}

// The hue's name around the colour wheel, red at 0 degrees.
std::string hueWords(double hue) {
  struct Band {
    double below;
    const char* name;
  };
  static constexpr std::array<Band, 11> bands{{{15, "red"},
                                               {40, "orange"},
                                               {65, "yellow"},
                                               {85, "yellow green"},
                                               {150, "green"},
                                               {170, "sea green"},
                                               {190, "cyan"},
                                               {255, "blue"},
                                               {290, "purple"},
                                               {330, "magenta"},
                                               {345, "pink"}}};
  for (const Band& band : bands) {
    if (hue < band.below) return band.name;
  }
  return "red";
}

}  // namespace

// Lightness is (most + least) / 510, in 0 to 1. Example: (200, 100, 50) gives lightness 250/510 ≈
// 0.49 and chroma 150, so hue is 60 × (100 − 50) / 150 = 20, which is "orange". Saturation is 150
// / (255 − |250 − 255|) = 0.6, so no "greyish", and the middle lightness adds no word.
std::string colourWords(int red, int green, int blue) {
  const int most = std::max({red, green, blue});
  const int least = std::min({red, green, blue});
  const double lightness = (most + least) / 510.0;
  const int chroma = most - least;
  // A spread under 32 between channels is named as a grey by lightness alone, so no hue is
  // computed and no division by a small chroma occurs.
  if (chroma < 32) {
    if (lightness < 0.12) return "black";
    if (lightness < 0.4) return "dark grey";
    if (lightness < 0.6) return "grey";
    return lightness < 0.88 ? "light grey" : "white";
  }
  double hue = 0;
  // Red is tested first, so when red ties for the largest channel the red formula is used.
  if (most == red) {
    hue = 60.0 * (green - blue) / chroma;
  } else if (most == green) {
    hue = 60.0 * (blue - red) / chroma + 120;
  } else {
    hue = 60.0 * (red - green) / chroma + 240;
  }
  // The red formula goes negative when blue exceeds green; adding 360 puts hues just below red
  // near 360. Above 345, hueWords falls back to "red".
  if (hue < 0) hue += 360;
  std::string name = hueWords(hue);
  const bool dark = lightness < 0.38;
  // A dark orange is what people call brown, a dark yellow olive, a light red pink.
  if (dark && name == "orange") return lightness < 0.2 ? "dark brown" : "brown";
  if (dark && name == "yellow") return lightness < 0.2 ? "dark olive" : "olive";
  if (lightness > 0.65 && name == "red") return lightness > 0.8 ? "pale pink" : "pink";
  const double saturation = chroma / (255.0 - std::abs(most + least - 255));
  if (saturation < 0.3) name = "greyish " + name;
  if (lightness < 0.2) return "very dark " + name;
  if (dark) return "dark " + name;
  if (lightness > 0.8) return "pale " + name;
  if (lightness > 0.65) return "light " + name;
  return name;
}

// Red is the lowest byte of a Colour, green the next and blue the third.
std::string colourWords(Colour colour) {
  return colourWords(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                     static_cast<int>((colour >> 16) & 0xFF));
}

bool toldAsItHappens(const Control& control, ReaderNews news) {
  if (control.focusStop()) return false;
  // Any news of a progress bar other than its value is still told as it happens.
  if (control.kind() == Kind::ProgressBar) return news != ReaderNews::Value;
  if (const auto* slider = dynamic_cast<const Slider*>(&control)) {
    // A slider with named places is not told as it happens, because slideTo announces the place's
    // name.
    return slider->positionName().empty();
  }
  return true;
}

std::vector<const Control*> presentedChildren(const Container& container) {
  std::vector<const Control*> presentedOnes;
  for (const Control* child : container.children()) {
    if (presented(*child)) presentedOnes.push_back(child);
  }
  return presentedOnes;
}

std::string spokenText(const Control& control) {
  if (!control.accessibleName().empty()) return control.accessibleName();
  if (const auto* label = dynamic_cast<const Label*>(&control)) return label->caption();
  return {};
}

std::string spokenName(const Control& control) {
  if (control.accessibleName().empty()) {
    if (const auto* frame = dynamic_cast<const Frame*>(&control)) return frame->caption();
    if (const auto* form = dynamic_cast<const Form*>(&control)) return form->caption();
  }
  const auto* slider = dynamic_cast<const Slider*>(&control);
  if (slider == nullptr || slider->positionName().empty()) return control.accessibleName();
  return control.accessibleName() + ": " + slider->positionName();
}

std::optional<std::string> ToldWords::tell(std::string now) {
  if (now == told_) return std::nullopt;
  // told_ starts empty, so telling "" first returns nothing. Otherwise the old words come back and
  // `now` is kept.
  return std::exchange(told_, std::move(now));
}

bool ToldCheck::tell(int now) {
  // While held, told_ is not updated. Example: told 0, hold, tick 1 → false, untick 0 → false,
  // release(0) → false, because 0 equals the check told before the click.
  if (held_ || now == told_) return false;
  told_ = now;
  return true;
}

bool ToldCheck::release(int now) {
  held_ = false;
  return tell(now);
}

}  // namespace tk
