/*
 * Holds the value rules of progress bars and sliders, and a colour dialog's choice. A progress bar
 * refuses values out of range, while a slider clamps them. Both store through storeAndNotify.
 */
#include "toolkit/common_controls.h"

#include <algorithm>

#include "toolkit/form.h"

namespace tk {

ProgressBar::ProgressBar(Container& parent, std::string name, Rect bounds, int tabIndex, double min,
                         double max)
    : Control(&parent, std::move(name), bounds, tabIndex), min_(min), max_(max), value_(min) {}

void ProgressBar::setValue(double value) {
  // Out-of-range values throw before anything is stored, so value_ keeps its old value.
  if (value < min_ || value > max_) throw RuntimeError::invalidPropertyValue();
  storeAndNotify(value_, value, Property::Value);
}

Slider::Slider(Container& parent, std::string name, Rect bounds, int tabIndex, int min, int max,
               Orientation orientation)
    : Control(&parent, std::move(name), bounds, tabIndex),
      min_(min),
      max_(max),
      value_(min),
      orientation_(orientation) {}

// A slider whose places have names says the name of its new place; a reader would otherwise
// voice its bare number.
void Slider::slideTo(int value) {
  value = std::clamp(value, min_, max_);
  // When storeAndNotify returns false, nothing is announced. A disabled slider neither moves nor
  // speaks.
  if (!enabled() || !storeAndNotify(value_, value, Property::Value)) return;
  // The parent check comes before form(), which the announcement needs.
  if (!positionName().empty() && parent() != nullptr) form().announce(positionName());
}

void Slider::setPositionNames(std::vector<std::string> names) {
  storeAndNotify(positionNames_, std::move(names), Property::Accessibility);
}

std::string Slider::positionName() const {
  // After clamping, value_ − min_ is never negative. Example: a slider from 2 to 5 at 3 gives
  // index 1, the second name.
  const auto index = static_cast<std::size_t>(value_ - min_);
  return index < positionNames_.size() ? positionNames_[index] : std::string();
}

bool ColourDialog::showColour(std::string_view title) {
  auto chosen = form_.platform().colours.choose(colour_, title);
  // On cancel, colour_ keeps its previous value.
  if (!chosen) return false;
  colour_ = *chosen;
  return true;
}

}  // namespace tk
