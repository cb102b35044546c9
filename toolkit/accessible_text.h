#pragma once
// What assistive technology is told of controls beyond their own properties, the same for every
// backend: which painted controls a reader meets as elements, and the words they and a slider say.

#include <optional>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace tk {

// The graphical children of `container` a reader meets as elements of the container, in
// stacking order, hidden ones included (a reader is told they are hidden): its labels, and the
// pictures and shapes the form named. Lines and timers never, nor a control made a focus stop,
// which readers meet as the focus stop's own element.
std::vector<const Control*> presentedChildren(const Container& container);

// What a graphical control says: its accessible name, or else a label's caption.
std::string spokenText(const Control& control);

// What a colour is called in words a person understands: "dark blue", "light grey", "brown".
// Near colours share a name; a colour picker's swatches are told apart by where they stand.
std::string colourWords(int red, int green, int blue);
std::string colourWords(Colour colour);

// The news of a control readers hear as it happens; they may ask for the rest at any time.
enum class ReaderNews { Value, Name };

// Whether readers hear `news` of `control` as it happens. Not a focus stop's words (the dial's
// reading changes every second), not a progress bar's value (it moves by itself, and a reader
// voices its steps while the user does something else), nor the number or name of a slider whose
// places have names (it announces the new place's name itself).
bool toldAsItHappens(const Control& control, ReaderNews news);

// A windowed control's accessible name; a slider's adds the part its position picks
// ("Colour target: Face"), and a frame or form without one is called by its caption.
std::string spokenName(const Control& control);

// The words readers were last told of one element. A reader hears of a change once, and never of
// words it already has: the dial's words are set every second but change only when its reading
// does.
class ToldWords {
 public:
  // The words told before, when `now` differs from them (and `now` becomes what readers were
  // told); nothing when readers already have `now`.
  std::optional<std::string> tell(std::string now);

 private:
  std::string told_;
};

// The check readers were last told of a check box or option button. A click's handling may tick
// and untick a box (Clear Saved ticks itself, clears the slots and unticks itself): told of both
// changes, a reader reads the box's state twice, "not checked", as if nothing had happened. So
// the changes made while a click is handled are held, and once the handling is over readers hear
// of the check only when it then differs from the one they were told.
class ToldCheck {
 public:
  explicit ToldCheck(int told) : told_(told) {}

  // The handling of a click begins: changes are held until `release`.
  void hold() { held_ = true; }
  // Whether readers are to hear of the check `now`: never while held; else when it differs from
  // the check they were told, which `now` becomes.
  bool tell(int now);
  // The handling is over: whether readers are to hear of the check `now`, as `tell` says.
  bool release(int now);

 private:
  int told_;
  bool held_ = false;
};

}  // namespace tk
