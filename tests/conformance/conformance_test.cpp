// What every window backend promises, written once and run against each: the screen follows the
// model without echoing code's changes back as user input, the user's mouse and keys reach the
// model (and respect Enabled and MaxLength), keyboard handling (Enter, Esc, tab order, first
// focus, menu shortcuts), values typed and pasted key by key into list fields and text boxes,
// the window's size and style, what the containers paint, what a change repaints, what assistive
// technology reads, and the event loop (ticks at their due instants, modal dialogs, a resume).
//
// A case is a TEST_F of `Conformance` that drives the demo forms through `ui` (the backend's
// driver) alone; it then runs in every backend's conformance program. What a case needs that the
// driver cannot do yet goes into the driver interface and both implementations.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/backend_demo_forms.h"
#include "tests/conformance/backend_driver.h"
#include "toolkit/toolkit.h"

namespace conformance {
namespace {

using namespace std::chrono_literals;

using backend_demo::DemoForm;
using backend_demo::DialogForm;
using backend_demo::EventLog;
using backend_demo::TimerForm;

class Conformance : public ::testing::Test {
 protected:
  std::unique_ptr<BackendDriver> driver = makeDriver();
  BackendDriver& ui = *driver;
  EventLog log;
  DemoForm form{ui.platform(), log};
};

// Two preset lists and two alarm boxes as the stopwatch has them: lists of the numbers 0 to 59,
// and boxes of three characters that put a number beyond 59 either way back to 0.
class EntryForm : public tk::Form {
 public:
  explicit EntryForm(tk::Platform& platform) : tk::Form(platform, "frmEntry", "Entry", 6000, 1500) {
    for (tk::ComboBox* list : {&lstMinutes, &lstSeconds}) {
      for (int item = 0; item < 60; ++item) list->addItem(std::to_string(item));
      list->setListIndex(0);
    }
    for (tk::TextBox* box : {&txtMinutes, &txtSeconds}) {
      box->setMaxLength(3);
      box->onChange = [box] {
        if (std::fabs(tk::readNumber(box->text())) > 59) box->setText("0");
      };
    }
  }
  // Back to the first state, the focus on the first button.
  void reset() {
    for (tk::ComboBox* list : {&lstMinutes, &lstSeconds}) list->setListIndex(0);
    for (tk::TextBox* box : {&txtMinutes, &txtSeconds}) box->setText("0");
  }
  tk::CommandButton cmdFirst{*this, "cmdFirst", "First", {120, 120, 1215, 375}, 0};
  tk::ComboBox lstMinutes{*this, "lstMinutes", "Minutes", {480, 720, 735, 315}, 1};
  tk::ComboBox lstSeconds{*this, "lstSeconds", "Seconds", {1440, 720, 615, 315}, 2};
  tk::TextBox txtMinutes{*this, "txtMinutes", "0", {2880, 720, 390, 285}, 3};
  tk::TextBox txtSeconds{*this, "txtSeconds", "0", {3600, 720, 390, 285}, 4};
  tk::CommandButton cmdLast{*this, "cmdLast", "Last", {4560, 120, 1215, 375}, 5};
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

// A keyboard user reaches each list field and alarm box with Tab or Shift+Tab, or the mouse,
// and types or pastes a value: the field shows what a person typed, key by key, with a list's
// item chosen where the text is one, and an alarm beyond 59 made 0 while typing goes on after it.
TEST_F(Conformance, ValuesTypedIntoListFieldsAndAlarmBoxesComeOutAsTyped) {
  EntryForm entry(ui.platform());
  ui.showActive(entry);
  const auto tabs = [&](int count) {
    return [this, &entry, count] {
      ui.focus(entry.cmdFirst);
      for (int i = 0; i < count; ++i) ui.press(Key::Tab);
    };
  };
  const auto backTabs = [&](int count) {
    return [this, &entry, count] {
      ui.focus(entry.cmdLast);
      for (int i = 0; i < count; ++i) ui.press(Key::Tab, Modifier::Shift);
    };
  };
  // Where the test programs always went in: a click, then the old text taken away by key.
  const auto clickAndClear = [&](tk::Control& field) {
    return [this, &field] {
      ui.click(field);
      ui.press(Key::End);
      ui.press(Key::Backspace);
    };
  };
  const auto selectAll = [&](tk::Control& field) {
    return [this, &field] {
      ui.focus(field);
      ui.selectAll();
    };
  };
  enum How { Type, Paste };
  struct Case {
    const char* what;
    tk::Control& field;
    std::function<void()> reach;
    How how;
    std::string keys;
    std::string shown;
    int listIndex;  // for a list field
  };
  const std::vector<Case> cases = {
      {"Tab, minutes list, one digit", entry.lstMinutes, tabs(1), Type, "5", "5", 5},
      {"Tab, minutes list, two digits", entry.lstMinutes, tabs(1), Type, "12", "12", 12},
      {"Tab, minutes list, 35", entry.lstMinutes, tabs(1), Type, "35", "35", 35},
      {"Tab, minutes list, no such item", entry.lstMinutes, tabs(1), Type, "123", "123", -1},
      {"Tab, seconds list, 59", entry.lstSeconds, tabs(2), Type, "59", "59", 59},
      {"Shift+Tab, seconds list, 12", entry.lstSeconds, backTabs(3), Type, "12", "12", 12},
      {"click, minutes list, 35", entry.lstMinutes, clickAndClear(entry.lstMinutes), Type, "35",
       "35", 35},
      {"select all, seconds list", entry.lstSeconds, selectAll(entry.lstSeconds), Type, "12", "12",
       12},
      {"paste, minutes list", entry.lstMinutes, selectAll(entry.lstMinutes), Paste, "35", "35", 35},
      {"Tab, alarm minutes, -59", entry.txtMinutes, tabs(3), Type, "-59", "-59", 0},
      {"Tab, alarm minutes, 1234", entry.txtMinutes, tabs(3), Type, "1234", "04", 0},
      {"Tab, alarm seconds, letters", entry.txtSeconds, tabs(4), Type, "abc", "abc", 0},
      {"Shift+Tab, alarm seconds, 1234", entry.txtSeconds, backTabs(1), Type, "1234", "04", 0},
      {"click, alarm minutes, -5", entry.txtMinutes, clickAndClear(entry.txtMinutes), Type, "-5",
       "-5", 0},
      {"select all, alarm seconds", entry.txtSeconds, selectAll(entry.txtSeconds), Type, "35", "35",
       0},
      {"paste, alarm minutes, too long", entry.txtMinutes, selectAll(entry.txtMinutes), Paste,
       "1234", "0", 0},
  };
  for (const Case& c : cases) {
    entry.reset();
    c.reach();
    ASSERT_EQ(ui.focused(entry), &c.field) << c.what;
    if (c.how == Type) {
      ui.type(c.keys);
    } else {
      ui.paste(c.keys);
    }
    EXPECT_EQ(ui.text(c.field), c.shown) << c.what;
    if (c.field.kind() == tk::Kind::ComboBox) {
      const auto& list = static_cast<tk::ComboBox&>(c.field);
      EXPECT_EQ(list.text(), c.shown) << c.what;
      EXPECT_EQ(list.listIndex(), c.listIndex) << c.what;
    } else {
      EXPECT_EQ(static_cast<tk::TextBox&>(c.field).text(), c.shown) << c.what;
    }
  }
}

// An alarm box shows the three characters it takes whole, the widest too, with the caret after
// them as typing leaves it.
TEST_F(Conformance, AnAlarmBoxShowsThreeWideCharactersWhole) {
  EntryForm entry(ui.platform());
  ui.showActive(entry);
  for (tk::TextBox* box : {&entry.txtMinutes, &entry.txtSeconds}) {
    ui.focus(*box);
    ui.selectAll();
    ui.type("www");
    EXPECT_EQ(ui.text(*box), "www");
    EXPECT_TRUE(ui.showsWholeText(*box)) << box->name();
  }
}

// A field shows its text highlighted while a Tab into it selects the text; once the focus
// moves on, it shows no highlight, so only one field looks focused.
TEST_F(Conformance, AFieldLeftByTabShowsNoHighlight) {
  EntryForm entry(ui.platform());
  ui.showActive(entry);
  ui.focus(entry.cmdFirst);
  for (tk::Control* field : std::vector<tk::Control*>{&entry.lstMinutes, &entry.lstSeconds,
                                                      &entry.txtMinutes, &entry.txtSeconds}) {
    ui.press(Key::Tab);
    ASSERT_EQ(ui.focused(entry), field);
    EXPECT_TRUE(ui.highlighted(*field)) << field->name() << " entered";
    ui.press(Key::Tab);
    EXPECT_FALSE(ui.highlighted(*field)) << field->name() << " left";
    ui.press(Key::Tab, Modifier::Shift);
  }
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
  // A closed list's field passes them on as a text box does.
  ui.focus(form.cboPick);
  ui.press(Key::Enter);
  ui.press(Key::Escape);
  EXPECT_EQ(log["cmdGo"], 2);
  EXPECT_EQ(log["cmdCancel"], 3);
  // The keypad's Enter too; a disabled default button stays unpressed.
  ui.focus(form.txtName);
  ui.press(Key::KeypadEnter);
  EXPECT_EQ(log["cmdGo"], 3);
  form.cmdGo.setEnabled(false);
  ui.press(Key::Enter);
  ui.press(Key::KeypadEnter);
  EXPECT_EQ(log["cmdGo"], 3);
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

  // With Shift or Ctrl held an arrow key does nothing in the group: the focus stays, nothing is
  // chosen.
  for (Modifier held : {Modifier::Shift, Modifier::Control}) {
    ui.focus(form.optB);
    ui.press(Key::Down, held);
    EXPECT_EQ(ui.focused(form), &form.optB);
    EXPECT_TRUE(form.optB.value());
    EXPECT_FALSE(form.optA.value());
    EXPECT_EQ(log["optA"], 2);
  }

  // A disabled button is passed over: alone in its group, the chosen one stays.
  ui.focus(form.optB);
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
    ui.press(Key::A, Modifier::Control);
    EXPECT_EQ(log["mnuAbout"], expected) << "focus on " << control->name();
  }
  EXPECT_EQ(form.txtName.text(), "ab");  // the text box did not take the keys
  EXPECT_FALSE(ui.highlighted(form.txtName)) << "Ctrl+A selected the field's text";
}

// F10 and Alt take the keyboard to the menu bar, and Alt with a menu's access key opens that
// menu, from any control.
TEST_F(Conformance, F10AltAndAltLetterOpenTheMenus) {
  ui.showActive(form);
  struct Press {
    Key key;
    Modifier modifier;
    const char* what;
  };
  const std::vector<Press> presses = {{Key::F10, Modifier::None, "F10"},
                                      {Key::Alt, Modifier::None, "Alt"},
                                      {Key::F, Modifier::Alt, "Alt+F"}};
  for (tk::Control* control :
       std::vector<tk::Control*>{&form.txtName, &form.cboPick, &form.cmdCancel}) {
    for (const Press& p : presses) {
      ui.focus(*control);
      EXPECT_EQ(ui.menuActivatedBy(form, p.key, p.modifier), 0)
          << p.what << ", focus on " << control->name();
    }
  }
  EXPECT_EQ(form.txtName.text(), "ab");
  EXPECT_EQ(log["mnuQuit"], 0);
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
  EXPECT_TRUE(look.taskbarEntry);
  EXPECT_FALSE(look.dialogToReaders);
}

TEST_F(Conformance, BusyPointerShowsOverTheFormsOwnSurfaceOnly) {
  form.mousePointer = tk::MousePointer::ArrowHourglass;
  ui.showActive(form);
  EXPECT_EQ(ui.pointerOver(form), Pointer::Busy);
  EXPECT_EQ(ui.pointerOver(form.cmdGo), Pointer::Arrow);
  EXPECT_EQ(ui.pointerOver(form.txtName), Pointer::IBeam);
}

// A fixed dialog has a dialog's full title bar with its close box, and a place in the task bar
// and Alt+Tab, where a user looks for a window left behind another.
TEST_F(Conformance, DialogFormIsAFixedDialogWithATaskBarEntryAtItsScreenPosition) {
  DialogForm dialog(ui.platform());
  ui.showActive(dialog);
  const WindowLook look = ui.window(dialog);
  EXPECT_FALSE(look.toolWindow);
  EXPECT_TRUE(look.taskbarEntry);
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
  // The focus shows around the reading, and the reading keeps the colour it was given.
  const Snapshot focusedLook = ui.snapshot(reading);
  EXPECT_EQ(focusedLook.at(140, 48), 0x00FF00u) << "the reading's middle";
  ui.press(Key::Tab);
  EXPECT_EQ(ui.focused(reading), &reading.cmdAfter);
  EXPECT_NE(ui.snapshot(reading).pixels, focusedLook.pixels) << "no focus shown on the reading";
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

// A frame repainted in parts, as the system asks when windows above it move away, shows what it
// shows repainted whole: each part's border leaves the caption standing.
TEST_F(Conformance, AFrameRepaintedInPartsKeepsItsCaptionClearOfItsBorder) {
  ui.showActive(form);
  ui.repaintParts(form.fraGroup, {{0, 0, 120, 120}});
  const Snapshot whole = ui.onScreen(form.fraGroup);
  // The caption's first letters and a stretch of the top border right of the caption.
  ui.repaintParts(form.fraGroup, {{0, 0, 24, 20}, {70, 0, 40, 20}});
  const Snapshot inParts = ui.onScreen(form.fraGroup);
  ASSERT_EQ(inParts.pixels.size(), whole.pixels.size());
  int differing = 0;
  for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
    differing += inParts.pixels[i] != whole.pixels[i];
  }
  EXPECT_EQ(differing, 0) << "pixels unlike the frame painted whole";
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

// A frame's and a check or option button's caption is painted in a colour readable on the
// control's own back colour: light on a dark one.
TEST_F(Conformance, CaptionsStayReadableOnADarkBackColour) {
  form.fraGroup.setBackColour(0x000000);
  form.chkFlag.setBackColour(0x000000);
  form.optOutside.setBackColour(0x000000);
  ui.showActive(form);
  struct Caption {
    tk::Control* control;
    double left, top, right, bottom;  // where only the caption can be light
  };
  const std::vector<Caption> captions = {{&form.fraGroup, 10, 1, 40, 12},
                                         {&form.chkFlag, 20, 0, 80, 17},
                                         {&form.optOutside, 20, 0, 100, 17}};
  for (const Caption& c : captions) {
    const Snapshot shot = ui.snapshot(*c.control);
    int light = 0;
    for (double y = c.top; y < std::min<double>(c.bottom, shot.height / shot.scale); ++y) {
      for (double x = c.left; x < std::min<double>(c.right, shot.width / shot.scale); ++x) {
        const tk::Colour p = shot.at(x, y);
        light += red(p) > 160 && green(p) > 160 && blue(p) > 160;
      }
    }
    EXPECT_GT(light, 5) << c.control->name() << ": no light caption on its black back colour";
  }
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

// The loop, on the system's timers: inside a handler "now" is the instant its tick was due, so a
// timer that re-arms itself does not drift from the clock.
TEST_F(Conformance, HandlersSeeTheInstantTheirTickWasDue) {
  TimerForm timers(ui.platform());
  tk::EventLoop& loop = ui.platform().loop;
  std::vector<tk::Instant> seen;
  timers.tmrFirst.onTimer = [&] { seen.push_back(loop.now()); };
  const tk::Instant start = loop.now();
  timers.tmrFirst.setInterval(100);
  ASSERT_TRUE(ui.runUntil([&] { return seen.size() >= 4; }));
  timers.tmrFirst.setEnabled(false);
  // Armed one interval after "now"; the clock may move on a little before it is armed.
  EXPECT_GE(seen[0] - start, 100ms);
  EXPECT_LE(seen[0] - start, 150ms);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i] - seen[i - 1], 100ms) << i;
}

TEST_F(Conformance, TicksMissedWhileAHandlerBlockedAllFireInOrder) {
  TimerForm timers(ui.platform());
  tk::EventLoop& loop = ui.platform().loop;
  using Clock = std::chrono::steady_clock;
  std::vector<tk::Instant> seen;
  std::vector<Clock::time_point> ranAt;
  timers.tmrFirst.onTimer = [&] {
    seen.push_back(loop.now());
    ranAt.push_back(Clock::now());
    if (seen.size() == 1) std::this_thread::sleep_for(350ms);
  };
  timers.tmrFirst.setInterval(100);
  ASSERT_TRUE(ui.runUntil([&] { return seen.size() >= 5; }));
  timers.tmrFirst.setEnabled(false);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(seen[i] - seen[i - 1], 100ms) << i;
  // Ticks 2..4 came due during the blocked 350 ms and ran straight after it, together.
  EXPECT_LT(ranAt[3] - ranAt[1], 100ms);
}

// A modal dialog opened from a periodic timer's own handler leaves the loop's next wake-up to be
// armed from inside the dialog's loop: the other timers run on meanwhile.
TEST_F(Conformance, TimersKeepFiringWhileAModalDialogBlocksAHandler) {
  TimerForm timers(ui.platform());
  int secondTicks = 0;
  int ticksDuringDialog = -1;
  timers.tmrSecond.onTimer = [&] { ++secondTicks; };
  bool opened = false;
  timers.tmrFirst.onTimer = [&] {
    if (opened) return;
    opened = true;
    const int before = secondTicks;
    ui.showModalDialogFor(450);
    ticksDuringDialog = secondTicks - before;
  };
  timers.tmrFirst.setInterval(10);
  timers.tmrSecond.setInterval(100);
  ASSERT_TRUE(ui.runUntil([&] { return ticksDuringDialog >= 0; }));
  timers.tmrFirst.setEnabled(false);
  timers.tmrSecond.setEnabled(false);
  EXPECT_GE(ticksDuringDialog, 3);
}

// After a sleep of the computer the deadline under way lies behind the clock, and the loop wakes
// for it at once: both minutes that passed fire, each at the instant it was due, and not a third.
TEST_F(Conformance, AfterASleepTheTicksItMissedFireAtOnce) {
  TimerForm timers(ui.platform());
  tk::EventLoop& loop = ui.platform().loop;
  std::vector<tk::Instant> seen;
  timers.tmrFirst.onTimer = [&] { seen.push_back(loop.now()); };
  const tk::Instant start = loop.now();
  timers.tmrFirst.setInterval(60'000);
  ui.sleepAndResume(125s);
  ASSERT_TRUE(ui.runUntil([&] { return seen.size() >= 2; }, 20'000));
  ui.runUntil([] { return false; }, 200);
  timers.tmrFirst.setEnabled(false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1] - seen[0], 60s);
  EXPECT_GE(seen[0] - start, 60s);
  EXPECT_LE(seen[0] - start, 60'100ms);
}

TEST_F(Conformance, ColourDialogGivesTheChosenColourOrNothingOnCancelWhileTimersRun) {
  TimerForm timers(ui.platform());
  int ticks = 0;
  timers.tmrSecond.onTimer = [&] { ++ticks; };
  timers.tmrSecond.setInterval(50);
  for (const std::optional<tk::Colour> answer :
       {std::optional<tk::Colour>(0x332211), std::optional<tk::Colour>()}) {
    const int before = ticks;
    ui.answerColourDialog(answer);
    EXPECT_EQ(ui.platform().colours.choose(0x0000FF, "Face colour"), answer);
    EXPECT_EQ(ui.answeredDialogTitle(), "Face colour") << "the title says what the colour is for";
    EXPECT_GE(ticks - before, 1) << "no tick while the dialog was open";
  }
  ui.answerColourDialog(std::nullopt);
  ui.platform().colours.choose(0x0000FF, {});
  EXPECT_FALSE(ui.answeredDialogTitle().empty()) << "no title given leaves the system's own";
  timers.tmrSecond.setEnabled(false);
}

}  // namespace
}  // namespace conformance
