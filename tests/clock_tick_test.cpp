// The stopwatch running: start-up state, the one-second tick, run control, the dial and the
// readout, and the 16-bit limits of the reading.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "about/frm_about.h"
#include "clock/spoken_reading.h"
#include "clock_fixture.h"

namespace {

using namespace std::chrono_literals;

using clock_window::handEnds;

// Everything above runTicks is checked before any tick, because the first tick rewrites the labels
// and the hand end points. The two tick checks at the end pin the timer's schedule on the virtual
// clock, which starts at zero.
TEST_F(ClockTest, StartsWithFilledListsDefaultsAndTheDesignedReadoutUntilTheFirstTick) {
  start();
  // Both lists hold the 60 strings 0 to 59 with the first one chosen, so a preset taken straight
  // after start is 0:0.
  for (tk::ComboBox* list : {&clock->lstMinutes, &clock->lstSeconds}) {
    ASSERT_EQ(list->items().size(), 60u);
    EXPECT_EQ(list->items().front(), "0");
    EXPECT_EQ(list->items().back(), "59");
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_EQ(list->text(), "0");
  }
  // The alarm list starts on index 1 with both alarm boxes disabled. The alarm tests choose index
  // 0 before typing an alarm time.
  EXPECT_EQ(clock->lstAlarm.listIndex(), 1);
  EXPECT_FALSE(clock->txtMinutes.enabled());
  EXPECT_FALSE(clock->txtSeconds.enabled());
  EXPECT_EQ(clock->currentSettings(), settings::defaultSettings);

  // Read as x, y, width and height, these bounds put the dial's centre at 3000,2000 (2000 + 2000/2
  // and 1000 + 2000/2) with radius 1000. Those are the same values the DialGeometry tests use, and
  // both hands start from that centre.
  EXPECT_EQ(clock->Clockface.bounds(), (tk::Rect{2000, 1000, 2000, 2000}));
  for (tk::Line* hand : {&clock->secondHand, &clock->minuteHand}) {
    EXPECT_EQ(hand->ends().x1, 3000);
    EXPECT_EQ(hand->ends().y1, 2000);
  }
  EXPECT_EQ(clock->secondHand.ends().x2, 4440) << "end points keep the design until the first tick";
  EXPECT_EQ(readout(), "Minutes:Seconds");
  EXPECT_EQ(reading(), "0:0");
  EXPECT_EQ(clock->flashCount(), 0);
  EXPECT_EQ(clock->ProgressBar.value(), 0);

  // The defaults are shown: colours, the readout, the direction and the slot controls.
  EXPECT_EQ(clock->secondHand.borderColour(), 0x000000u);
  EXPECT_EQ(clock->minuteHand.borderColour(), 0x0000FFu);
  EXPECT_EQ(clock->Clockface.fillColour(), 0xFFFFFFu);
  EXPECT_TRUE(clock->frmDigital.visible());
  EXPECT_FALSE(clock->imgAlarm.visible());
  EXPECT_TRUE(clock->optForwards.value());
  EXPECT_EQ(clock->chkDigitalToggle.value(), 1);
  EXPECT_TRUE(clock->optLoadSaveOne.enabled());
  EXPECT_TRUE(clock->optLoadSaveOne.value());
  for (int slot = 2; slot <= 5; ++slot) EXPECT_FALSE(clock->slotOption(slot).enabled()) << slot;
  EXPECT_FALSE(clock->cmdLoad.enabled());

  runTicks(1);
  EXPECT_EQ(readout(), "0:1");
  // runTicks advances the loop 1 ms at a time from zero, so 1 ms means the first tick was due the
  // moment the window showed. The next tick, 1000 ms later, lands at 1001 ms.
  EXPECT_EQ(tp.loop.now().time_since_epoch(), 1ms) << "the first tick comes at once";
  runTicks(1);
  EXPECT_EQ(tp.loop.now().time_since_epoch(), 1001ms) << "then one a second";
}

// The load event may keep the user reading a message for a while (here: the save file's name is
// taken by a folder). None of that time is counted: the first tick comes when the window shows.
TEST_F(ClockTest, NothingIsCountedBeforeTheWindowIsOnScreen) {
  // A folder with the save file's name makes the load event show one message. whileOpen advances
  // virtual time by five seconds while that message is open, as a user reading it would.
  std::filesystem::create_directory("fileClockSave.bin");
  tp.messages.whileOpen = [this] { tp.loop.advance(5000ms); };
  start();
  ASSERT_EQ(tp.messages.texts.size(), 1u) << "the load event reported the save file";
  EXPECT_EQ(tp.windows.shown, std::vector<std::string>{"frmClock"});
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(reading(), "0:0");

  runTicks(1);
  EXPECT_EQ(readout(), "0:1");
  // The 5001 ms is the five seconds spent in the message plus the 1 ms step of runTicks. The timer
  // counts from the show, not from the window's creation.
  EXPECT_EQ(tp.loop.now().time_since_epoch(), 5001ms)
      << "the first tick comes at once after the window shows";
  runTicks(1);
  EXPECT_EQ(readout(), "0:2");
  EXPECT_EQ(tp.loop.now().time_since_epoch(), 6001ms);
}

// One table row holds a trace name, the preset reading, whether Backwards is clicked first, and
// checkpoints of cumulative tick counts with the reading expected after each.
struct TickCase {
  const char* name;
  int presetMinutes, presetSeconds;
  bool backwards;
  std::vector<std::pair<int, const char*>> after;  // ticks so far -> reading
};

TEST_F(ClockTest, TicksCountAndCarryTheMinuteInBothDirections) {
  // Backwards from 5:0 the seconds go negative instead of borrowing a minute, and reach -60 before
  // the minute drops to 4:0. From 5:30 the minute drops as soon as the seconds reach zero, at 30
  // ticks. Minutes do not wrap at 59: 59:59 plus one tick is 60:0.
  const TickCase cases[] = {
      {"forwards over a minute", 0, 58, false, {{1, "0:59"}, {2, "1:0"}, {3, "1:1"}}},
      {"backwards from 5:0", 5, 0, true, {{1, "5:-1"}, {59, "5:-59"}, {60, "4:0"}, {61, "4:-1"}}},
      {"backwards from 5:30", 5, 30, true, {{1, "5:29"}, {29, "5:1"}, {30, "4:0"}, {31, "4:-1"}}},
      {"backwards from 0:0", 0, 0, true, {{1, "0:-1"}, {59, "0:-59"}, {60, "-1:0"}, {61, "-1:-1"}}},
      {"minutes pass 59", 59, 59, false, {{1, "60:0"}}},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new window and a new folder, so no reading, direction or save file carries
    // over from the row before.
    freshCase();
    start();
    if (c.backwards) clock->optBackwards.click();
    preset(c.presetMinutes, c.presetSeconds);
    int done = 0;
    // Checkpoints are cumulative, so only the difference from the last one is run. The reading
    // held by the window and the readout labels must agree at each checkpoint.
    for (auto [count, expected] : c.after) {
      runTicks(count - done);
      done = count;
      EXPECT_EQ(reading(), expected) << "after " << count << " ticks";
      EXPECT_EQ(readout(), expected);
    }
  }
}

// One forward tick from 5:-1 makes the seconds 0, and reaching zero carries a minute upwards,
// giving 6:0 rather than 5:0.
TEST_F(ClockTest, ChangingDirectionAtMinusOneSecondCarriesForwards) {
  start();
  clock->optBackwards.click();
  preset(5, 0);
  runTicks(1);
  ASSERT_EQ(reading(), "5:-1");
  clock->optForwards.click();
  runTicks(1);
  EXPECT_EQ(reading(), "6:0");
}

// Reset and Preset change the reading at once but the labels only at the next tick, which also
// adds its second. Reset shows as 0:1, and a preset of 10:20 shows as 10:21.
TEST_F(ClockTest, ResetAndPresetShowOnlyAtTheNextTick) {
  start();
  runTicks(3);
  clock->cmdReset.click();
  EXPECT_EQ(readout(), "0:3") << "no redraw before the next tick";
  runTicks(1);
  EXPECT_EQ(readout(), "0:1");

  preset(10, 20);
  EXPECT_EQ(readout(), "0:1");
  runTicks(1);
  EXPECT_EQ(readout(), "10:21");

  clock->cmdStartStop.click();
  EXPECT_EQ(clock->cmdStartStop.caption(), "Start");
  preset(7, 7);
  clock->cmdReset.click();
  // While the watch is stopped, five virtual seconds bring no tick. The reset that follows the
  // preset is the one that takes effect, as the 0:1 after Start shows.
  tp.loop.advance(5000ms);
  EXPECT_EQ(readout(), "10:21") << "a stopped watch does not tick";
  clock->cmdStartStop.click();
  EXPECT_EQ(clock->cmdStartStop.caption(), "Stop");
  // Unlike the show at start-up, Start does not tick at once. At 999 ms nothing has changed, and
  // the 1000th millisecond brings the first tick.
  tp.loop.advance(999ms);
  EXPECT_EQ(readout(), "10:21");
  tp.loop.advance(1ms);
  EXPECT_EQ(readout(), "0:1") << "the first tick after Start comes one second later";
}

TEST_F(ClockTest, TypedPresetTextThatIsNoItemPresetsMinusOne) {
  start();
  clock->lstSeconds.edit("x");
  clock->cmdPreset.click();
  runTicks(1);
  // The typed x matches no list item, and the reading one tick later, 1:0, is the one a preset of
  // 0:-1 gives.
  EXPECT_EQ(reading(), "1:0") << "0:-1 advanced by one second reaches 0 seconds and carries";
}

// The alarm is at 0:5 on a watch running forwards from start. Ticks 1 to 4 leave the flash timer
// silent, tick 5 starts it with a 10 ms interval, and tick 8 stops it.
TEST_F(ClockTest, AlarmFiresOnTheFifthTickAndTheFlashWindowClosesOnTheEighth) {
  start();
  clock->lstAlarm.choose(0);
  clock->txtSeconds.typeText("5");
  ASSERT_EQ(clock->currentSettings().alarmSeconds, 5);

  runTicks(4);
  EXPECT_EQ(flashes, 0);
  EXPECT_TRUE(tp.windows.attentionAskedFor.empty());
  runTicks(1);
  EXPECT_EQ(tp.windows.attentionAskedFor, std::vector<std::string>{"frmClock"})
      << "the alarm asks for the user's attention as it starts";
  EXPECT_EQ(clock->flashCount(), 1);
  EXPECT_TRUE(clock->TimerAlarmFlash.enabled());
  EXPECT_EQ(clock->TimerAlarmFlash.interval(), 10);
  runTicks(2);
  // flashCount counts the ticks since the alarm began: 1 on the alarm tick and 3 two ticks later.
  EXPECT_EQ(clock->flashCount(), 3);
  EXPECT_TRUE(clock->TimerAlarmFlash.enabled()) << "still blinking before the eighth tick";
  runTicks(1);
  EXPECT_EQ(reading(), "0:8");
  EXPECT_FALSE(clock->TimerAlarmFlash.enabled());
  EXPECT_FALSE(clock->imgAlarm.visible());
  EXPECT_TRUE(clock->frmDigital.visible());
  EXPECT_EQ(flashes, 30)
      << "10 ms after the alarm tick, then every 100 ms until the third tick after";
  EXPECT_EQ(tp.windows.attentionAskedFor.size(), 1u) << "once an alarm";
}

// What a screen reader hears of the running watch: the reading in words on the dial, Start/Stop
// saying whether the watch runs, and one announcement when the alarm starts blinking.
TEST(SpokenReading, SaysTheReadingAsTheReadoutShowsItSignIncluded) {
  // The cases cover singular and plural words and a sign on either part or on both. INT16_MIN
  // checks that 32768, one past INT16_MAX, is still spoken whole.
  const struct {
    std::int16_t minutes, seconds;
    const char* words;
  } cases[] = {
      {0, 0, "0 minutes 0 seconds"},
      {5, 12, "5 minutes 12 seconds"},
      {1, 1, "1 minute 1 second"},
      {5, -1, "5 minutes minus 1 second"},
      {-3, -59, "minus 3 minutes minus 59 seconds"},
      {-1, 0, "minus 1 minute 0 seconds"},
      {INT16_MIN, 59, "minus 32768 minutes 59 seconds"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clock_window::spokenReading(c.minutes, c.seconds), c.words);
  }
}

// Counts only Announcement changes, so other property updates during an action do not count. It is
// attached with setObserver around the actions under test and detached afterwards.
struct AnnouncementCounter : tk::ControlObserver {
  int count = 0;
  void propertyChanged(tk::Control&, tk::Property property) override {
    if (property == tk::Property::Announcement) ++count;
  }
};

// The watch runs backwards from 0:0 with the alarm at 0:-2. The first tick gives 0:-1 with no
// announcement, the second reaches the alarm and announces once, and four ticks of blinking add
// none.
TEST_F(ClockTest, AScreenReaderHearsTheReadingTheRunStateAndTheAlarmOnce) {
  start();
  EXPECT_EQ(clock->Clockface.accessibleName(), "0 minutes 0 seconds");
  EXPECT_EQ(clock->Clockface.accessibleRole(), tk::AccessibleRole::StaticText);
  EXPECT_EQ(clock->cmdStartStop.accessibleName(), "Stop the stopwatch");
  EXPECT_EQ(clock->cmdStartStop.accessibleDescription(), "The stopwatch is running");

  AnnouncementCounter counter;
  clock->setObserver(&counter);
  clock->optBackwards.click();
  clock->lstAlarm.choose(0);
  clock->txtSeconds.setText("-2");
  runTicks(1);
  EXPECT_EQ(clock->Clockface.accessibleName(), "0 minutes minus 1 second");
  EXPECT_EQ(counter.count, 0);
  runTicks(1);
  EXPECT_EQ(clock->lastAnnouncement(), "Alarm: 0 minutes minus 2 seconds");
  runTicks(4);
  EXPECT_EQ(counter.count, 1) << "announced when the blinking starts, not at every blink";
  // Detached before Stop, so the Stop announcement is not counted; only the button's name and
  // description are checked after it.
  clock->setObserver(nullptr);

  clock->cmdStartStop.click();
  EXPECT_EQ(clock->cmdStartStop.accessibleName(), "Start the stopwatch");
  EXPECT_EQ(clock->cmdStartStop.accessibleDescription(), "The stopwatch is stopped");
}

// Each action a keyboard user takes says what it did, once, at once: Qt 6.4 sends a changed
// name in a form Orca drops, so the announcement is what a reader hears.
TEST_F(ClockTest, EveryActionIsConfirmedByOneAnnouncement) {
  // The rows run in order on one window, and each starts from the state the row before left. Start
  // follows Stop, Load reads the slot 2 just saved, and the second slider move goes to the
  // position it already has. The second colour answer equals the first, so it reports the colour
  // unchanged.
  start();
  runTicks(3);
  struct Case {
    const char* action;
    std::function<void()> act;
    const char* heard;
  };
  const Case cases[] = {
      {"Stop", [&] { clock->cmdStartStop.click(); }, "Stopwatch stopped"},
      {"Start", [&] { clock->cmdStartStop.click(); }, "Stopwatch running"},
      {"Reset", [&] { clock->cmdReset.click(); }, "Reset to 0 minutes 0 seconds"},
      {"Preset Now",
       [&] {
         clock->lstMinutes.choose(7);
         clock->lstSeconds.choose(30);
         clock->cmdPreset.click();
       },
       "Preset to 7 minutes 30 seconds"},
      {"Save", [&] { clock->cmdSave.click(); }, "Saved in slot 1"},
      {"Save in slot 2",
       [&] {
         clock->optLoadSaveTwo.click();
         clock->cmdSave.click();
       },
       "Saved in slot 2"},
      {"Load", [&] { clock->cmdLoad.click(); }, "Loaded slot 2"},
      {"Clear Saved", [&] { clock->chkClearSaved.click(); }, "Slots cleared"},
      {"slider", [&] { clock->sldColourPick.slideTo(1); }, "Minute Hand"},
      {"slider to its own place", [&] { clock->sldColourPick.slideTo(1); }, nullptr},
      {"Change Colour, OK",
       [&] {
         tp.colours.answers.push_back(0xFF0000);
         clock->cmdChangeColour.click();
       },
       "Minute Hand colour changed to blue"},
      {"Change Colour, OK on the colour it has",
       [&] {
         tp.colours.answers.push_back(0xFF0000);
         clock->cmdChangeColour.click();
       },
       "Minute Hand colour stays blue"},
      {"Change Colour, Cancel", [&] { clock->cmdChangeColour.click(); }, nullptr},
      {"alarm seconds out of range",
       [&] {
         clock->lstAlarm.choose(0);
         clock->txtSeconds.edit("99");
       },
       "Alarm seconds set to 0: 99 is out of range"},
      {"alarm minutes out of range", [&] { clock->txtMinutes.edit("-60"); },
       "Alarm minutes set to 0: -60 is out of range"},
      {"alarm in range", [&] { clock->txtMinutes.edit("-59"); }, nullptr},
  };
  // Each row gets a fresh counter attached only around its action, so it sees only the
  // announcements that action caused. A row with a null heard text must cause none.
  for (const Case& c : cases) {
    AnnouncementCounter counter;
    clock->setObserver(&counter);
    c.act();
    clock->setObserver(nullptr);
    if (c.heard == nullptr) {
      EXPECT_EQ(counter.count, 0) << c.action;
    } else {
      EXPECT_EQ(counter.count, 1) << c.action;
      EXPECT_EQ(clock->lastAnnouncement(), c.heard) << c.action;
    }
  }
}

TEST_F(ClockTest, ASaveThatFailsIsNotConfirmed) {
  start();
  std::filesystem::remove("fileClockSave.bin");
  // The save file is replaced by a folder of the same name after start, so both the save and the
  // clearing fail. Each failure shows a message, which makes two in all, and neither leaves an
  // announcement.
  std::filesystem::create_directory("fileClockSave.bin");
  clock->cmdSave.click();
  clock->chkClearSaved.click();
  EXPECT_EQ(tp.messages.texts.size(), 2u);
  EXPECT_EQ(clock->lastAnnouncement(), "") << "the message box says what happened";
}

TEST_F(ClockTest, TheColourSliderNamesThePartItPicks) {
  start();
  const char* parts[] = {"Second Hand", "Minute Hand", "Digital Border", "Stopwatch Face",
                         "Digital Digits"};
  // Slider positions 0 to 4 map in order to the five colourable parts. The same names head the
  // colour dialog's title and the slider announcement.
  for (int position = 0; position <= 4; ++position) {
    clock->sldColourPick.slideTo(position);
    EXPECT_EQ(clock->sldColourPick.positionName(), parts[position]);
  }
}

// Backwards from 5:0 the reading runs 5:-1 to 5:-59 and then 4:0, 4:-1 and on, so 4:30 never comes
// in 120 ticks. An alarm at 4:-30 is reached after 60 + 30 = 90 ticks, and its first flash comes
// within 20 ms of that tick.
TEST_F(ClockTest, AnAlarmTheCountDownNeverProducesNeverFires) {
  start();
  clock->lstAlarm.choose(0);
  clock->txtMinutes.typeText("4");
  clock->txtSeconds.typeText("30");
  clock->optBackwards.click();
  preset(5, 0);
  runTicks(120);
  EXPECT_EQ(flashes, 0);

  clock->txtSeconds.edit("-30");  // the count down passes 4:-30
  preset(5, 0);
  runTicks(89);
  EXPECT_EQ(flashes, 0);
  runTicks(1);
  EXPECT_EQ(reading(), "4:-30");
  tp.loop.advance(20ms);
  EXPECT_EQ(flashes, 1);
}

TEST_F(ClockTest, ReadoutFollowsTheDigitalSwitchFromTheFourthTick) {
  start();
  // Clearing the switch changes the setting at once, but the readout is hidden only at the fourth
  // tick after. Switching it back on shows the readout again at the next tick.
  clock->chkDigitalToggle.click();
  EXPECT_FALSE(settings::isSet(clock->currentSettings().digitalOn));
  runTicks(3);
  EXPECT_TRUE(clock->frmDigital.visible());
  runTicks(1);
  EXPECT_FALSE(clock->frmDigital.visible());
  clock->chkDigitalToggle.click();
  runTicks(1);
  EXPECT_TRUE(clock->frmDigital.visible());
}

// With the alarm at 0:2, two ticks reach it and 250 ms lets flashes run. Stop then ends the
// blinking at once, and three more seconds bring no further flash.
TEST_F(ClockTest, StopDuringTheFlashEndsIt) {
  start();
  clock->lstAlarm.choose(0);
  clock->txtSeconds.typeText("2");
  runTicks(2);
  tp.loop.advance(250ms);
  ASSERT_GT(flashes, 0);
  clock->cmdStartStop.click();
  EXPECT_FALSE(clock->TimerAlarmFlash.enabled());
  EXPECT_FALSE(clock->imgAlarm.visible());
  EXPECT_TRUE(clock->frmDigital.visible()) << "the readout follows the digital switch";
  const int before = flashes;
  tp.loop.advance(3000ms);
  EXPECT_EQ(flashes, before);
}

// A computer that sleeps with the watch running: on waking, the loop fires every tick the sleep
// held back, so the reading counts the time asleep.
TEST_F(ClockTest, ASleepIsCaughtUpTickByTick) {
  struct Case {
    tk::Interval asleep;
    bool backwards;
    const char* reading;
  };
  // Each sleep advances virtual time in one step after the first tick, and the loop then fires
  // every overdue tick, 1 + asleep/1s in all. Backwards for an hour, 1 + 3600 ticks from 0:0 give
  // -3601 s, which reads -60:-1.
  for (const Case& c : {Case{60s, false, "1:1"}, Case{600s, false, "10:1"},
                        Case{3600s, true, "-60:-1"}, Case{86'400s, false, "1440:1"}}) {
    freshCase();
    start();
    if (c.backwards) clock->optBackwards.click();
    runTicks(1);  // the first tick, at once
    tp.loop.sleep(c.asleep);
    EXPECT_EQ(ticks, 1 + c.asleep / 1s) << c.reading;
    EXPECT_EQ(reading(), c.reading);
    EXPECT_EQ(readout(), c.reading);
  }
}

// The alarm's blinking is for a person to see, so an alarm reached in the burst of ticks after a
// sleep blinks from the last of them for the usual three ticks; one reached before the sleep
// ends as it would have.
TEST_F(ClockTest, AnAlarmReachedDuringASleepBlinksAfterTheCatchUp) {
  // Each row sleeps 300.5 s after its first ticks. With one tick before, 1 + 300 ticks give 5:1,
  // so the 1:30 alarm falls inside the burst and the 5:1 alarm is its last tick. The 0:2 alarm is
  // reached before the sleep, and its three ticks of blinking end inside the burst.
  struct Case {
    const char* alarmMinutes;
    const char* alarmSeconds;
    int ticksBefore;
    bool blinksAfter;
  };
  // Reached inside the burst; on its last tick, 5:1; before the sleep, still blinking at its start.
  for (const Case& c :
       {Case{"1", "30", 1, true}, Case{"5", "1", 1, true}, Case{"0", "2", 3, false}}) {
    freshCase();
    start();
    clock->lstAlarm.choose(0);
    clock->txtMinutes.typeText(c.alarmMinutes);
    clock->txtSeconds.typeText(c.alarmSeconds);
    runTicks(c.ticksBefore);
    // Asleep for five minutes and 500 ms: the last overdue tick is half a second late.
    if (c.ticksBefore > 2) {
      ASSERT_TRUE(clock->TimerAlarmFlash.enabled());
    }
    tp.loop.sleep(300'500ms);
    SCOPED_TRACE(std::string(c.alarmMinutes) + ":" + c.alarmSeconds);
    ASSERT_EQ(clock->minutes(), 5);
    EXPECT_EQ(clock->TimerAlarmFlash.enabled(), c.blinksAfter);
    if (!c.blinksAfter) {
      EXPECT_FALSE(clock->imgAlarm.visible());
      continue;
    }
    // flashCount restarts at 1 on the last tick of the burst, so the usual window runs from there:
    // two ticks still blinking, and the third stops it.
    EXPECT_EQ(clock->flashCount(), 1) << "as if the alarm tick had just come";
    const int flashesInBurst = flashes;
    runTicks(2);
    EXPECT_TRUE(clock->TimerAlarmFlash.enabled());
    runTicks(1);
    EXPECT_FALSE(clock->TimerAlarmFlash.enabled());
    EXPECT_FALSE(clock->imgAlarm.visible());
    EXPECT_GE(flashes - flashesInBurst, 25) << "two and a half seconds of blinking, seen";
  }
}

// Second-hand ends are floats compared exactly, while minute-hand ends are whole numbers. Second 0
// points up (y 1000), 15 right, 30 down and 45 left, and -1 lands where 59 does. Five minutes is
// 30 degrees: 3000 + 1000·sin 30° = 3500 and 2000 − 1000·cos 30° ≈ 1134. Minutes 60 and 75 land
// where 0 and 15 do.
TEST(DialGeometry, WorkedValuesComeOutExactly) {
  const clock_window::DialGeometry dial{3000, 2000, 1000, 3.14159265358979};
  struct SecondCase {
    std::int16_t seconds;
    float x, y;
  };
  const SecondCase seconds[] = {
      {0, 3000.0f, 1000.0f},
      {1, 3104.528564453125f, 1005.4780883789062f},
      {15, 4000.0f, 2000.0f},
      {30, 3000.0f, 3000.0f},
      {45, 2000.0f, 2000.0f},
      {-1, 2895.471435546875f, 1005.4780883789062f},
      {59, 2895.471435546875f, 1005.4780883789062f},
  };
  for (const auto& c : seconds) {
    const auto ends = handEnds(0, c.seconds, dial);
    EXPECT_EQ(ends.secondX, c.x) << c.seconds;
    EXPECT_EQ(ends.secondY, c.y) << c.seconds;
  }
  struct MinuteCase {
    std::int16_t minutes;
    int x, y;
  };
  const MinuteCase minutes[] = {{5, 3500, 1134},  {10, 3866, 1500}, {0, 3000, 1000},
                                {60, 3000, 1000}, {-5, 2500, 1134}, {75, 4000, 2000},
                                {15, 4000, 2000}, {-1, 2895, 1005}};
  for (const auto& c : minutes) {
    const auto ends = handEnds(c.minutes, 0, dial);
    EXPECT_EQ(ends.minuteX, c.x) << c.minutes;
    EXPECT_EQ(ends.minuteY, c.y) << c.minutes;
  }
  // 1·π/30 − π/2 = −84° ≈ −1.46608 rad, so the angle is measured from three o'clock.
  EXPECT_DOUBLE_EQ(clock_window::handAngle(1, dial.piValue), -1.4660765716752353);
}

TEST(DialGeometry, EverySixteenBitReadingHasHandPositions) {
  const clock_window::DialGeometry dial{3000, 2000, 1000, 3.14159265358979};
  // All 65536 int16 minute values, with the seconds at -59, must keep the minute end within one
  // radius of the centre. The ASSERT stops at the first value that fails and reports it.
  for (int m = INT16_MIN; m <= INT16_MAX; ++m) {
    const auto ends = handEnds(static_cast<std::int16_t>(m), -59, dial);
    ASSERT_LE(std::abs(ends.minuteX - 3000), 1000) << m;
  }
}

// Backwards from 5:0, twelve ticks give 5:-12. The progress bar shows the magnitude 12, the second
// hand points where 48 (60 − 12) would, and the minute hand stays at five minutes' point.
TEST_F(ClockTest, UpdateDisplayWritesLabelsHandsAndProgressForNegativeReadings) {
  start();
  clock->optBackwards.click();
  preset(5, 0);
  runTicks(12);
  EXPECT_EQ(readout(), "5:-12");
  EXPECT_EQ(clock->ProgressBar.value(), 12);
  const auto at48 = handEnds(5, 48, clock->dial());
  EXPECT_EQ(clock->secondHand.ends().x2, at48.secondX) << "-12 seconds point where 48 would";
  EXPECT_EQ(clock->secondHand.ends().y2, at48.secondY);
  EXPECT_EQ(clock->minuteHand.ends().x2, 3500);
  EXPECT_EQ(clock->minuteHand.ends().y2, 1134);
}

TEST_F(ClockTest, TheReadingStopsAtItsSixteenBitLimitsInsteadOfOverflowing) {
  struct Limit {
    std::int16_t minutes, seconds;
    bool backwards;
    const char* last;
  };
  // presetReading takes int16_t values beyond the 0–59 lists, so each row starts one second short
  // of a 16-bit limit. The first tick reaches the limit; the second, which would overflow, stops
  // the watch instead, with no message and no process end.
  for (const Limit& c :
       {Limit{32767, 58, false, "32767:59"}, Limit{-32768, -58, true, "-32768:-59"}}) {
    freshCase();
    start();
    if (c.backwards) clock->optBackwards.click();
    clock->presetReading(c.minutes, c.seconds);
    runTicks(1);
    EXPECT_EQ(readout(), c.last);
    runTicks(1);
    EXPECT_EQ(reading(), c.last) << "the last reading is kept";
    EXPECT_EQ(readout(), c.last);
    EXPECT_EQ(clock->cmdStartStop.caption(), "Start");
    EXPECT_FALSE(clock->Timer1.enabled());
    EXPECT_TRUE(tp.messages.texts.empty());
    EXPECT_FALSE(tp.processes.endStatus.has_value());
  }
}

TEST_F(ClockTest, CountingDownPastTheOldCrashPointDrawsOn) {
  start();
  clock->optBackwards.click();
  // Backwards from -32753:0, 60 ticks carry to -32754:0 and the 61st gives -32754:-1.
  clock->presetReading(-32753, 0);
  runTicks(61);
  EXPECT_EQ(reading(), "-32754:-1");
  EXPECT_FALSE(tp.processes.endStatus.has_value());
}

TEST_F(ClockTest, AboutOpensOneWindowAndExitEndsTheProcess) {
  start();
  // Two About clicks give one About window: the second returns the same pointer, and only two
  // windows are open, the clock and About. After Exit the save file reads back empty, whether it
  // is absent or has zero length.
  clock->mnuAbout.click();
  auto* first = clock->aboutWindow();
  clock->mnuAbout.click();
  EXPECT_EQ(clock->aboutWindow(), first);
  EXPECT_EQ(tp.windows.open.size(), 2u);
  runTicks(2);  // the watch keeps running meanwhile
  clock->mnuExit.click();
  EXPECT_EQ(tp.processes.endStatus, 0);
  EXPECT_EQ(readSaveFile().size(), 0u) << "Exit writes nothing";
}

// Closing the main window takes the About window with it, so that no window is left to keep
// the program running.
TEST_F(ClockTest, ClosingTheMainWindowUnloadsTheAboutWindow) {
  start();
  clock->mnuAbout.click();
  ASSERT_EQ(tp.windows.open.size(), 2u);
  // Unloading the main window must unload About too, leaving no window open. The About pointer
  // still answers isLoaded afterwards.
  clock->unload();
  EXPECT_TRUE(tp.windows.open.empty());
  EXPECT_FALSE(clock->aboutWindow()->isLoaded());
}

}  // namespace

namespace {

// Recursively gathers each child that has its own native window, and descends into frames, because
// controls placed on a frame are the frame's children, not the form's.
void collectWindowed(tk::Container& container, std::vector<tk::Control*>& out) {
  for (tk::Control* c : container.children()) {
    if (c->windowed()) out.push_back(c);
    if (c->kind() == tk::Kind::Frame) collectWindowed(static_cast<tk::Container&>(*c), out);
  }
}

TEST_F(ClockTest, EveryControlThatTakesTheFocusSaysWhatItIsFor) {
  start();
  std::vector<tk::Control*> windowed;
  collectWindowed(*clock, windowed);
  // 24 is the count of windowed controls on this form, so adding or removing a focusable control
  // changes it.
  ASSERT_EQ(windowed.size(), 24u);
  for (tk::Control* c : windowed) EXPECT_FALSE(c->accessibleName().empty()) << c->name();
  for (int slot = 1; slot <= 5; ++slot) {
    EXPECT_EQ(clock->slotOption(slot).accessibleName(), "Slot " + std::to_string(slot));
    EXPECT_EQ(clock->slotOption(slot).toolTip(), "Slot " + std::to_string(slot));
  }
  EXPECT_EQ(clock->chkDigitalToggle.accessibleName(), "Digital Clock On");
  EXPECT_EQ(clock->sldColourPick.accessibleName(), "Colour target");
  EXPECT_FALSE(clock->sldColourPick.toolTip().empty());
}

// A reader speaks the name, then the description (the tooltip where there is none): the
// description must not say the name again, and stays a few words.
TEST_F(ClockTest, DescriptionsAreShortAndNeverRepeatTheName) {
  start();
  std::vector<tk::Control*> described;
  collectWindowed(*clock, described);
  // The dial is added by hand on top of the windowed controls. The words are counted as spaces
  // plus one, so an empty description still counts as one word. A name that is found inside the
  // description fails the check.
  described.push_back(&clock->Clockface);
  for (tk::Control* c : described) {
    const std::string& description =
        c->accessibleDescription().empty() ? c->toolTip() : c->accessibleDescription();
    const auto words = std::count(description.begin(), description.end(), ' ') + 1;
    EXPECT_LE(words, 6) << c->name() << ": " << description;
    EXPECT_EQ(description.find(c->accessibleName()), std::string::npos)
        << c->name() << ": " << description;
  }
}

TEST_F(ClockTest, ASlotSaysWhetherItHoldsSavedSettings) {
  start();
  // A slot's description follows its content: Save fills the selected slot 1, slot 2 stays empty,
  // and Clear Saved empties them again.
  EXPECT_EQ(clock->optLoadSaveOne.accessibleDescription(), "Empty");
  clock->cmdSave.click();
  EXPECT_EQ(clock->optLoadSaveOne.accessibleDescription(), "Saved");
  EXPECT_EQ(clock->optLoadSaveTwo.accessibleDescription(), "Empty");
  clock->chkClearSaved.click();
  EXPECT_EQ(clock->optLoadSaveOne.accessibleDescription(), "Empty");
}

TEST_F(ClockTest, TheColourDialogSaysWhichPartItColours) {
  start();
  clock->sldColourPick.slideTo(3);
  clock->cmdChangeColour.click();
  ASSERT_EQ(tp.colours.titles.size(), 1u);
  // The title is the part name at the slider's position followed by "colour"; position 3 is the
  // face.
  EXPECT_EQ(tp.colours.titles[0], "Stopwatch Face colour");
}

}  // namespace
