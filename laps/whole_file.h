#pragma once
// Writes a file whole or not at all, as the save file is written: the new content goes to a
// temporary file in the same folder, is flushed to the disk and then renamed over the name, so
// that a crash at any moment leaves the old file or the new one, never part of one. A file of
// another user's, anything that is not a plain file, and a link another user owns are left
// untouched; the user's own link is followed. A failure removes the temporary file and says, in
// a message naming the file, why.

#include <string>
#include <string_view>

#include "store/file_layer.h"
#include "store/save_file.h"

namespace laps {

// `what` names the content in the message: `Could not export the laps to "/x/laps.csv":
// Permission denied.`
store::FileResult writeWholeFile(store::FileLayer& files, const std::string& path,
                                 std::string_view content, std::string_view what);

}  // namespace laps
