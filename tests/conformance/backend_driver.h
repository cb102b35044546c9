#pragma once
// What the conformance suite needs of a window backend to drive it as a person does and read
// what it shows. Each backend's test program supplies one implementation (`makeDriver`); the
// suite's cases are written once against this interface and run by both programs.
//
// Lengths are design pixels (15 twips), colours 0x00BBGGRR, texts UTF-8.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace conformance {

enum class Key {
  Tab,
  Enter,
  KeypadEnter,
  Escape,
  Up,
  Down,
  Left,
  Right,
  End,
  Backspace,
  Q,
  A,
  F,
  F10,
  Alt,  // the Alt key alone
  OpenList
};
enum class Modifier { None, Shift, Control, Alt };
enum class Pointer { Arrow, Busy, IBeam, Other };

// A window as the window manager and the user see it.
struct WindowLook {
  std::string title;
  int clientWidth = 0;
  int clientHeight = 0;
  int clientLeft = 0;  // the client area's top left corner on the screen
  int clientTop = 0;
  bool resizable = true;
  bool minimiseButton = true;
  bool maximiseButton = true;
  bool toolWindow = false;       // a small title bar, no task-bar button
  bool taskbarEntry = true;      // a task-bar button and a place in Alt+Tab
  int menuCount = 0;             // top-level menus in its menu bar
  bool dialogToReaders = false;  // what a reader is told: a dialog box, whose texts it reads
};

// What a control or container shows, as it paints itself and what lies in it.
struct Snapshot {
  int width = 0;  // device pixels
  int height = 0;
  double scale = 1;                // device pixels a design pixel
  std::vector<tk::Colour> pixels;  // row by row
  // The pixel at a place given in design pixels.
  tk::Colour at(double x, double y) const {
    const int column = int(x * scale + 0.5);
    const int row = int(y * scale + 0.5);
    return pixels[std::size_t(row) * std::size_t(width) + std::size_t(column)];
  }
};

// A picture as the program's resources hold it: the colour of an opaque pixel, nothing for a
// transparent one.
struct Picture {
  int width = 0;
  int height = 0;
  std::function<std::optional<tk::Colour>(int x, int y)> opaqueAt;
};

class BackendDriver {
 public:
  virtual ~BackendDriver() = default;
  virtual tk::Platform& platform() = 0;

  // Shows the form and waits until it is the active window, as a person's next key needs.
  virtual void showActive(tk::Form& form) = 0;
  // Runs whatever the last action left waiting: posted events, repaints.
  virtual void settle() = 0;

  // Input, through the system's input path.
  // A click on the part of the control that takes clicks (a check or option box's indicator).
  virtual void click(tk::Control& control) = 0;
  virtual void clickItem(tk::Control& list, int index) = 0;
  virtual void focus(tk::Control& control) = 0;
  virtual void press(Key key, Modifier modifier = Modifier::None) = 0;
  // Each character as one key press carrying it, as an input method delivers it.
  virtual void type(const std::string& characters) = 0;
  // Selects the whole text of the focused text field.
  virtual void selectAll() = 0;
  // Puts `text` on the clipboard and pastes it into the focused text field.
  virtual void paste(const std::string& text) = 0;
  // The title bar's close button.
  virtual void close(tk::Form& form) = 0;

