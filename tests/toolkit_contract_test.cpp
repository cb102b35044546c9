// The window toolkit's contract: what setting a property raises, option groups, disabled
// controls, timers on the virtual loop and run-time errors reaching the toolkit.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/caption_colour.h"
#include "toolkit/control_placement.h"
#include "toolkit/testing/test_platform.h"
#include "toolkit/toolkit.h"

namespace {

using namespace std::chrono_literals;

// A form with one control of each kind. Every control is parented to the form except inFrame,
// which sits in the frame, so the option-button tests have two containers. The timer raises
// nothing until setInterval gives it a period, as the timer tests show.
struct DemoForm : tk::Form {
  explicit DemoForm(tk::Platform& p) : tk::Form(p, "demo", "Demo", 3000, 3000) {}
  tk::Frame frame{*this, "frame", "Group", {0, 0, 1500, 1500}, 0};
  tk::CommandButton button{*this, "button", "Go", {0, 0, 100, 100}, 1};
  tk::CheckBox check{*this, "check", "Check", {0, 0, 100, 100}, 2};
  tk::OptionButton a{*this, "a", "A", {0, 0, 100, 100}, 3};
  tk::OptionButton b{*this, "b", "B", {0, 0, 100, 100}, 4};
  tk::OptionButton inFrame{frame, "inFrame", "C", {0, 0, 100, 100}, 5};
  tk::TextBox text{*this, "text", "", {0, 0, 100, 100}, 6};
  tk::ListBox list{*this, "list", {"x", "y"}, {0, 0, 100, 100}, 7};
  tk::ComboBox combo{*this, "combo", "Pick", {0, 0, 100, 100}, 8};
  tk::Timer timer{*this, "timer", 0};
};

// Members are built in declaration order and destroyed in reverse, so tp exists for the form's
// whole life. This matters because the form is built from tp.platform. Each test gets a fresh
// platform and form.
class ToolkitContract : public ::testing::Test {
 protected:
  tk::testing::TestPlatform tp;
  DemoForm form{tp.platform};
  std::vector<std::string> events;
  // Replaces the handler with one that appends a copy of name to events, so a test reads which
  // handlers ran, and in what order, from one list.
  void record(tk::Event& e, const std::string& name) {
    e = [this, name] { events.push_back(name); };
  }
};

TEST_F(ToolkitContract, CodeSetsRaiseTheUsersEventOnlyWhenTheValueChanges) {
  record(form.text.onChange, "text");
  record(form.list.onClick, "list");
  record(form.combo.onClick, "combo");
  record(form.check.onClick, "check");
  record(form.a.onClick, "a");
  form.combo.addItem("0");
  form.combo.addItem("1");

  // Each step pairs a code-side set with the exact handler names it must raise. The step index is
  // streamed with each failure, so a failing step is named by its place in steps.
  struct Step {
    std::function<void()> set;
    std::vector<std::string> raised;
  };
  // Worked: text going from "" to "12" raises once, and "12" again raises nothing. The check box
  // raises as its value moves 0 to 1 and 1 to 2, but not 1 to 1. Setting option a to false raises
  // nothing even though a was true.
  const std::vector<Step> steps = {
      {[&] { form.text.setText("12"); }, {"text"}},
      {[&] { form.text.setText("12"); }, {}},
      {[&] { form.list.setListIndex(1); }, {"list"}},
      {[&] { form.list.setListIndex(1); }, {}},
      {[&] { form.combo.setListIndex(0); }, {"combo"}},
      {[&] { form.check.setValue(1); }, {"check"}},
      {[&] { form.check.setValue(1); }, {}},
      {[&] { form.check.setValue(2); }, {"check"}},
      {[&] { form.a.setValue(true); }, {"a"}},
      {[&] { form.a.setValue(true); }, {}},
      {[&] { form.a.setValue(false); }, {}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Cleared before each step, so every step is judged on what it raised alone.
    events.clear();
    steps[i].set();
    EXPECT_EQ(events, steps[i].raised) << "step " << i;
  }
  EXPECT_EQ(form.combo.text(), "0") << "a combo's text follows its selection";
}

TEST_F(ToolkitContract, EventsRaisedByCodeRunNestedBeforeTheSetterReturns) {
  form.text.onChange = [&] {
    events.push_back("change:" + form.text.text());
    if (form.text.text() == "99") form.text.setText("0");
    events.push_back("after:" + form.text.text());
  };
  // Trace: the handler logs change:99 and sets "0". That nested set runs the handler again before
  // returning, logging change:0 and then after:0. Back in the outer run the text is already "0",
  // so it logs after:0 too.
  form.text.setText("99");
  EXPECT_EQ(events, (std::vector<std::string>{"change:99", "change:0", "after:0", "after:0"}));
}

TEST_F(ToolkitContract, CheckBoxClearedFromItsOwnClickStopsAfterOneNestedRun) {
  int runs = 0;
  form.check.onClick = [&] {
    ++runs;
    form.check.setValue(0);
  };
  // The click runs the handler, whose setValue(0) is a change, so the handler runs again nested.
  // There setValue(0) finds the value already 0 and raises nothing, so runs stops at 2 instead of
  // looping.
  form.check.click();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(form.check.value(), 0);
}

TEST_F(ToolkitContract, OptionButtonsExcludeEachOtherWithinTheirContainerOnly) {
  form.a.setValue(true);
  form.inFrame.setValue(true);
  // Clicking b clears a, its sibling on the form, while inFrame, a child of the frame, keeps its
  // value.
  form.b.click();
  EXPECT_FALSE(form.a.value());
  EXPECT_TRUE(form.b.value());
  EXPECT_TRUE(form.inFrame.value()) << "a frame is a group of its own";
}

TEST_F(ToolkitContract, AControlLeavesItsContainerWhenDestroyed) {
  const std::vector<tk::Control*> inFrame = form.frame.children();
  {
    // The label joins the end of the frame's children. When the block closes and it is destroyed,
    // the list returns to the snapshot taken before.
    tk::Label note{form.frame, "note", "", {}, -1};
    EXPECT_EQ(form.frame.children().back(), &note);
  }
  EXPECT_EQ(form.frame.children(), inFrame);

  // A container that goes first leaves its child nothing to reach back into.
  const std::vector<tk::Control*> onForm = form.children();
  auto frame = std::make_unique<tk::Frame>(form, "gone", "", tk::Rect{}, 9);
  auto child = std::make_unique<tk::OptionButton>(*frame, "child", "", tk::Rect{}, 10);
  // The frame is destroyed before its child, so the child's parent becomes null. Destroying the
  // child afterwards must leave the form's children as before the frame was made, so the frame
  // left the form as well.
  frame.reset();
  EXPECT_EQ(child->parent(), nullptr);
  child.reset();
  EXPECT_EQ(form.children(), onForm);
}

TEST_F(ToolkitContract, DisabledControlsIgnoreTheUserButNotCode) {
  int clicks = 0;
  form.button.onClick = [&] { ++clicks; };
  form.text.setMaxLength(3);
  for (tk::Control* c :
       std::vector<tk::Control*>{&form.button, &form.check, &form.a, &form.text, &form.list}) {
    c->setEnabled(false);
  }
  // These calls are the user's actions on disabled controls. "5" is a single character, within the
  // limit of 3, so the empty text is due to disabling alone.
  form.button.click();
  form.check.click();
  form.a.click();
  form.text.typeText("5");
  // choose is the user picking a row, unlike setListIndex below; disabled, the list stays at -1,
  // with nothing selected.
  form.list.choose(0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(form.check.value(), 0);
  EXPECT_FALSE(form.a.value());
  EXPECT_EQ(form.text.text(), "");
  EXPECT_EQ(form.list.listIndex(), -1);

  // The same controls are still disabled, yet code still sets them: the enabled flag filters only
  // the user's actions.
  form.text.setText("7");
  form.list.setListIndex(0);
  EXPECT_EQ(form.text.text(), "7");
  EXPECT_EQ(form.list.listIndex(), 0);
}

TEST_F(ToolkitContract, TypingStopsAtMaxLengthAndCodeIsCutToIt) {
  form.text.setMaxLength(3);
  int changes = 0;
  form.text.onChange = [&] { ++changes; };
  // Typing goes one character at a time. 1, 2 and 3 each change the text and raise Change, while 4
  // and 5 are refused at the limit and raise nothing.
  form.text.typeText("12345");
  EXPECT_EQ(form.text.text(), "123");
  EXPECT_EQ(changes, 3) << "one Change per typed character";
  // Code is not refused but cut: "-32768" keeps its first three characters.
  form.text.setText("-32768");
  EXPECT_EQ(form.text.text(), "-32");
}

TEST_F(ToolkitContract, MaxLengthCountsCharactersNotBytes) {
  form.text.setMaxLength(3);
  struct Case {
    const char* input;
    const char* kept;
  };
  // é is two bytes, € three, 😀 four; "\xff" and a lone "\xc3" are no characters and count one
  // each.
  const Case cases[] = {
      {"éé", "éé"},         {"ééé", "ééé"},        {"éééé", "ééé"},
      {"a€😀b", "a€😀"},      {"😀😀😀😀", "😀😀😀"},       {"\xff\xffé", "\xff\xffé"},
      {"ab\xc3", "ab\xc3"}, {"5é\xc3x", "5é\xc3"},
  };
  // Each case runs twice from an empty box, typed and pasted, and both must cut at the same place.
  // Worked: "a€😀b" is 1+3+4+1 bytes but four characters, so the b goes and eight bytes stay. In
  // "5é\xc3x" the lone \xc3 is the third character, so the x is dropped.
  for (const Case& c : cases) {
    form.text.setText("");
    form.text.typeText(c.input);
    EXPECT_EQ(form.text.text(), c.kept) << "typing " << c.input;
    form.text.setText("");
    form.text.edit(c.input);  // a paste
    EXPECT_EQ(form.text.text(), c.kept) << "pasting " << c.input;
  }
}

TEST_F(ToolkitContract, TypedComboTextSelectsTheMatchingItem) {
  form.combo.addItem("5");
  form.combo.addItem("6");
  // edit is the user's typing. "6" equals the second item, so the index becomes 1. "66" equals no
  // item, so the selection clears to -1 and the typed text is kept.
  form.combo.edit("6");
  EXPECT_EQ(form.combo.listIndex(), 1);
  form.combo.edit("66");
  EXPECT_EQ(form.combo.listIndex(), -1);
  EXPECT_EQ(form.combo.text(), "66");
}

TEST_F(ToolkitContract, TimersFireIntervalAfterArmingThenPeriodically) {
  std::vector<tk::Interval> at;
  form.timer.onTimer = [&] { at.push_back(tp.loop.now().time_since_epoch()); };
  tp.loop.advance(500ms);
  EXPECT_TRUE(at.empty()) << "interval 0 raises nothing";

  form.timer.setInterval(100);  // armed at 500
  // Worked: the timer is armed at 500 with period 100, so advancing to 850 fires at 600, 700 and
  // 800, and not at 500 itself.
  tp.loop.advance(350ms);
  EXPECT_EQ(at, (std::vector<tk::Interval>{600ms, 700ms, 800ms}));

  form.timer.setEnabled(false);
  // Disabled from 850 to 1850, nothing fires. Re-enabling counts a full period from that moment,
  // so the next tick is 1950, not 1900 on the old schedule.
  tp.loop.advance(1000ms);
  EXPECT_EQ(at.size(), 3u);

  form.timer.setEnabled(true);  // at 1850: next at 1950
  tp.loop.advance(120ms);
  EXPECT_EQ(at.back(), 1950ms);
}

TEST_F(ToolkitContract, ATimerReArmedFromItsHandlerKeepsItsPeriodFromTheDueInstant) {
  std::vector<tk::Interval> at;
  form.timer.onTimer = [&] {
    at.push_back(tp.loop.now().time_since_epoch());
    form.timer.setInterval(1000);
  };
  // Worked: armed at 0 with period 1, the first tick is at 1. The handler sets 1000, so the next
  // tick comes at 1001, counted from the due instant 1. Then 2001 and 3001 follow, and the advance
  // to 3001 just reaches the last.
  form.timer.setInterval(1);
  tp.loop.advance(3001ms);
  EXPECT_EQ(at, (std::vector<tk::Interval>{1ms, 1001ms, 2001ms, 3001ms}));
}

TEST_F(ToolkitContract, TimersDueTogetherFireInDeadlineOrder) {
  tk::Timer second{form, "second", 0};
  // The loop's time as text; the expectations read it in milliseconds.
  const auto at = [&] { return std::to_string(tp.loop.now().time_since_epoch().count()); };
  form.timer.onTimer = [&] { events.push_back("first@" + at()); };
  second.onTimer = [&] { events.push_back("second@" + at()); };
  form.timer.setInterval(30);
  second.setInterval(20);
  // Worked: periods 30 and 20 from 0 give due times 20, 30, 40, 60 and 60. At 60 both timers are
  // due, and the expected order has first before second.
  tp.loop.advance(60ms);
  EXPECT_EQ(events, (std::vector<std::string>{"second@20", "first@30", "second@40", "first@60",
                                              "second@60"}));
}

TEST_F(ToolkitContract, RunTimeErrorReachingTheToolkitIsShownAndEndsTheProcess) {
  form.text.onChange = [] { throw tk::RuntimeError::overflow(); };
  form.button.onClick = [&] {
    form.text.setText("x");  // the nested handler's error travels through this one
    events.push_back("not reached");
  };
  // The click handler calls setText, whose Change handler throws. The error passes out through the
  // click handler, so "not reached" is never logged; one message box shows it and the process ends
  // with status 1.
  form.button.click();
  EXPECT_TRUE(events.empty());
  // ASSERT stops the test before texts[0] is read when nothing was shown.
  ASSERT_EQ(tp.messages.texts.size(), 1u);
  EXPECT_EQ(tp.messages.texts[0], "Run-time error '6':\n\nOverflow");
  EXPECT_EQ(tp.processes.endStatus, 1);
}

// A tick that fails while another handler waits on a modal dialog: the dialog's loop delivered
// the tick, so the error is shown and the process ended right there, inside the dialog, and
// nothing is thrown through the dialog (which a real toolkit's loop cannot carry: it aborts).
TEST_F(ToolkitContract, AnErrorInATickWhileAModalDialogIsOpenIsShownAndEndsTheProcess) {
  struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    const char* message;
  };
  // A thrown int stands for any exception that is neither the toolkit's own error nor bad_alloc;
  // each kind has its exact message box text.
  const ErrorCase errors[] = {
      {"overflow", [] { throw tk::RuntimeError::overflow(); }, "Run-time error '6':\n\nOverflow"},
      {"out of memory", [] { throw std::bad_alloc(); }, "Run-time error '7':\n\nOut of memory"},
      {"anything else", [] { throw 42; }, "Run-time error '51':\n\nInternal error"},
  };
  struct Dialog {
    const char* name;
    std::function<void(tk::Platform&)> open;
  };
  const Dialog dialogs[] = {
      {"message box", [](tk::Platform& p) { p.messages.show("The save file is busy."); }},
      {"colour dialog", [](tk::Platform& p) { p.colours.choose(0, {}); }},
  };
  // Six runs, each with its own platform and form, so one run's ended process and shown messages
  // cannot carry into the next.
  for (const Dialog& dialog : dialogs) {
    for (const ErrorCase& error : errors) {
      SCOPED_TRACE(std::string(error.name) + " in the " + dialog.name);
      tk::testing::TestPlatform platform;
      DemoForm demo{platform.platform};
      demo.timer.onTimer = [&] {
        // Disabling before throwing keeps the 500 ms wait to one tick; with a period of 100 the
        // timer would otherwise be due five times in it.
        demo.timer.setEnabled(false);
        error.raise();
      };
      bool endedInsideTheDialog = false;
      bool dialogClosed = false;
      // Stands for the user sitting in either dialog: the dialog's whileOpen runs it, and
      // advancing the loop from there delivers the tick inside the dialog.
      const auto userWaits = [&] {
        if (platform.processes.endStatus) return;  // the error message box itself
        platform.loop.advance(500ms);
        endedInsideTheDialog = platform.processes.endStatus.has_value();
      };
      platform.messages.whileOpen = userWaits;
      platform.colours.whileOpen = userWaits;
      // dialogClosed is set only if dialog.open returns normally into this handler, so it shows
      // the error did not unwind through it.
      demo.button.onClick = [&] {
        dialog.open(demo.platform());
        dialogClosed = true;
      };
      // Armed before the click, the 100 ms tick falls within the 500 ms the user waits inside the
      // dialog.
      demo.timer.setInterval(100);
      demo.button.click();

      EXPECT_TRUE(endedInsideTheDialog);
      EXPECT_EQ(platform.processes.endStatus, 1);
      ASSERT_FALSE(platform.messages.texts.empty());
      EXPECT_EQ(platform.messages.texts.back(), error.message);
      EXPECT_TRUE(dialogClosed) << "the handler that opened the dialog was not unwound";
    }
  }
}

TEST_F(ToolkitContract, ShowLoadsOnceUntilUnloaded) {
  int loads = 0;
  int unloads = 0;
  form.onLoad = [&] { ++loads; };
  form.onUnload = [&] {
    ++unloads;
    EXPECT_EQ(tp.windows.open.count(&form), 1u) << "the unload event comes before the window goes";
  };
  // The second show finds the form already loaded and raises no load. Only after an unload does
  // show load again, so loads ends at 2.
  form.show();
  form.show();
  EXPECT_EQ(loads, 1);
  form.unload();
  form.unload();
  EXPECT_EQ(unloads, 1) << "a form that is not loaded has nothing to unload";
  EXPECT_EQ(tp.windows.open.count(&form), 0u);
  form.show();
  EXPECT_EQ(loads, 2);
}

// A menu's shortcut is read once from its design text, for every window system alike; a text
// that names no key gives no shortcut rather than a wrong one.
// A table tells its backend of each change once, saying what it was, and reads its rows from
// its source rather than keeping copies.
TEST(Tables, TellEachChangeOnceAndReadTheirSource) {
  tk::testing::TestPlatform tp;
  tk::Form form(tp.platform, "tables", "Tables", 3000, 3000);
  tk::Table table(form, "table", {{"N", 600}, {"Square", 900}}, {0, 0, 1500, 1500}, 0);
  // Records the table's lastChange each time the form's observer hears that a control's Items
  // changed. The cast to Table holds here because the table is the form's only control.
  struct Told : tk::ControlObserver {
    std::vector<tk::Table::Change> changes;
    void propertyChanged(tk::Control& control, tk::Property property) override {
      if (property == tk::Property::Items) {
        changes.push_back(static_cast<tk::Table&>(control).lastChange());
      }
    }
  } told;
  form.setObserver(&told);
  // Cells are computed on demand from the row and column: column 0 shows the row number, column 1
  // its square.
  table.setSource([](std::size_t row, std::size_t column) {
    return std::to_string(column == 0 ? row : row * row);
  });
  // Five calls tell four changes, in order. setSource tells allChanged, and growing to 3 tells
  // rowsAdded with row 0. The repeated 3 tells nothing, rowChanged(2) tells that row, and
  // shrinking to 1 tells allChanged.
  table.setRowCount(3);
  table.setRowCount(3);  // no change: nothing told
  table.rowChanged(2);
  table.setRowCount(1);
  // Detached here, so the later growth to 4 rows is not recorded.
  form.setObserver(nullptr);

  using Change = tk::Table::Change;
  const std::vector<std::pair<Change::Kind, std::size_t>> expected = {{Change::allChanged, 0},
                                                                      {Change::rowsAdded, 0},
                                                                      {Change::rowChanged, 2},
                                                                      {Change::allChanged, 0}};
  ASSERT_EQ(told.changes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(told.changes[i].kind, expected[i].first) << i;
    EXPECT_EQ(told.changes[i].row, expected[i].second) << i;
  }
  table.setRowCount(4);
  // Row 3, column 1 is read from the source as 3 times 3. Rows run 0 to 3, so row 4 throws
  // RuntimeError for both cell and rowChanged.
  EXPECT_EQ(table.cell(3, 1), "9");
  EXPECT_FALSE(table.rowColour(3).has_value());
  EXPECT_THROW(table.cell(4, 0), tk::RuntimeError);
  EXPECT_THROW(table.rowChanged(4), tk::RuntimeError);
  EXPECT_EQ(table.accessibleRole(), tk::AccessibleRole::List);
}

TEST(Shortcuts, ReadFromTheirTextAndWrittenBackAsMenusShowThem) {
  struct Case {
    const char* text;
    std::optional<tk::Shortcut> read;
    const char* shown;
  };
  // The brace order, as the rows show, is three modifier flags (Ctrl, Shift, Alt), a key
  // character, then a function key number. Lower case "a" reads as 'A' and is shown back as
  // "Ctrl+A". A bare or trailing modifier, two keys, a modifier after the key, an unknown name,
  // and F0 or F25 all read as nothing.
  const Case cases[] = {
      {"Ctrl+Q", tk::Shortcut{true, false, false, 'Q', 0}, "Ctrl+Q"},
      {"Ctrl+a", tk::Shortcut{true, false, false, 'A', 0}, "Ctrl+A"},
      {"Ctrl+Shift+F5", tk::Shortcut{true, true, false, 0, 5}, "Ctrl+Shift+F5"},
      {"Alt+7", tk::Shortcut{false, false, true, '7', 0}, "Alt+7"},
      {"F12", tk::Shortcut{false, false, false, 0, 12}, "F12"},
      {"", std::nullopt, ""},
      {"Ctrl", std::nullopt, ""},
      {"Ctrl+", std::nullopt, ""},
      {"Ctrl+Q+W", std::nullopt, ""},
      {"Q+Ctrl", std::nullopt, ""},
      {"Meta+Q", std::nullopt, ""},
      {"F0", std::nullopt, ""},
      {"F25", std::nullopt, ""},
      {"Ctrl+PgUp", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<tk::Shortcut> read = tk::parseShortcut(c.text);
    // text() is compared only when something was read, so the empty shown text of the failing
    // cases is never checked.
    EXPECT_EQ(read, c.read) << c.text;
    if (read) {
      EXPECT_EQ(read->text(), c.shown) << c.text;
    }
  }
}

// A caption's colour on its control's back colour, one rule for every window system: the
// system's own text colour on a system background, else black or white, whichever reads.
TEST(CaptionColour, IsReadableOnTheBackColour) {
  namespace sys = tk::SystemColour;
  struct Case {
    tk::Colour back;
    tk::Colour shown;  // what the back colour shows as
    tk::Colour caption;
  };
  // The two buttonFace rows differ only in their shown shade, and both get buttonText: a system
  // background takes its paired system text. A plain colour gets black or white by how light it
  // shows, and windowText used as a background counts as a plain colour.
  const Case cases[] = {
      {0x000000, 0x000000, 0xFFFFFF},  // the stopwatch's black digital border
      {0xFFFFFF, 0xFFFFFF, 0x000000},  // its white face
      {0x00C000, 0x00C000, 0x000000},  // a green button: light enough for black
      {0x800000, 0x800000, 0xFFFFFF},  // navy
      {0x0000FF, 0x0000FF, 0xFFFFFF},  // pure red is dark to the eye
      {0x00FFFF, 0x00FFFF, 0x000000},  // yellow
      {sys::buttonFace, 0xF0F0F0, sys::buttonText},
      {sys::buttonFace, 0x202020, sys::buttonText},  // a dark theme pairs its own text
      {sys::windowBackground, 0xFFFFFF, sys::windowText},
      {sys::highlight, 0xD77800, sys::highlightText},
      {sys::infoBackground, 0xE1FFFF, sys::infoText},
      {sys::windowText, 0x000000, 0xFFFFFF},  // a text colour as background: read as a colour
  };
  for (const Case& c : cases) {
    // On failure the back colour is printed in hex.
    EXPECT_EQ(tk::captionColourOn(c.back, c.shown), c.caption) << std::hex << c.back;
  }
}

// Where a windowed control is shown: clear of a larger windowed sibling it overlaps by one design
// pixel, and widened for a caption or text its design has no room for.
TEST(ControlPlacement, GivesWayToALargerSiblingAndWidensForItsText) {
  tk::testing::TestPlatform tp;
  tk::Form form(tp.platform, "form", "Form", 3000, 3000);
  // A frame 100 px wide at x 20; a button overlapping its top edge by one pixel; a box at 80.
  tk::Frame frame{form, "frame", "Group", {300, 300, 1500, 900}, 0};
  tk::CommandButton button{form, "button", "Go", {600, 165, 600, 150}, 1};
  tk::TextBox box{frame, "box", "", {1200, 150, 300, 300}, 2};
  tk::CheckBox check{form, "check", "Check", {0, 1500, 450, 300}, 3};
  tk::ListBox list{form, "list", {"x"}, {0, 2100, 300, 300}, 4};

  struct Case {
    const char* what;
    const tk::Control& control;
    double needed;  // pixels its text needs
    tk::PixelRect expected;
  };
  // Worked, with design units at 15 to a pixel: the frame is at 20,20 and 100 by 60, and the
  // button at 40,11 is 10 high, ending one pixel into the frame; giving way cuts it to 9. A
  // 60-pixel caption adds 20, 10 per side, giving left 30. A need of 500 is held to the 200 of
  // room at left 0. The box at 80 has only 20 left in its frame, so it stays 20.
  const std::vector<Case> cases = {
      {"a button overlapping a larger frame by a pixel gives way", button, 0, {40, 11, 40, 9}},
      {"a wider caption widens a button evenly", button, 60, {30, 11, 60, 9}},
      {"a button never widens past its container", button, 500, {0, 11, 200, 9}},
      {"a text box widens to the right, within its frame", box, 40, {80, 10, 20, 20}},
      {"a check box widens to the right", check, 70, {0, 100, 70, 20}},
      {"a list keeps its design", list, 90, {0, 140, 20, 20}},
      {"a text that fits changes nothing", check, 10, {0, 100, 30, 20}},
  };
  for (const Case& c : cases) {
    // The container's width in pixels: 3000 design units of form give 200, and the frame's 1500
    // give 100.
    const double room = c.control.parent() == &form ? 200 : 100;
    const tk::PixelRect shown = tk::placementOf(c.control, 1, c.needed, room);
    EXPECT_EQ(shown.left, c.expected.left) << c.what;
    EXPECT_EQ(shown.top, c.expected.top) << c.what;
    EXPECT_EQ(shown.width, c.expected.width) << c.what;
    EXPECT_EQ(shown.height, c.expected.height) << c.what;
  }
}

}  // namespace
