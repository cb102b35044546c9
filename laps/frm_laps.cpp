/*
 * Shows a LapSeries it does not own in a table that asks for each cell's text and each row's
 * colour through callbacks set in the constructor, so the table keeps no copy of the laps. The
 * owner calls lapsChanged() after every lap taken or clear; it resizes the table and redraws only
 * rows whose fastest or slowest mark moved, using shownFastest_ and shownSlowest_ to remember what
 * was last drawn. Each button and its menu item run the same handler, and Copy and Export report
 * their outcome through announce(), Export writing through writeWholeFile.
 */
#include "laps/frm_laps.h"

#include "laps/lap_text.h"
#include "laps/whole_file.h"

namespace laps {

namespace {

// Dark enough to read on the table's white, and told apart by the Mark column's words too.
constexpr tk::Colour fastestColour = 0x006000;  // green
constexpr tk::Colour slowestColour = 0x0000B0;  // red

std::string lapsCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " lap" : " laps");
}

// Indexes of the table's columns in the order lstLaps declares them; cellText sends any column
// past reading to the Mark text.
enum Column { number, lapTime, split, reading, mark };

}  // namespace

FrmLaps::FrmLaps(tk::Platform& platform, const LapSeries& series, store::FileLayer& files)
    : tk::Form(platform, "frmLaps", "Laps", 6840, 4935), series_(series), files_(files) {
  borderStyle = tk::BorderStyle::FixedSingle;
  showInTaskbar = false;
  cancelButton = &cmdClose;
  setBackColour(tk::SystemColour::windowBackground);

  lstLaps.setAccessibility("Laps");
  lstLaps.setAccessibleDescription("Newest last; the fastest and slowest are marked");
  cmdCopy.setAccessibleDescription("Copies the laps as text");
  cmdExport.setAccessibleDescription("Saves the laps as a CSV file");
  cmdClose.setAccessibleDescription("Closes this window");

  lstLaps.setSource([this](std::size_t row, std::size_t column) { return cellText(row, column); },
                    [this](std::size_t row) { return rowColour(row); });
  // Sizes the table to the laps already taken and records which rows carry the marks, so later
  // calls compare against them.
  lapsChanged();

  cmdCopy.onClick = [this] { copyLaps(); };
  mnuCopy.onClick = [this] { copyLaps(); };
  cmdExport.onClick = [this] { exportLaps(); };
  mnuExport.onClick = [this] { exportLaps(); };
  cmdClose.onClick = [this] { unload(); };
  mnuClose.onClick = [this] { unload(); };
}

void FrmLaps::lapsChanged() {
  // The row count before resizing; rows at or past it are new and draw themselves.
  const std::size_t shownRows = lstLaps.rowCount();
  lstLaps.setRowCount(series_.laps().size());
  // A mark that moved is drawn anew on both rows it moved between; a new row shows its own.
  if (lstLaps.rowCount() >= shownRows) {
    redrawMoved(shownFastest_, series_.fastest(), shownRows);
    redrawMoved(shownSlowest_, series_.slowest(), shownRows);
  }
  shownFastest_ = series_.fastest();
  shownSlowest_ = series_.slowest();
}

void FrmLaps::redrawMoved(std::optional<std::size_t> from, std::optional<std::size_t> to,
                          std::size_t shownRows) {
  // Equal positions, both empty included, mean nothing changed on screen.
  if (from == to) return;
  for (const std::optional<std::size_t>& row : {from, to}) {
    if (row && *row < shownRows) lstLaps.rowChanged(*row);
  }
}

std::string FrmLaps::cellText(std::size_t row, std::size_t column) const {
  const Lap& lap = series_.laps().at(row);
  switch (column) {
    case number:
      return std::to_string(lap.number);
    case lapTime:
      return timeText(lap.lapTime);
    case split:
      return timeText(lap.split);
    case reading:
      return readingText(lap.shownMinutes, lap.shownSeconds);
    default:
      return std::string(markOf(series_, row));
  }
}

std::optional<tk::Colour> FrmLaps::rowColour(std::size_t row) const {
  // An empty optional never equals a row, so fewer than two laps, or laps all of one time, colour
  // no row; the two marks are on different rows since their times differ.
  if (series_.fastest() == row) return fastestColour;
  if (series_.slowest() == row) return slowestColour;
  return std::nullopt;
}

void FrmLaps::copyLaps() {
  if (series_.empty()) {
    announce("No laps to copy");
    return;
  }
  // Without a clipboard the command does nothing and says nothing.
  if (!platform().clipboard) return;
  platform().clipboard->setText(clipboardText(series_));
  announce("Copied " + lapsCount(series_.laps().size()));
}

void FrmLaps::exportLaps() {
  if (series_.empty()) {
    announce("No laps to export");
    return;
  }
  if (!platform().saveDialog) return;
  const std::optional<std::string> path =
      platform().saveDialog->chooseSaveFile({"Export Laps", "laps.csv", "CSV files", "csv"});
  // An empty result is the dialog cancelled: no message.
  if (!path) return;
  // The laps as they are once the dialog closes: the watch may have run on meanwhile.
  const store::FileResult result = writeWholeFile(files_, *path, csvText(series_), "the laps");
  if (!result) {
    platform().messages.show(result.message());
    return;
  }
  // Only the name after the last slash or backslash is announced: "C:\x\laps.csv" gives
  // "laps.csv".
  const std::size_t slash = path->find_last_of("/\\");
  announce("Exported " + lapsCount(series_.laps().size()) + " to " +
           (slash == std::string::npos ? *path : path->substr(slash + 1)));
}

}  // namespace laps
