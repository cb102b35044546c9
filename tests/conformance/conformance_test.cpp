// What every window backend promises, written once and run against each: the screen follows the
// model without echoing code's changes back as user input, the user's mouse and keys reach the
// model (and respect Enabled and MaxLength), keyboard handling (Enter, Esc, tab order, first
// focus, menu shortcuts), the window's size and style, what the containers paint, what a change
// repaints and what assistive technology reads.
//
// A case is a TEST_F of `Conformance` that drives the demo forms through `ui` (the backend's
// driver) alone; it then runs in every backend's conformance program. What a case needs that the
// driver cannot do yet goes into the driver interface and both implementations.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/backend_demo_forms.h"
#include "tests/conformance/backend_driver.h"
#include "toolkit/toolkit.h"

namespace conformance {
namespace {

using backend_demo::DemoForm;
using backend_demo::DialogForm;
using backend_demo::EventLog;

class Conformance : public ::testing::Test {
 protected:
  std::unique_ptr<BackendDriver> driver = makeDriver();
  BackendDriver& ui = *driver;
  EventLog log;
  DemoForm form{ui.platform(), log};
};

constexpr int red(tk::Colour c) { return int(c & 0xFF); }
constexpr int green(tk::Colour c) { return int((c >> 8) & 0xFF); }
constexpr int blue(tk::Colour c) { return int((c >> 16) & 0xFF); }

// A table shows what its source gives under its column titles, follows rows added and changed
// one at a time and a source cleared, keeps its newest row in view (also in a window opened
// anew), takes the focus in its place in the tab order and passes Tab on, and reaches readers by
// its name.
TEST_F(Conformance, ATableShowsItsSourceAndKeepsItsNewestRowInView) {
  tk::Form tableForm(ui.platform(), "frmTable", "Table", 4500, 3000);
  tk::Table table(tableForm, "tblRows", {{"Number", 1200}, {"Word", 2400}}, {150, 150, 4200, 1800},
                  0);
  tk::CommandButton cmdAfter(tableForm, "cmdAfter", "After", {150, 2250, 1200, 450}, 1);
  std::vector<std::string> words = {"one", "two"};
  table.setAccessibility("Rows");
  table.setSource([&](std::size_t row, std::size_t column) {
    return column == 0 ? std::to_string(row + 1) : words.at(row);
  });
  table.setRowCount(words.size());
  // Another window stays open throughout: the last window unloaded ends the program's loop.
  ui.showActive(form);
  ui.showActive(tableForm);

  EXPECT_EQ(ui.tableColumns(table), (std::vector<std::string>{"Number", "Word"}));
  EXPECT_EQ(ui.itemCount(table), 2);
  EXPECT_EQ(ui.tableRow(table, 1), (std::vector<std::string>{"2", "two"}));
  EXPECT_EQ(ui.accessibleName(table), "Rows");

  while (words.size() < 200) {
    words.push_back("word " + std::to_string(words.size() + 1));
    table.setRowCount(words.size());
  }
  EXPECT_EQ(ui.itemCount(table), 200);
  EXPECT_TRUE(ui.rowInView(table, 199));
  EXPECT_FALSE(ui.rowInView(table, 0));
  EXPECT_EQ(ui.tableRow(table, 199), (std::vector<std::string>{"200", "word 200"}));

  words[0] = "first";
  table.rowChanged(0);
  EXPECT_EQ(ui.tableRow(table, 0), (std::vector<std::string>{"1", "first"}));

  EXPECT_EQ(ui.focused(tableForm), &table);
  ui.press(Key::Tab);
  EXPECT_EQ(ui.focused(tableForm), &cmdAfter);

  words.clear();
  table.setRowCount(0);
  EXPECT_EQ(ui.itemCount(table), 0);

  // A window opened again on many rows shows the newest.
  words.assign(150, "again");
  table.setRowCount(words.size());
  tableForm.unload();
  ui.showActive(tableForm);
  EXPECT_EQ(ui.itemCount(table), 150);
  EXPECT_TRUE(ui.rowInView(table, 149));
  tableForm.unload();
}

// Setting a property from code shows on the control, and nothing the control reports back is
// taken for the user's action.
TEST_F(Conformance, CodeChangesShowOnControlsWithoutEchoingBack) {
  ui.showActive(form);
  struct Case {
    const char* what;
    tk::Control* control;
    int raises;  // how often the change raises the control's own event, as it does headless
    std::function<void()> setFromCode;
    std::function<bool()> shows;
  };
  const std::vector<Case> cases = {
      {"text", &form.txtName, 1, [&] { form.txtName.setText("xyz"); },
       [&] { return ui.text(form.txtName) == "xyz"; }},
      {"caption", &form.cmdCancel, 0, [&] { form.cmdCancel.setCaption("Stop"); },
       [&] { return ui.text(form.cmdCancel) == "Stop"; }},
      {"check", &form.chkFlag, 1, [&] { form.chkFlag.setValue(1); },
       [&] { return ui.check(form.chkFlag) == 1; }},
      {"grey check", &form.chkFlag, 1, [&] { form.chkFlag.setValue(2); },
       [&] { return ui.check(form.chkFlag) == 2; }},
      {"option", &form.optB, 1, [&] { form.optB.setValue(true); },
       [&] { return ui.check(form.optB) == 1 && ui.check(form.optA) == 0; }},
      {"list index", &form.lstItems, 1, [&] { form.lstItems.setListIndex(1); },
       [&] { return ui.listIndex(form.lstItems) == 1; }},
      {"combo index", &form.cboPick, 1, [&] { form.cboPick.setListIndex(2); },
       [&] { return ui.listIndex(form.cboPick) == 2 && ui.text(form.cboPick) == "3"; }},
      {"combo item", &form.cboPick, 0, [&] { form.cboPick.addItem("4"); },
       [&] { return ui.itemCount(form.cboPick) == 4; }},
      {"progress", &form.barProgress, 0, [&] { form.barProgress.setValue(42); },
       [&] { return ui.value(form.barProgress) == 42; }},
      {"enabled", &form.cmdGo, 0, [&] { form.cmdGo.setEnabled(false); },
       [&] { return !ui.enabled(form.cmdGo); }},
      {"visible", &form.chkFlag, 0, [&] { form.chkFlag.setVisible(false); },
       [&] { return !ui.shown(form.chkFlag); }},
      {"bounds", &form.cmdCancel, 0,
       [&] {
         form.cmdCancel.setBounds({1500, 150, 1500, 450});
       },
       [&] {
         return ui.bounds(form.cmdCancel) == tk::Rect{100, 10, 100, 30};
       }},
      {"accessibility", &form.sldPick, 0,
       [&] { form.sldPick.setAccessibility("Colour to change", "Pick a colour"); },
       [&] {
         return ui.accessibleName(form.sldPick) == "Colour to change" &&
                ui.accessibleDescription(form.sldPick) == "Pick a colour";
       }},
      {"max length", &form.txtName, 0, [&] { form.txtName.setMaxLength(5); },
       [&] { return ui.maxLength(form.txtName) == 5; }},
  };
  for (const Case& c : cases) {
    const int earlier = log[c.control->name()];
    c.setFromCode();
    ui.settle();
    EXPECT_TRUE(c.shows()) << c.what;
    // An echo would raise the model's event once more than the change itself does.
    EXPECT_EQ(log[c.control->name()], earlier + c.raises) << c.what;
  }
  EXPECT_EQ(form.chkFlag.value(), 2);
  EXPECT_EQ(form.lstItems.listIndex(), 1);
  EXPECT_EQ(form.cboPick.listIndex(), 2);
}

TEST_F(Conformance, MouseAndKeysReachTheModelAndRespectEnabledAndMaxLength) {
  ui.showActive(form);
  ui.click(form.cmdGo);
  ui.click(form.cmdOff);  // disabled
  EXPECT_EQ(log["cmdGo"], 1);
  EXPECT_EQ(log["cmdOff"], 0);

  ui.focus(form.txtName);
  ui.press(Key::End);
  ui.type("cdef");  // "ab" + at most one more character
  EXPECT_EQ(form.txtName.text(), "abc");
  EXPECT_EQ(ui.text(form.txtName), "abc");
  EXPECT_EQ(log["txtName"], 1);
  ui.press(Key::Backspace);
  EXPECT_EQ(form.txtName.text(), "ab");

  ui.click(form.chkFlag);
  EXPECT_EQ(form.chkFlag.value(), tk::CheckBox::Checked);
  EXPECT_EQ(log["chkFlag"], 1);
  // A handler that puts the box back, as a one-shot "clear" box does, wins over the system's
  // own toggle.
  form.chkFlag.onClick = [&] { form.chkFlag.setValue(tk::CheckBox::Unchecked); };
  ui.click(form.chkFlag);
  ui.click(form.chkFlag);
  EXPECT_EQ(form.chkFlag.value(), tk::CheckBox::Unchecked);
  EXPECT_EQ(ui.check(form.chkFlag), 0);

  ui.clickItem(form.lstItems, 1);
  EXPECT_EQ(form.lstItems.listIndex(), 1);
  EXPECT_EQ(log["lstItems"], 1);

  ui.focus(form.cboPick);
  ui.selectAll();
  ui.type("2");
  EXPECT_EQ(form.cboPick.text(), "2");
  EXPECT_EQ(form.cboPick.listIndex(), 1);  // typed text equal to an item selects it
  ui.press(Key::End);
  ui.type("5");
  EXPECT_EQ(form.cboPick.text(), "25");
  EXPECT_EQ(form.cboPick.listIndex(), -1);
  EXPECT_EQ(ui.text(form.cboPick), "25");  // deselecting did not wipe what was typed

  ui.focus(form.sldPick);
  for (int i = 0; i < 6; ++i) ui.press(Key::Down);  // min is at the top
  EXPECT_EQ(form.sldPick.value(), 4);
  ui.press(Key::Up);
  EXPECT_EQ(form.sldPick.value(), 3);

  form.txtName.setEnabled(false);
  form.sldPick.setEnabled(false);
  ui.focus(form.txtName);
  ui.type("z");
  ui.focus(form.sldPick);
  ui.press(Key::Up);
  EXPECT_EQ(form.txtName.text(), "ab");
  EXPECT_EQ(form.sldPick.value(), 3);
}

// A closed list's arrow keys choose the next item, as a click on it would; in the opened list
// they only point, and Enter chooses without pressing the default button.
TEST_F(Conformance, ArrowKeysInAClosedListChooseAndInAnOpenOneOnlyPoint) {
  ui.showActive(form);
  ui.focus(form.cboPick);
  ui.selectAll();
  ui.type("1");
  ASSERT_EQ(form.cboPick.listIndex(), 0);
  const int clicks = log["cboPick"];
  ui.press(Key::Down);
  EXPECT_EQ(form.cboPick.listIndex(), 1);
  EXPECT_EQ(form.cboPick.text(), "2");
  EXPECT_EQ(ui.text(form.cboPick), "2");
  ui.press(Key::Down);
  ui.press(Key::Up);
  EXPECT_EQ(form.cboPick.listIndex(), 1);
  EXPECT_EQ(log["cboPick"], clicks + 3);

  ui.press(Key::OpenList);
  ui.press(Key::Up);
  EXPECT_EQ(form.cboPick.listIndex(), 1);
  ui.press(Key::Enter);
  EXPECT_EQ(form.cboPick.listIndex(), 0);
  EXPECT_EQ(ui.text(form.cboPick), "1");
  EXPECT_EQ(log["cmdGo"], 0);
}

// A list's field takes a number of two digits typed key by key: the first digit selects its
// item without selecting the field's text, which the second would replace. Esc on the opened
// list keeps the earlier choice, whatever the keys pointed at meanwhile.
TEST_F(Conformance, ListFieldTakesTypedDigitsAndEscKeepsTheChoice) {
  for (int item = 4; item <= 15; ++item) form.cboPick.addItem(std::to_string(item));
  ui.showActive(form);
  ui.focus(form.cboPick);
  ui.selectAll();
  ui.type("1");
  EXPECT_EQ(form.cboPick.listIndex(), 0);
  ui.type("2");
  EXPECT_EQ(form.cboPick.text(), "12");
  EXPECT_EQ(form.cboPick.listIndex(), 11);
  EXPECT_EQ(ui.text(form.cboPick), "12");
  const int clicks = log["cboPick"];

  ui.press(Key::OpenList);
  ui.press(Key::Down);
  ui.press(Key::Down);
  ui.press(Key::Escape);
  EXPECT_FALSE(ui.listOpen(form.cboPick));
  EXPECT_EQ(form.cboPick.listIndex(), 11);
  EXPECT_EQ(form.cboPick.text(), "12");
  EXPECT_EQ(ui.text(form.cboPick), "12");
  EXPECT_EQ(log["cboPick"], clicks);
  EXPECT_EQ(log["cmdCancel"], 0) << "the open list's Esc pressed the cancel button";
  // A choice in the closed list still counts, from the item kept.
  ui.press(Key::Down);
  EXPECT_EQ(form.cboPick.listIndex(), 12);
  EXPECT_EQ(ui.text(form.cboPick), "13");
}

TEST_F(Conformance, TypingAndPastingCountCharactersNotBytes) {
  ui.showActive(form);
  ui.focus(form.txtName);
  ui.selectAll();
  ui.type("éé");
  EXPECT_EQ(form.txtName.text(), "éé");
  EXPECT_EQ(ui.text(form.txtName), "éé");
  ui.type("€x");  // the third character, then no room
  EXPECT_EQ(form.txtName.text(), "éé€");
  EXPECT_EQ(ui.text(form.txtName), "éé€");

  ui.selectAll();
  ui.paste("ü€éa");
  EXPECT_EQ(form.txtName.text(), "ü€é");
  EXPECT_EQ(ui.text(form.txtName), "ü€é");
}

TEST_F(Conformance, OptionButtonsShowTheModelsExclusionPerContainer) {
  ui.showActive(form);
  ui.click(form.optA);
  ui.click(form.optB);
  EXPECT_TRUE(form.optB.value());
  EXPECT_FALSE(form.optA.value());
  EXPECT_EQ(ui.check(form.optA), 0);
  EXPECT_EQ(ui.check(form.optB), 1);
  EXPECT_EQ(ui.check(form.optOutside), 1);  // another container's group is untouched
  // Clicking the selected button again keeps it selected and raises nothing new.
  ui.click(form.optB);
  EXPECT_EQ(ui.check(form.optB), 1);
  EXPECT_EQ(log["optA"], 1);
  EXPECT_EQ(log["optB"], 1);
}

TEST_F(Conformance, EnterAndEscPressTheDefaultAndCancelButtons) {
  ui.showActive(form);
  ui.focus(form.txtName);
  ui.press(Key::Enter);
  ui.press(Key::Escape);
  EXPECT_EQ(log["cmdGo"], 1);
  EXPECT_EQ(log["cmdCancel"], 1);
  // On a focused button Enter presses that button, not the default one.
  ui.focus(form.cmdCancel);
  ui.press(Key::Enter);
  EXPECT_EQ(log["cmdCancel"], 2);
  EXPECT_EQ(log["cmdGo"], 1);
  // The keypad's Enter too; a disabled default button stays unpressed.
  ui.focus(form.txtName);
  ui.press(Key::KeypadEnter);
  EXPECT_EQ(log["cmdGo"], 2);
  form.cmdGo.setEnabled(false);
  ui.press(Key::Enter);
  ui.press(Key::KeypadEnter);
  EXPECT_EQ(log["cmdGo"], 2);
}

// Tab stops once at a group of option buttons, at its chosen button (or its first while none is
// chosen), as in any dialog.
TEST_F(Conformance, FocusStartsAtTheFirstAvailableControlAndTabFollowsTabIndex) {
  ui.showActive(form);
  // cmdOff (tab 0) is disabled, so the focus starts on cmdGo (tab 1).
  EXPECT_EQ(ui.focused(form), &form.cmdGo);
  const auto expectTabs = [&](Modifier modifier, const std::vector<tk::Control*>& expected) {
    for (tk::Control* next : expected) {
      ui.press(Key::Tab, modifier);
      tk::Control* focused = ui.focused(form);
      EXPECT_EQ(focused, next) << "expected " << next->name() << ", focus on "
                               << (focused ? focused->name() : "nothing");
    }
  };
  expectTabs(Modifier::None,
             {&form.cmdCancel, &form.txtName, &form.chkFlag, &form.cboPick, &form.lstItems,
              &form.sldPick, &form.optOutside, &form.optA, &form.cmdGo});
  expectTabs(Modifier::Shift, {&form.optA, &form.optOutside});

  form.optB.setValue(true);
  expectTabs(Modifier::None, {&form.optB, &form.cmdGo});
  expectTabs(Modifier::Shift, {&form.optB, &form.optOutside});
  // A chosen button that cannot take the focus leaves the stop to the first that can.
  form.optB.setEnabled(false);
  expectTabs(Modifier::None, {&form.optA, &form.cmdGo});
}

// In a group of option buttons the arrow keys move the focus to the next or the previous
// button in tab order, round the end, and choose it as a click does; another group is left as
// it is.
TEST_F(Conformance, ArrowKeysMoveWithinAGroupOfOptionButtonsAndChoose) {
  ui.showActive(form);
  ui.focus(form.optA);
  struct Step {
    Key key;
    tk::Control* chosen;
  };
  const std::vector<Step> steps = {{Key::Down, &form.optB},
                                   {Key::Down, &form.optA},
                                   {Key::Up, &form.optB},
                                   {Key::Left, &form.optA},
                                   {Key::Right, &form.optB}};
  for (const Step& step : steps) {
    ui.press(step.key);
    EXPECT_EQ(ui.focused(form), step.chosen);
    EXPECT_EQ(form.optA.value(), step.chosen == &form.optA);
    EXPECT_EQ(form.optB.value(), step.chosen == &form.optB);
    EXPECT_EQ(ui.check(*step.chosen), 1);
  }
  EXPECT_EQ(log["optA"], 2);
  EXPECT_EQ(log["optB"], 3);
  EXPECT_TRUE(form.optOutside.value());

  // A disabled button is passed over: alone in its group, the chosen one stays.
  form.optA.setEnabled(false);
  ui.press(Key::Down);
  EXPECT_EQ(ui.focused(form), &form.optB);
  EXPECT_TRUE(form.optB.value());
  EXPECT_EQ(log["optB"], 3);
}

TEST_F(Conformance, MenuShortcutsWorkWhereverTheFocusIs) {
  ui.showActive(form);
  EXPECT_EQ(ui.window(form).menuCount, 1);
  EXPECT_EQ(ui.firstMenuItemShortcut(form), "Ctrl+Q");
  int expected = 0;
  for (tk::Control* control :
       std::vector<tk::Control*>{&form.txtName, &form.lstItems, &form.cboPick, &form.cmdCancel}) {
    ui.focus(*control);
    ui.press(Key::Q, Modifier::Control);
    EXPECT_EQ(log["mnuQuit"], ++expected) << "focus on " << control->name();
  }
  EXPECT_EQ(form.txtName.text(), "ab");  // the text box did not take the key
}

// A main window has a fixed size, so it offers no maximise button, and no minimise button
// either: the same title bar on every platform.
TEST_F(Conformance, WindowHasTheFormsTitleAndFixedClientSize) {
  ui.showActive(form);
  EXPECT_EQ(ui.window(form).title, "Demo");
  form.setCaption("Renamed");
  const WindowLook look = ui.window(form);
  EXPECT_EQ(look.title, "Renamed");
  EXPECT_EQ(look.clientWidth, 600);
  EXPECT_EQ(look.clientHeight, 300);
  EXPECT_FALSE(look.resizable);
  EXPECT_FALSE(look.minimiseButton);
  EXPECT_FALSE(look.maximiseButton);
  EXPECT_FALSE(look.toolWindow);
  EXPECT_FALSE(look.dialogToReaders);
}

TEST_F(Conformance, BusyPointerShowsOverTheFormsOwnSurfaceOnly) {
  form.mousePointer = tk::MousePointer::ArrowHourglass;
  ui.showActive(form);
  EXPECT_EQ(ui.pointerOver(form), Pointer::Busy);
  EXPECT_EQ(ui.pointerOver(form.cmdGo), Pointer::Arrow);
  EXPECT_EQ(ui.pointerOver(form.txtName), Pointer::IBeam);
}

TEST_F(Conformance, DialogFormIsAFixedToolWindowAtItsScreenPosition) {
  DialogForm dialog(ui.platform());
  ui.showActive(dialog);
  const WindowLook look = ui.window(dialog);
  EXPECT_TRUE(look.toolWindow);
  EXPECT_FALSE(look.resizable);
  EXPECT_FALSE(look.minimiseButton);
  EXPECT_FALSE(look.maximiseButton);
  EXPECT_EQ(look.clientLeft, 156);
  EXPECT_EQ(look.clientTop, 129);
  EXPECT_EQ(look.clientWidth, 200);
  EXPECT_EQ(look.clientHeight, 100);
  EXPECT_EQ(look.menuCount, 0);
  EXPECT_TRUE(look.dialogToReaders);
  // Its OK button unloads it from inside its own key press: the window goes once that is over.
  const std::function<bool()> exists = ui.windowExists(dialog);
  ui.press(Key::Escape);
  EXPECT_FALSE(dialog.isLoaded());
  EXPECT_FALSE(exists());
}

// The stopwatch's dial is painted, yet a keyboard user stops at it in its place in the tab order,
// and a reader meeting it there reads what it says at that moment; it is no painted element as
// well, which a reader would meet twice. Its container still paints it.
TEST_F(Conformance, APaintedFocusStopTakesTheFocusAndIsReadAsItIsNow) {
  backend_demo::ReadingForm reading(ui.platform());
  ui.showActive(reading);
  ASSERT_EQ(ui.focused(reading), &reading.cmdBefore);
  ui.press(Key::Tab);
  ASSERT_EQ(ui.focused(reading), &reading.shpReading);
  ui.watchRepaints(reading);
  reading.shpReading.setAccessibleName("1 second");
  EXPECT_TRUE(ui.repaintedNothing());
  reading.shpReading.setFillColour(0x00FF00);  // still painted by its container
  EXPECT_TRUE(ui.repaintedAt(140, 48)) << "the reading's middle";
  EXPECT_EQ(ui.accessibleName(reading.shpReading), "1 second");
  EXPECT_EQ(ui.accessibleRole(reading.shpReading), tk::AccessibleRole::StaticText);
  EXPECT_FALSE(ui.paintedElements(reading).contains("1 second"));
  ui.press(Key::Tab);
  EXPECT_EQ(ui.focused(reading), &reading.cmdAfter);
  ui.press(Key::Tab, Modifier::Shift);
  EXPECT_EQ(ui.focused(reading), &reading.shpReading);
  ui.close(reading);
}

TEST_F(Conformance, ClosingTheWindowUnloadsTheFormWhichCanBeShownAgain) {
  ui.showActive(form);
  const std::function<bool()> firstExists = ui.windowExists(form);
  ui.close(form);
  EXPECT_FALSE(form.isLoaded());
  EXPECT_EQ(ui.windowCount(), 0u);
  EXPECT_FALSE(firstExists());

  form.txtName.setText("new");  // changed while no window shows it
  ui.showActive(form);
  EXPECT_EQ(ui.text(form.txtName), "new");
  EXPECT_EQ(ui.windowCount(), 1u);
}

// What the containers paint: back colours, shapes, lines and labels, children of a frame placed
// relative to it, pictures, and repainting after a change from code.
TEST_F(Conformance, ContainersPaintTheirGraphicalControls) {
  ui.showActive(form);
  const tk::Colour back = 0xE0E0E0;
  const Snapshot client = ui.snapshot(form);
  const Snapshot frame = ui.snapshot(form.fraGroup);
  struct Probe {
    const char* what;
    const Snapshot& shot;
    double x, y;
    tk::Colour colour;
  };
  const std::vector<Probe> probes = {
      {"form back colour", client, 350, 200, back},
      {"circle centre", client, 130, 180, 0x0000FF},
      {"circle centred in its wider bounds: left of it is background", client, 104, 180, back},
      {"line middle", client, 250, 210, 0xFF0000},
      {"opaque label", client, 60, 228, 0x00FFFF},
      {"label in the frame", frame, 8 + 50, 80 + 10, 0x00FF00},
      // The frame keeps the toolkit's default back colour, the button face.
      {"frame back colour", frame, 100, 112, ui.systemColour(tk::SystemColour::buttonFace)},
  };
  for (const Probe& p : probes) EXPECT_EQ(p.shot.at(p.x, p.y), p.colour) << p.what;

  // Unscaled, the image is drawn from its top left corner: its pixels match the picture's
  // wherever the picture is opaque.
  if (client.scale == 1.0) {
    const Picture bell = ui.picture("alarm.gif");
    ASSERT_GT(bell.width, 0);
    int compared = 0;
    for (int y = 0; y < bell.height; y += 7) {
      for (int x = 0; x < bell.width; x += 7) {
        const std::optional<tk::Colour> source = bell.opaqueAt(x, y);
        if (!source) continue;
        ++compared;
        EXPECT_EQ(client.at(420 + x, 8 + y), *source) << x << "," << y;
      }
    }
    EXPECT_GT(compared, 50);
  }

  form.shpDot.setFillColour(0x00FF00);
  form.linDiag.setVisible(false);
  ui.settle();
  const Snapshot changed = ui.snapshot(form);
  EXPECT_EQ(changed.at(130, 180), 0x00FF00u);
  EXPECT_EQ(changed.at(250, 210), back);
}

// A label's drawing stays inside the area its change repaints: a caption that ran past it would
// stay on screen once the caption is shorter. A backend may cut the caption at the box or show
// it whole; whatever it drew, the change repaints.
TEST_F(Conformance, ALabelsDrawingStaysInsideWhatItsChangeRepaints) {
  form.lblNote.setCaption("A caption far wider than the box it is in");
  ui.showActive(form);
  const tk::Colour back = 0xE0E0E0;
  const Snapshot before = ui.snapshot(form);
  ui.watchRepaints(form);
  form.lblNote.setCaption("Short");
  int textInside = 0;
  int leftOnScreen = 0;
  // The label is 80 pixels wide from x 8, 17 high from y 220.
  for (int y = 220; y < 237; ++y) {
    for (int x = 8; x < 190; ++x) {
      if (before.at(x, y) == back) continue;
      textInside += x < 88;
      leftOnScreen += !ui.repaintedAt(x, y);
    }
  }
  EXPECT_GT(textInside, 20);
  EXPECT_EQ(leftOnScreen, 0) << "pixels of the caption that its change does not repaint";
}

// What a control tells a screen reader is no part of how it looks. The stopwatch's dial speaks
// its reading, which changes every second; repainting the dial for it repainted the whole face.
TEST_F(Conformance, OnlyChangesToHowAControlLooksRepaintIt) {
  ui.showActive(form);
  ui.watchRepaints(form);
  form.shpDot.setAccessibleName("a dot");
  form.shpDot.setAccessibleDescription("red");
  form.announce("something happened");
  EXPECT_TRUE(ui.repaintedNothing());

  form.shpDot.setFillColour(0x00FF00);
  EXPECT_FALSE(ui.repaintedNothing());
  EXPECT_LT(ui.repaintedBounds().width, 300);
}

// A moved line is repainted where it was, or the old line stays on screen. Where it was must be
// known from the container's real size, not the size it had before it was laid out.
TEST_F(Conformance, AMovedLineIsRepaintedWhereItWasAndWhereItIs) {
  ui.showActive(form);
  ui.watchRepaints(form);
  form.linDiag.setX2(3000);  // from slanting down to the right, to straight down
  EXPECT_TRUE(ui.repaintedAt(250, 210)) << "the old line's middle";
  EXPECT_TRUE(ui.repaintedAt(200, 210)) << "the new line's middle";
}

TEST_F(Conformance, GraphicalButtonIsFilledWithItsColourAndReadable) {
  ui.showActive(form);
  const std::vector<tk::Colour> pixels = ui.snapshot(form.cmdGo).pixels;
  ASSERT_FALSE(pixels.empty());
  std::size_t face = 0;
  std::size_t dark = 0;
  for (tk::Colour p : pixels) {
    face += green(p) > 150 && red(p) < 100 && blue(p) < 100;
    dark += red(p) < 64 && green(p) < 64 && blue(p) < 64;
  }
  EXPECT_GT(face, pixels.size() / 2);
  EXPECT_GT(dark, 10u);  // the caption, dark on the green face
}

// What assistive technology meets: roles and names from the model, actions that click as the
// mouse does, and the graphical controls a container paints as elements of its own.
TEST_F(Conformance, ReadersMeetTheModelsRolesAndNamesAndTheirActionsClick) {
  form.cboPick.setAccessibility("Pick one");
  form.shpDot.setAccessibility("Dot");
  ui.showActive(form);
  const struct {
    tk::Control* control;
    tk::AccessibleRole role;
  } roles[] = {{&form.cmdGo, tk::AccessibleRole::PushButton},
               {&form.chkFlag, tk::AccessibleRole::CheckBox},
               {&form.optA, tk::AccessibleRole::RadioButton},
               {&form.txtName, tk::AccessibleRole::Text},
               {&form.cboPick, tk::AccessibleRole::ComboBox},
               {&form.lstItems, tk::AccessibleRole::List},
               {&form.sldPick, tk::AccessibleRole::Slider},
               {&form.barProgress, tk::AccessibleRole::ProgressBar},
               {&form.fraGroup, tk::AccessibleRole::Grouping}};
  for (const auto& [control, role] : roles) {
    EXPECT_EQ(ui.accessibleRole(*control), role) << control->name();
  }
  EXPECT_EQ(ui.accessibleName(form.cmdGo), "Go");
  EXPECT_EQ(ui.accessibleName(form.cboPick), "Pick one");
  EXPECT_EQ(ui.accessibleName(form.fraGroup), "Group") << "a frame is called by its caption";

  ui.act(form.optA);
  EXPECT_TRUE(form.optA.value());
  ui.act(form.optB);
  EXPECT_TRUE(form.optB.value());
  EXPECT_FALSE(form.optA.value());
  EXPECT_EQ(ui.check(form.optA), 0) << "the other button of the group shows it is deselected";
  EXPECT_EQ(log["optA"], 1);
  EXPECT_EQ(log["optB"], 1);
  ui.act(form.chkFlag);
  EXPECT_EQ(form.chkFlag.value(), tk::CheckBox::Checked);
  EXPECT_EQ(log["chkFlag"], 1);

  std::map<std::string, tk::AccessibleRole> painted = ui.paintedElements(form);
  EXPECT_EQ(painted["Note"], tk::AccessibleRole::StaticText);
  EXPECT_EQ(painted["Dot"], tk::AccessibleRole::Graphic);
  EXPECT_EQ(painted.count("linDiag"), 0u);
}

}  // namespace
}  // namespace conformance
