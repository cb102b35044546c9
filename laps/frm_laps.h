#pragma once
// The Laps window: every lap of the series in a table (number, own time, split, the reading
// shown, and the fastest and slowest marked in words and colour), kept up to date as laps are
// taken, with Copy (plain text on the clipboard) and Export... (a CSV file). Modeless, like About.

#include <cstddef>
#include <optional>

#include "laps/lap_series.h"
#include "store/file_layer.h"
#include "toolkit/toolkit.h"

namespace laps {

class FrmLaps : public tk::Form {
 public:
  FrmLaps(tk::Platform& platform, const LapSeries& series,
          store::FileLayer& files = store::systemFileLayer());

  // The design is a table, one control a row, and is kept aligned by hand.
  // clang-format off
  tk::Table lstLaps{*this, "lstLaps", {{"Lap", 600}, {"Lap time", 1290}, {"Split", 1290},
                                       {"Reading", 1050}, {"Mark", 1050}},
                                                                  { 120,  120, 6600, 4200}, 0};
  //                            name          caption           left   top  width height tab
  tk::CommandButton cmdCopy  {*this, "cmdCopy",   "&Copy",      { 120, 4440, 1335,  375}, 1};
  tk::CommandButton cmdExport{*this, "cmdExport", "&Export...", {1575, 4440, 1335,  375}, 2};
  tk::CommandButton cmdClose {*this, "cmdClose",  "Close",      {5385, 4440, 1335,  375}, 3};

  tk::Menu mnuLaps  {*this, "mnuLaps", "&Laps"};
  tk::Menu mnuCopy  {mnuLaps, "mnuCopy",   "&Copy",      "Ctrl+C"};
  tk::Menu mnuExport{mnuLaps, "mnuExport", "&Export...", "Ctrl+E"};
  tk::Menu mnuClose {mnuLaps, "mnuClose",  "C&lose"};
  // clang-format on

  // A lap was taken, or the series cleared: the table follows.
  void lapsChanged();
  void copyLaps();
  void exportLaps();

 private:
  std::string cellText(std::size_t row, std::size_t column) const;
  std::optional<tk::Colour> rowColour(std::size_t row) const;
  void redrawMoved(std::optional<std::size_t> from, std::optional<std::size_t> to,
                   std::size_t shownRows);

  const LapSeries& series_;
  store::FileLayer& files_;
  std::optional<std::size_t> shownFastest_;
  std::optional<std::size_t> shownSlowest_;
};

}  // namespace laps