  // What the screen shows.
  virtual tk::Control* focused(tk::Form& form) = 0;
  virtual std::string text(tk::Control& control) = 0;  // a text, caption or the shown item
  virtual int listIndex(tk::Control& control) = 0;
  virtual int itemCount(tk::Control& control) = 0;  // a list's items, a table's rows
  // A table as it shows it: its column titles, a row's cells, and whether a row is in view.
  virtual std::vector<std::string> tableColumns(tk::Control& table) = 0;
  virtual std::vector<std::string> tableRow(tk::Control& table, int row) = 0;
  virtual bool rowInView(tk::Control& table, int row) = 0;
  virtual int check(tk::Control& control) = 0;  // 0, 1 or 2 (grey); an option button 0 or 1
  virtual int value(tk::Control& control) = 0;  // a progress bar's or slider's
  virtual bool enabled(tk::Control& control) = 0;
  virtual bool shown(tk::Control& control) = 0;
  virtual tk::Rect bounds(tk::Control& control) = 0;  // in its container's client area
  virtual int maxLength(tk::Control& control) = 0;
  // Whether a combo box's list is dropped down.
  virtual bool listOpen(tk::Control& control) = 0;
  // Whether a text box's or combo box's field shows part of its text highlighted.
  virtual bool highlighted(tk::Control& control) = 0;
  // Whether a text box's or combo box's field shows all of its text, from its first character.
  virtual bool showsWholeText(tk::Control& control) = 0;
  // Presses the key and tells which of the form's top-level menus it made active (highlighted
  // in the menu bar or opened), -1 for none; whatever it opened is closed again.
  virtual int menuActivatedBy(tk::Form& form, Key key, Modifier modifier = Modifier::None) = 0;
  virtual WindowLook window(tk::Form& form) = 0;
  virtual std::size_t windowCount() = 0;
  // A probe of the window now showing the form: whether it still exists once the system has
  // run what was pending.
  virtual std::function<bool()> windowExists(tk::Form& form) = 0;
  // The shortcut the first item of the first menu shows, as the menu writes it ("Ctrl+Q").
  virtual std::string firstMenuItemShortcut(tk::Form& form) = 0;
  virtual Pointer pointerOver(tk::Control& control) = 0;

  // A container (a form's client area or a frame) or a windowed control as it paints itself.
  virtual Snapshot snapshot(tk::Control& control) = 0;
  // A control as the screen shows it now, painted as it was last asked to be.
  virtual Snapshot onScreen(tk::Control& control) = 0;
  // Has the parts of a container (design pixels of its client area) repainted, in one go, as
  // the system asks when windows above them move away.
  virtual void repaintParts(tk::Control& container, const std::vector<tk::Rect>& parts) = 0;
  virtual Picture picture(const std::string& name) = 0;
  // The colour a system colour (SystemColour::...) has on this system.
  virtual tk::Colour systemColour(tk::Colour named) = 0;

  // What a change asks to repaint in the form's client area, from the call of `watchRepaints`.
  virtual void watchRepaints(tk::Form& form) = 0;
  virtual bool repaintedNothing() = 0;
  virtual tk::Rect repaintedBounds() = 0;
  virtual bool repaintedAt(double x, double y) = 0;

  // What assistive technology reads.
  virtual tk::AccessibleRole accessibleRole(tk::Control& control) = 0;
  virtual std::string accessibleName(tk::Control& control) = 0;
  virtual std::string accessibleDescription(tk::Control& control) = 0;
  // The elements a container paints (labels, named shapes) by name, with their roles.
  virtual std::map<std::string, tk::AccessibleRole> paintedElements(tk::Control& container) = 0;
  // The control's default action, as a reader asks for it.
  virtual void act(tk::Control& control) = 0;

  // The event loop as the program runs it, on the system's own timers.
  // Runs the loop until `done` holds; false after `timeoutMs`.
  virtual bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000) = 0;
  // The loop's clock moves on by `span` at once, as across a sleep of the computer, and the loop
  // hears of the resume as the system tells it.
  virtual void sleepAndResume(tk::Interval span) = 0;
  // Opens a modal dialog of the system and returns once it closed itself, `ms` later.
  virtual void showModalDialogFor(int ms) = 0;
  // Answers the next colour dialog with `colour`, or cancels it when there is none.
  virtual void answerColourDialog(std::optional<tk::Colour> colour) = 0;
  // The title of the colour dialog answered last.
  virtual std::string answeredDialogTitle() = 0;
};

// The backend of this test program.
std::unique_ptr<BackendDriver> makeDriver();

}  // namespace conformance
