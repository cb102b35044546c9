/*
 * Writes content to a path whole or not at all. findTarget resolves the chosen path's folder and
 * follows the user's own links one at a time through the file layer, refusing files, links or
 * non-files it must not replace; replaceWhole then writes to a fresh temporary name beside the
 * target, flushes and closes it, and renames it over the target. writeWholeFile runs the two in
 * that order and turns any error code into a message naming the path the user gave.
 */
#include "laps/whole_file.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace laps {

namespace {

using store::ErrorCode;
using store::FileLayer;

// A chain of the user's own links longer than this is a loop.
constexpr int maxLinksFollowed = 16;
// Only a taken name (EEXIST) leads to another try with a new random number.
constexpr int temporaryNameTries = 10;
// A new file asks for read and write for everyone, as the creation mask allows; a replaced file
// keeps only its own read and write bits, so 0755 becomes 0644.
constexpr unsigned readWriteBits = 0666;
// The reason when the name is another user's file, which an export never replaces.
constexpr ErrorCode othersFile = -10;

// Paths pass between here and the file layer as UTF-8 text.
std::string u8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path fromU8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The folder with its links resolved: the user chose it in the save dialog, and the file layer
// follows no link on the way.
std::string resolvedFolderOf(const std::string& path) {
  std::error_code ignored;
  // Only the folder is made canonical; the last name is kept, so a link there is seen by
  // linkStatus instead of followed silently.
  const std::filesystem::path whole = std::filesystem::absolute(fromU8(path), ignored);
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(whole.parent_path(), ignored);
  return u8(folder / whole.filename());
}

struct Target {
  std::string path;  // the file the content replaces, links followed
  std::optional<store::FileStatus> existing;
};

// Follows the user's own links from `path` to the file they name; refuses anything an export
// must not replace.
ErrorCode findTarget(FileLayer& files, std::string path, Target& target) {
  // Each pass resolves the current name's folder; a missing name becomes a new file to create, a
  // plain file of the user's or root's is the target, and a link is followed.
  for (int followed = 0;; ++followed) {
    path = resolvedFolderOf(path);
    store::FileStatus status;
    const ErrorCode error = files.linkStatus(path, status);
    if (error == ENOENT) {
      target = {path, std::nullopt};
      return 0;
    }
    if (error) return error;
    if (!status.isLink) {
      if (status.isDirectory) return EISDIR;
      if (!status.isRegularFile) return store::notARegularFile;
      if (status.owner == store::Owner::other) return othersFile;
      target = {path, status};
      return 0;
    }
    if (status.owner == store::Owner::other) return store::foreignLink;
    // Counting from 0, up to 16 links are followed; the 17th gives ELOOP.
    if (followed == maxLinksFollowed) return ELOOP;
    std::string pointsTo;
    if (const ErrorCode linkError = files.readLink(path, pointsTo)) return linkError;
    const std::filesystem::path next = fromU8(pointsTo);
    path = next.is_absolute() ? pointsTo : u8(fromU8(path).parent_path() / next);
  }
}

ErrorCode writeFully(FileLayer& files, FileLayer::Handle file, std::string_view content) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  std::span<const std::uint8_t> left(bytes, content.size());
  while (!left.empty()) {
    std::size_t written = 0;
    if (const ErrorCode error = files.write(file, left, written)) return error;
    // A write that takes nothing and reports no error would loop for ever; it counts as EIO.
    if (written == 0) return EIO;
    left = left.subspan(written);
  }
  return 0;
}

ErrorCode createTemporary(FileLayer& files, const std::string& target, unsigned permissions,
                          std::string& name, FileLayer::Handle& handle) {
  ErrorCode error = EEXIST;
  for (int attempt = 0; attempt < temporaryNameTries && error == EEXIST; ++attempt) {
    // The name sits in the target's folder, so the rename stays inside one folder.
    name = target + "." + std::to_string(files.processId()) + "-" +
           std::to_string(files.unguessableNumber()) + ".tmp";
    error = files.createNew(name, permissions, handle);
  }
  return error;
}

ErrorCode replaceWhole(FileLayer& files, const Target& target, std::string_view content) {
  const unsigned permissions =
      target.existing ? target.existing->permissions & readWriteBits : readWriteBits;
  std::string temporary;
  FileLayer::Handle handle = 0;
  if (const ErrorCode error = createTemporary(files, target.path, permissions, temporary, handle)) {
    return error;
  }
  // Written, flushed, then closed before the rename, so the target's name never leads to data not
  // yet on disk; the first failure wins, a close failure included.
  ErrorCode error = writeFully(files, handle, content);
  if (!error) error = files.sync(handle);
  const ErrorCode closeError = files.close(handle);
  if (!error) error = closeError;
  if (!error) error = files.rename(temporary, target.path);
  if (error) {
    // On any failure the temporary name is removed and the target is left as it was.
    files.remove(temporary);
    return error;
  }
  files.syncFolder(u8(fromU8(target.path).parent_path()));  // the rename survives a power cut
  return 0;
}

std::string reasonText(FileLayer& files, ErrorCode reason) {
  // Maps this program's own negative codes to words; every other code gets the file layer's text.
  switch (reason) {
    case othersFile:
      return "The file belongs to another user";
    case store::foreignLink:
      return "The name is a link that belongs to another user";
    case store::notARegularFile:
      return "The name is taken by something that is not a file";
    default:
      return files.reasonText(reason);
  }
}

}  // namespace

store::FileResult writeWholeFile(FileLayer& files, const std::string& path,
                                 std::string_view content, std::string_view what) {
  Target target;
  ErrorCode error = findTarget(files, path, target);
  if (!error) error = replaceWhole(files, target, content);
  if (!error) return store::FileResult::success();
  return store::FileResult::failure(error, "Could not export " + std::string(what) + " to \"" +
                                               path + "\": " + reasonText(files, error) + ".");
}

}  // namespace laps
