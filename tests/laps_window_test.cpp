// Laps in the main window and the Laps window, headless on virtual time: the Lap command while
// running and stopped, what Stop, Start, a preset and Reset do to the series, what is announced,
// the table that follows, Copy and Export, and a save file that never changes for laps.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clock_fixture.h"
#include "laps/frm_laps.h"

namespace {

using namespace std::chrono_literals;

// Reads in binary so that the CSV's CRLF line ends reach the comparison unchanged.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Laps : public ClockTest {
 protected:
  void SetUp() override {
    start();
    runTicks(1);  // the first tick starts the running time
  }
  void lap() { clock->mnuLap.click(); }
  laps::FrmLaps& lapsWindow() {
    // Clicking Show Laps again returns the same window, as the last test checks, so tests may call
    // this more than once.
    clock->mnuShowLaps.click();
    return *clock->lapsWindow();
  }
  // The cell texts of one row of the Laps window's table, in column order.
  std::vector<std::string> row(std::size_t index) {
    const tk::Table& table = clock->lapsWindow()->lstLaps;
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < table.columns().size(); ++c) cells.push_back(table.cell(index, c));
    return cells;
  }
};

TEST_F(Laps, ALapRecordsTheRunningTimeToTheHundredthAndIsAnnouncedOnce) {
  tp.loop.advance(1234ms);
  lap();
  // 1234 ms becomes 123 hundredths, spoken as 1.23 seconds: cut, not rounded.
  EXPECT_EQ(clock->lastAnnouncement(), "Lap 1: 1.23 seconds");
  tp.loop.advance(61'000ms);
  lap();
  // The lap time is spoken, not the split: 62234 ms gives a split of 6223, and less 123 that
  // leaves 6100, exactly one minute.
  EXPECT_EQ(clock->lastAnnouncement(), "Lap 2: 1 minute 1.00 seconds");
  const auto& laps = clock->lapSeries().laps();
  ASSERT_EQ(laps.size(), 2u);
  EXPECT_EQ(laps[1].split, 6223);
  // The reading stored is the one the clock showed when the lap was taken.
  EXPECT_EQ(laps[1].shownMinutes, clock->minutes());
  EXPECT_EQ(laps[1].shownSeconds, clock->seconds());
  EXPECT_TRUE(clock->Timer1.enabled());  // a lap never stops the watch
}

TEST_F(Laps, AStoppedWatchTakesNoLapAndSaysWhyStartResumesTheRunningTime) {
  tp.loop.advance(2000ms);
  clock->cmdStartStop.click();  // stop
  lap();
  EXPECT_EQ(clock->lastAnnouncement(), "No lap taken: the stopwatch is stopped");
  EXPECT_TRUE(clock->lapSeries().empty());
  tp.loop.advance(30'000ms);  // stopped time does not count
  clock->cmdStartStop.click();
  tp.loop.advance(500ms);
  lap();
  // Only the 2000 ms before Stop and the 500 ms after Start count, so 2500 ms gives 250.
  EXPECT_EQ(clock->lapSeries().laps()[0].split, 250);
}

TEST_F(Laps, BackwardsCountingAndAPresetLeaveTheSeriesResetClearsIt) {
  tp.loop.advance(1000ms);
  lap();
  clock->optBackwards.click();
  clock->lstMinutes.choose(7);
  clock->cmdPreset.click();
  tp.loop.advance(1000ms);
  lap();
  // Counting backwards and a preset change the reading, not the series: the running time goes on
  // from 100 to 200.
  EXPECT_EQ(clock->lapSeries().laps()[1].lapTime, 100);
  EXPECT_EQ(clock->lapSeries().laps()[1].split, 200);

  laps::FrmLaps& window = lapsWindow();
  EXPECT_EQ(window.lstLaps.rowCount(), 2u);
  clock->cmdReset.click();
  EXPECT_TRUE(clock->lapSeries().empty());
  EXPECT_EQ(window.lstLaps.rowCount(), 0u);
  tp.loop.advance(300ms);
  lap();
  EXPECT_EQ(clock->lapSeries().laps()[0].split, 30);  // a new series from the Reset
}

TEST_F(Laps, TheLapsWindowShowsEveryLapLiveAndMovesTheMarks) {
  laps::FrmLaps& window = lapsWindow();
  EXPECT_TRUE(window.isShown());
  EXPECT_EQ(window.lstLaps.columns()[1].title, "Lap time");
  // Lap times of 200, 100 and 300 hundredths put the fastest mark on row 1 and the slowest on row
  // 2.
  for (tk::Interval lapTime : {2000ms, 1000ms, 3000ms}) {
    tp.loop.advance(lapTime);
    lap();
  }
  ASSERT_EQ(window.lstLaps.rowCount(), 3u);
  EXPECT_EQ(row(0), (std::vector<std::string>{"1", "0:02.00", "0:02.00", "0:3", ""}));
  EXPECT_EQ(row(1), (std::vector<std::string>{"2", "0:01.00", "0:03.00", "0:4", "fastest"}));
  EXPECT_EQ(row(2), (std::vector<std::string>{"3", "0:03.00", "0:06.00", "0:7", "slowest"}));
  EXPECT_TRUE(window.lstLaps.rowColour(1).has_value());
  EXPECT_FALSE(window.lstLaps.rowColour(0).has_value());

  // The view is told of the row whose mark went, not only of the new one.
  std::vector<std::size_t> changedRows;
  // Records the row of each rowChanged report the table sends and ignores every other kind of
  // change.
  struct Spy : tk::ControlObserver {
    std::vector<std::size_t>* rows;
    void propertyChanged(tk::Control& control, tk::Property property) override {
      auto* table = dynamic_cast<tk::Table*>(&control);
      if (table && property == tk::Property::Items &&
          table->lastChange().kind == tk::Table::Change::rowChanged) {
        rows->push_back(table->lastChange().row);
      }
    }
  } spy;
  spy.rows = &changedRows;
  window.setObserver(&spy);
  // A 400 hundredth lap takes the slowest mark while the fastest stays on row 1, so only row 2 is
  // reported changed; the new row does not come as a rowChanged.
  tp.loop.advance(4000ms);
  lap();
  // Detached before the local spy goes out of scope, so the window keeps no pointer to it.
  window.setObserver(nullptr);
  EXPECT_EQ(changedRows, std::vector<std::size_t>{2});  // the slowest mark left lap 3
}

TEST_F(Laps, CopyPutsOneLapALineOnTheClipboard) {
  laps::FrmLaps& window = lapsWindow();
  window.cmdCopy.click();
  // With no laps, Copy only announces, and the clipboard stays untouched.
  EXPECT_EQ(window.lastAnnouncement(), "No laps to copy");
  EXPECT_TRUE(tp.clipboard.texts.empty());
  tp.loop.advance(1500ms);
  lap();
  window.mnuCopy.click();  // Ctrl+C
  ASSERT_EQ(tp.clipboard.texts.size(), 1u);
  // 1500 ms gives 0:01.50, and a single lap carries no mark.
  EXPECT_EQ(tp.clipboard.texts[0], "Lap 1: 0:01.50, split 0:01.50, reading 0:2\n");
  EXPECT_EQ(window.lastAnnouncement(), "Copied 1 lap");
}

TEST_F(Laps, ExportWritesTheCsvWholeAndTheSaveFileNeverChanges) {
  clock->cmdSave.click();
  tp.loop.advance(1000ms);
  lap();
  const std::vector<std::uint8_t> saveFile = readSaveFile();
  // The file Save wrote before the lap, kept to show that the laps never reach it.
  ASSERT_EQ(saveFile.size(), 160u);
  laps::FrmLaps& window = lapsWindow();

  // A cancelled dialog still makes one request but writes nothing.
  tp.saveDialog.answers.push_back(std::nullopt);  // Cancel
  window.cmdExport.click();
  ASSERT_EQ(tp.saveDialog.requests.size(), 1u);
  EXPECT_EQ(tp.saveDialog.requests[0].suggestedName, "laps.csv");

  const std::string path = (std::filesystem::current_path() / "laps.csv").string();
  tp.saveDialog.answers.push_back(path);
  window.cmdExport.click();
  // With one lap the Mark column is empty, but its comma remains.
  EXPECT_EQ(contentOf(path),
            "Lap,Lap time (s),Lap time,Split (s),Split,Reading,Mark\r\n"
            "1,1.00,0:01.00,1.00,0:01.00,0:2,\r\n");
  EXPECT_EQ(window.lastAnnouncement(), "Exported 1 lap to laps.csv");

  // A folder that does not exist makes the export fail, and the message gives the system's reason
  // text for ENOENT.
  const std::string missing = (std::filesystem::current_path() / "gone" / "laps.csv").string();
  tp.saveDialog.answers.push_back(missing);
  window.mnuExport.click();
  ASSERT_EQ(tp.messages.texts.size(), 1u);
  EXPECT_EQ(tp.messages.texts[0], "Could not export the laps to \"" + missing +
                                      "\": " + store::systemFileLayer().reasonText(ENOENT) + ".");
  // Neither the exports nor their failure touched the save file.
  EXPECT_EQ(readSaveFile(), saveFile);
}

TEST_F(Laps, TheLapsWindowOpensAgainAndClosesWithTheMainWindow) {
  laps::FrmLaps& window = lapsWindow();
  window.cmdClose.click();
  // Close unloads the window; laps taken meanwhile still reach the series, and reopening fills the
  // same table with them.
  EXPECT_FALSE(window.isLoaded());
  tp.loop.advance(1000ms);
  lap();
  EXPECT_EQ(&lapsWindow(), &window);
  EXPECT_EQ(window.lstLaps.rowCount(), 1u);
  // Unloading the main window unloads the Laps window with it.
  clock->unload();
  EXPECT_FALSE(window.isLoaded());
}

}  // namespace
