/*
 * Builds the forms that the window backends' tests open: one window with every control kind, a
 * timers-only form, a dialog-style form, and a form whose painted reading can take keyboard focus.
 * Controls are members, each built with its form or frame as parent. Members are constructed in
 * declaration order, all before a constructor body runs, so each body can configure the controls
 * it declares below it. Every DemoForm handler adds one to the shared EventLog under its control's
 * name.
 */
#pragma once
// The small forms both window backends' tests drive: every control kind on one window, and a
// dialog-style window.

#include <map>
#include <string>

#include "toolkit/toolkit.h"

namespace backend_demo {

// Every event a handler saw, by control name.
using EventLog = std::map<std::string, int>;

class DemoForm : public tk::Form {
 public:
  // Every handler captures the log by reference, so the log must outlive the form. A control that
  // never fired has no entry, because operator[] adds a name only on its first event.
  DemoForm(tk::Platform& platform, EventLog& log)
      : tk::Form(platform, "frmDemo", "Demo", 9000, 4500) {
    setBackColour(0xE0E0E0);
    txtName.setMaxLength(3);
    // cmdOff starts disabled but still gets a handler, so any click delivered to it shows up in
    // the log.
    cmdOff.setEnabled(false);
    cmdGo.setGraphical(0x00C000);
    // The form keeps pointers to its own members here; they stay valid exactly as long as the form
    // does.
    defaultButton = &cmdGo;
    cancelButton = &cmdCancel;
    for (const char* item : {"1", "2", "3"}) cboPick.addItem(item);
    optOutside.setValue(true);
    shpDot.setFillColour(0x0000FF);
    linDiag.setBorderColour(0xFF0000);
    lblNote.setOpaque(0x00FFFF);
    lblInFrame.setOpaque(0x00FF00);

    // Each count starts at zero when operator[] first inserts the name, so one event gives 1.
    cmdGo.onClick = [&] { ++log["cmdGo"]; };
    cmdCancel.onClick = [&] { ++log["cmdCancel"]; };
    cmdOff.onClick = [&] { ++log["cmdOff"]; };
    txtName.onChange = [&] { ++log["txtName"]; };
    chkFlag.onClick = [&] { ++log["chkFlag"]; };
    cboPick.onClick = [&] { ++log["cboPick"]; };
    lstItems.onClick = [&] { ++log["lstItems"]; };
    optA.onClick = [&] { ++log["optA"]; };
    optB.onClick = [&] { ++log["optB"]; };
    mnuQuit.onClick = [&] { ++log["mnuQuit"]; };
    mnuAbout.onClick = [&] { ++log["mnuAbout"]; };
  }

