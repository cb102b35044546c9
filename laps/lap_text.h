#pragma once
// The laps as people read and hear them, and as other programs take them: the list's texts, the
// clipboard's plain text and the CSV file.

#include <cstddef>
#include <string>
#include <string_view>

#include "laps/lap_series.h"

namespace laps {

// "1:02.35": minutes, then seconds and hundredths; minutes grow past 59 ("125:03.20").
std::string timeText(Hundredths time);
// "62.35": seconds with two decimals, for spreadsheets.
std::string secondsText(Hundredths time);
// The reading as the window shows it, minutes and seconds with their signs: "5:12", "5:-1".
std::string readingText(std::int16_t minutes, std::int16_t seconds);
// "1 minute 2.35 seconds", "5.10 seconds", "2 minutes".
std::string spokenTime(Hundredths time);
// What a screen reader hears when a lap is taken: "Lap 3: 1 minute 2.35 seconds".
std::string spokenLap(const Lap& lap);
// "fastest", "slowest" or nothing, for the lap at `index`.
std::string_view markOf(const LapSeries& series, std::size_t index);

// One lap a line: "Lap 3: 1:02.35, split 3:10.00, reading 3:11, fastest". Lines end in "\n".
std::string clipboardText(const LapSeries& series);

// A header row, then one row per lap; RFC 4180: fields quoted where they must be, lines ending
// in CR LF.
std::string csvText(const LapSeries& series);
// One field, quoted when it holds a comma, a quote or a line break, quotes doubled inside.
std::string csvField(std::string_view text);

}  // namespace laps
