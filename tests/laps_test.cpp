// The lap series on the loop's running time, and its texts: the list's, the spoken one, the
// clipboard's and CSV.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laps/lap_series.h"
#include "laps/lap_text.h"

namespace {

using laps::LapSeries;

// A series running from 0 ms with laps at the given instants (the readings shown 0:1, 0:2, ...).
LapSeries seriesWithLapsAt(const std::vector<laps::Milliseconds>& instants) {
  // Resuming at 0 makes each split the instant itself cut to hundredths, so a lap at 1000 ms has a
  // split of 100.
  LapSeries series;
  series.resume(0);
  // Pre-incremented, so the first lap reads 0:1, the second 0:2 and so on, with the minutes always
  // 0.
  std::int16_t second = 0;
  for (laps::Milliseconds at : instants) series.take(at, 0, ++second);
  return series;
}

TEST(LapSeries, EachLapHoldsItsOwnTimeTheSplitAndTheReadingShown) {
  LapSeries series;
  series.resume(1000);
  // The running time counts from the resume at 1000, so 63357 − 1000 = 62357 ms; the two numbers
  // after the instant are the minutes and seconds the reading showed.
  ASSERT_FALSE(series.take(63'357, 1, 3));  // 62.357 s after the start
  ASSERT_FALSE(series.take(70'000, 1, 10));
  ASSERT_EQ(series.laps().size(), 2u);
  const laps::Lap& first = series.laps()[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.split, 6235);  // cut down to the hundredth
  EXPECT_EQ(first.lapTime, 6235);
  EXPECT_EQ(first.shownMinutes, 1);
  EXPECT_EQ(first.shownSeconds, 3);
  const laps::Lap& second = series.laps()[1];
  EXPECT_EQ(second.number, 2);
  // From the resume at 1000, the lap at 70000 has run 69000 ms.
  EXPECT_EQ(second.split, 6900);
  EXPECT_EQ(second.lapTime, 665);  // the laps add up to the split
}

TEST(LapSeries, AStopPausesTheRunningTimeAndAStartResumesIt) {
  LapSeries series;
  series.resume(0);
  series.pause(10'000);
  EXPECT_EQ(series.take(15'000, 0, 0), LapSeries::Refusal::stopped);
  series.resume(60'000);  // the 50 s stopped do not count
  series.resume(61'000);  // resuming a running series changes nothing
  ASSERT_FALSE(series.take(65'000, 0, 0));
  // 10 s before the pause plus 5 s after the resume at 60000; had the second resume restarted the
  // count, this would be 400.
  EXPECT_EQ(series.laps().back().split, 1500);
  EXPECT_EQ(series.runningTime(65'000), 15'000);
}

TEST(LapSeries, ClearingEmptiesTheSeriesAndRestartsItsRunningTime) {
  LapSeries series = seriesWithLapsAt({1000, 2000});
  // The running time restarts at 5000, so the lap at 7500 has a split of 250 and is numbered 1
  // again.
  series.clear(5000);
  EXPECT_TRUE(series.empty());
  EXPECT_FALSE(series.fastest());
  ASSERT_FALSE(series.take(7500, 0, 0));
  EXPECT_EQ(series.laps()[0].number, 1);
  EXPECT_EQ(series.laps()[0].split, 250);

  series.pause(8000);
  series.clear(9000);  // a paused series stays paused
  EXPECT_EQ(series.take(9500, 0, 0), LapSeries::Refusal::stopped);
}

TEST(LapSeries, FastestAndSlowestAreTheFirstOfEqualLapsAndNeedLapsThatDiffer) {
  struct Case {
    std::vector<laps::Milliseconds> instants;
    std::optional<std::size_t> fastest, slowest;
  };
  // The fourth case gives lap times of 100, 200, 50 and 250 hundredths, hence indexes 2 and 3; the
  // last gives 200, 100, 100, 200, 200, hence the first 100 at index 1 and the first 200 at index
  // 0.
  const Case cases[] = {
      {{}, {}, {}},
      {{1000}, {}, {}},
      {{1000, 2000, 3000}, {}, {}},  // all equal: nothing to mark
      {{1000, 3000, 3500, 6000}, 2, 3},
      {{2000, 3000, 4000, 6000, 8000}, 1, 0},  // ties: the first
  };
  for (const Case& c : cases) {
    const LapSeries series = seriesWithLapsAt(c.instants);
    EXPECT_EQ(series.fastest(), c.fastest) << c.instants.size() << " laps";
    EXPECT_EQ(series.slowest(), c.slowest) << c.instants.size() << " laps";
  }
}

TEST(LapSeries, AFullSeriesRefusesMoreLaps) {
  LapSeries series;
  series.resume(0);
  for (std::size_t i = 0; i < LapSeries::maxLaps; ++i) {
    // The instants rise by 10 ms, so every one is taken and the later refusal comes from the count
    // alone.
    ASSERT_FALSE(series.take(static_cast<laps::Milliseconds>(i) * 10, 0, 0));
  }
  EXPECT_EQ(series.take(2'000'000, 0, 0), LapSeries::Refusal::full);
  EXPECT_EQ(series.laps().size(), LapSeries::maxLaps);
}

TEST(LapText, TimesAsTextAsSecondsAndInWords) {
  struct Case {
    laps::Hundredths time;
    const char *text, *seconds, *spoken;
  };
  // Minutes are not wrapped into hours (752320 hundredths is 125 minutes), a whole minute is
  // spoken without seconds, and a negative time shows as zero.
  const Case cases[] = {
      {0, "0:00.00", "0.00", "0.00 seconds"},
      {510, "0:05.10", "5.10", "5.10 seconds"},
      {6000, "1:00.00", "60.00", "1 minute"},
      {6235, "1:02.35", "62.35", "1 minute 2.35 seconds"},
      {12000, "2:00.00", "120.00", "2 minutes"},
      {752'320, "125:23.20", "7523.20", "125 minutes 23.20 seconds"},
      {-5, "0:00.00", "0.00", "0.00 seconds"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(laps::timeText(c.time), c.text) << c.time;
    EXPECT_EQ(laps::secondsText(c.time), c.seconds) << c.time;
    EXPECT_EQ(laps::spokenTime(c.time), c.spoken) << c.time;
  }
  // The spoken lap gives the number and the 6235 hundredths, not the 20000.
  EXPECT_EQ(laps::spokenLap({3, 6235, 20000, 3, 20}), "Lap 3: 1 minute 2.35 seconds");
  // Readings pass through as given: the seconds are neither padded nor clamped, and the lowest
  // 16-bit value is shown as is.
  EXPECT_EQ(laps::readingText(5, -1), "5:-1");
  EXPECT_EQ(laps::readingText(-32768, 0), "-32768:0");
}

TEST(LapText, TheClipboardHasOneLapALineWithItsMark) {
  // Lap times of 100, 200 and 50 hundredths make lap 2 the slowest and lap 3 the fastest.
  const LapSeries series = seriesWithLapsAt({1000, 3000, 3500});
  EXPECT_EQ(laps::clipboardText(series),
            "Lap 1: 0:01.00, split 0:01.00, reading 0:1\n"
            "Lap 2: 0:02.00, split 0:03.00, reading 0:2, slowest\n"
            "Lap 3: 0:00.50, split 0:03.50, reading 0:3, fastest\n");
  EXPECT_EQ(laps::clipboardText(LapSeries{}), "");
}

TEST(LapText, CsvHasAHeaderAndARowPerLapEndingInCrLf) {
  // Lap times of 6235 and 15 hundredths make the first the slowest and the second the fastest;
  // each time appears both in seconds and as minutes:seconds.
  const LapSeries series = seriesWithLapsAt({62'350, 62'500});
  EXPECT_EQ(laps::csvText(series),
            "Lap,Lap time (s),Lap time,Split (s),Split,Reading,Mark\r\n"
            "1,62.35,1:02.35,62.35,1:02.35,0:1,slowest\r\n"
            "2,0.15,0:00.15,62.50,1:02.50,0:2,fastest\r\n");
}

TEST(LapText, CsvFieldsAreQuotedOnlyWhereTheyMustBe) {
  // Only a comma, a double quote, CR or LF forces quotes, inner quotes are doubled, and an empty
  // field stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"5:-1", "5:-1"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"line\n", "\"line\n\""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(laps::csvField(text), field) << text;
}

}  // namespace