  // All members below exist before the constructor body above runs, because members are built
  // before a constructor's body.
  tk::CommandButton cmdOff{*this, "cmdOff", "Off", {2880, 120, 1200, 375}, 0};
  tk::CommandButton cmdGo{*this, "cmdGo", "&Go", {120, 120, 1200, 375}, 1};
  tk::CommandButton cmdCancel{*this, "cmdCancel", "Cancel", {1500, 120, 1200, 375}, 2};
  tk::TextBox txtName{*this, "txtName", "ab", {120, 600, 1500, 315}, 3};
  tk::CheckBox chkFlag{*this, "chkFlag", "Flag", {1800, 600, 1200, 255}, 4};
  tk::ComboBox cboPick{*this, "cboPick", "pick", {120, 1020, 1200, 315}, 5};
  tk::ListBox lstItems{*this, "lstItems", {"On", "Off"}, {1500, 1020, 1200, 600}, 6};
  tk::Slider sldPick{*this, "sldPick", {3300, 600, 495, 1815}, 7, 0, 4, tk::Orientation::Vertical};
  tk::ProgressBar barProgress{*this, "barProgress", {120, 4200, 3000, 135}, 8, 0, 59};
  // fraGroup is declared before the controls it parents. If it were declared after them, they
  // would be handed a frame that was not yet constructed.
  tk::Frame fraGroup{*this, "fraGroup", "Group", {4000, 120, 1800, 1800}, 12};
  tk::OptionButton optA{fraGroup, "optA", "A", {120, 300, 1200, 255}, 10};
  tk::OptionButton optB{fraGroup, "optB", "B", {120, 700, 1200, 255}, 11};
  tk::Label lblInFrame{fraGroup, "lblInFrame", "", {120, 1200, 1500, 300}, -1};
  // optOutside is parented to the form, not to fraGroup, unlike optA and optB.
  tk::OptionButton optOutside{*this, "optOutside", "Outside", {120, 1800, 1500, 255}, 9};
  tk::Shape shpDot{*this, "shpDot", tk::ShapeKind::Circle, {1500, 2400, 900, 600}};
  tk::Line linDiag{*this, "linDiag", {3000, 2400, 4500, 3900}, 3};
  tk::Label lblNote{*this, "lblNote", "Note", {120, 3300, 1200, 255}, -1};
  tk::Image imgBell{*this, "imgBell", "alarm.gif", {6300, 120, 2280, 2505}};
  tk::PictureBox picIcon{*this, "picIcon", "about.ico", {6300, 2700, 540, 540}, 13};
  // mnuFile comes before its items for the same reason fraGroup comes before its children.
  tk::Menu mnuFile{*this, "mnuFile", "&File"};
  tk::Menu mnuQuit{mnuFile, "mnuQuit", "Quit", "Ctrl+Q"};
  tk::Menu mnuAbout{mnuFile, "mnuAbout", "About", "Ctrl+A"};
  tk::Timer tmrCount{*this, "tmrCount", 0};  // silent until a test gives it an interval
};

// A form with timers only, silent until a test gives them an interval; it needs no window.
class TimerForm : public tk::Form {
 public:
  // It holds only silent timers, so nothing here needs its caption or a real size.
  explicit TimerForm(tk::Platform& platform) : tk::Form(platform, "frmTimers", "", 100, 100) {}
  tk::Timer tmrFirst{*this, "tmrFirst", 0};
  tk::Timer tmrSecond{*this, "tmrSecond", 0};
  tk::Timer tmrThird{*this, "tmrThird", 0};
};

// A dialog-style form: fixed size, its client area where the form says.
class DialogForm : public tk::Form {
 public:
  explicit DialogForm(tk::Platform& platform)
      : tk::Form(platform, "frmDialog", "About Demo", 3000, 1500) {
    borderStyle = tk::BorderStyle::FixedDialog;
    showInTaskbar = false;
    // With manual positioning, the form opens at screenLeft and screenTop.
    manualPosition = true;
    screenLeft = 2340;
    screenTop = 1935;
    // The one OK button fills both the default and cancel slots. Its handler captures this, so the
    // form must still exist when the click is handled.
    defaultButton = cancelButton = &cmdOK;
    cmdOK.onClick = [this] { unload(); };
  }
  tk::CommandButton cmdOK{*this, "cmdOK", "OK", {1500, 900, 1200, 375}, 0};
};

// A painted reading between two buttons that a keyboard user can stop at, as the stopwatch's dial.
class ReadingForm : public tk::Form {
 public:
  explicit ReadingForm(tk::Platform& platform)
      : tk::Form(platform, "frmReading", "Reading", 4500, 2000) {
    shpReading.setAccessibleRole(tk::AccessibleRole::StaticText);
    shpReading.setAccessibleName("0 seconds");
    // The 1 lies between the 0 and 2 that cmdBefore and cmdAfter were given as their last
    // argument.
    shpReading.makeFocusStop(1);
  }
  tk::CommandButton cmdBefore{*this, "cmdBefore", "Before", {120, 120, 1200, 375}, 0};
  tk::Shape shpReading{*this, "shpReading", tk::ShapeKind::Circle, {1500, 120, 1200, 1200}};
  tk::CommandButton cmdAfter{*this, "cmdAfter", "After", {3000, 120, 1200, 375}, 2};
};

}  // namespace backend_demo
