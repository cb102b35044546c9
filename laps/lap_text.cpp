/*
 * Formats laps from hundredths of a second into the list's cells, spoken text, clipboard lines and
 * CSV rows. The mark of a lap comes from the series' fastest() and slowest(), and csvRow joins
 * fields through csvField so quoting is decided per field.
 */
#include "laps/lap_text.h"

#include <cstdlib>
#include <initializer_list>

namespace laps {

namespace {

// Pads only a one-digit number: 5 gives "05", 42 stays "42".
std::string twoDigits(long long value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

// Times are never negative; one that was would read as 0 rather than as nonsense.
Hundredths atLeastZero(Hundredths time) { return time < 0 ? 0 : time; }

// Joins fields with commas and ends the row in CR LF.
std::string csvRow(std::initializer_list<std::string_view> fields) {
  std::string row;
  for (std::string_view field : fields) {
    if (!row.empty()) row += ',';
    row += csvField(field);
  }
  return row + "\r\n";
}

}  // namespace

std::string timeText(Hundredths time) {
  time = atLeastZero(time);
  // Example: 6235 gives 6235 / 6000 = 1 minute, 6235 / 100 % 60 = 2 seconds and 35 hundredths:
  // "1:02.35".
  return std::to_string(time / 6000) + ":" + twoDigits(time / 100 % 60) + "." +
         twoDigits(time % 100);
}

std::string secondsText(Hundredths time) {
  time = atLeastZero(time);
  return std::to_string(time / 100) + "." + twoDigits(time % 100);
}

std::string readingText(std::int16_t minutes, std::int16_t seconds) {
  // No padding: 5 minutes 3 seconds read "5:3".
  return std::to_string(minutes) + ":" + std::to_string(seconds);
}

std::string spokenTime(Hundredths time) {
  time = atLeastZero(time);
  const Hundredths minutes = time / 6000;
  const Hundredths rest = time % 6000;
  std::string text;
  if (minutes > 0) text = std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
  if (minutes > 0 && rest == 0) return text;
  if (!text.empty()) text += ' ';
  return text + secondsText(rest) + " seconds";
}

std::string spokenLap(const Lap& lap) {
  return "Lap " + std::to_string(lap.number) + ": " + spokenTime(lap.lapTime);
}

std::string_view markOf(const LapSeries& series, std::size_t index) {
  if (series.fastest() == index) return "fastest";
  if (series.slowest() == index) return "slowest";
  // An empty view: the clipboard line then adds nothing, the CSV row an empty field.
  return {};
}

std::string clipboardText(const LapSeries& series) {
  std::string text;
  for (std::size_t i = 0; i < series.laps().size(); ++i) {
    const Lap& lap = series.laps()[i];
    text += "Lap " + std::to_string(lap.number) + ": " + timeText(lap.lapTime) + ", split " +
            timeText(lap.split) + ", reading " + readingText(lap.shownMinutes, lap.shownSeconds);
    if (const std::string_view mark = markOf(series, i); !mark.empty()) {
      text += ", ";
      text += mark;
    }
    text += '\n';
  }
  return text;
}

std::string csvText(const LapSeries& series) {
  std::string text =
      csvRow({"Lap", "Lap time (s)", "Lap time", "Split (s)", "Split", "Reading", "Mark"});
  for (std::size_t i = 0; i < series.laps().size(); ++i) {
    const Lap& lap = series.laps()[i];
    text += csvRow({std::to_string(lap.number), secondsText(lap.lapTime), timeText(lap.lapTime),
                    secondsText(lap.split), timeText(lap.split),
                    readingText(lap.shownMinutes, lap.shownSeconds), markOf(series, i)});
  }
  return text;
}

std::string csvField(std::string_view text) {
  // A field without comma, quote, CR or LF goes out unquoted; a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace laps
