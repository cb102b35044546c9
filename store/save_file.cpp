#include "store/save_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "store/record_codec.h"

namespace store {
namespace {

// Links are followed at most this many times, like the operating system's own limit.
constexpr int maxLinkHops = 40;
constexpr std::size_t copyChunk = 64 * 1024;
// Only these bits carry over to a new file: never setuid, setgid, sticky or execute.
constexpr unsigned readWriteBits = 0666;
// A temporary file is open to its owner alone until it has the old file's group.
constexpr unsigned ownerBits = 0600;
// Random temporary names clash only with names planted on purpose; a few tries are plenty.
constexpr int temporaryNameTries = 10;
// How often a save starts over when someone else makes or removes a file of its name meanwhile.
constexpr int saveTries = 10;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A path in quotes, set apart from the message around it: a name holding a right-to-left
// override (U+202E) or another bidirectional control would otherwise reorder the rest of the
// message. U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE.
std::string pathInQuotes(const std::string& path) { return inQuotes("\u2068" + path + "\u2069"); }

std::string reasonText(FileLayer& files, ErrorCode reason) {
  if (reason == notARegularFile) return "It is not a regular file";
  if (reason == foreignLink) return "It is not followed";
  if (reason == foreignHardLink) return "It is not written";
  if (reason == fileInUse) return "Another program has it open; close it there and try again";
  if (reason == EFBIG) {
    return files.reasonText(reason) + " (longer than the size limit set for this program)";
  }
  if (reason == EAGAIN || reason == EWOULDBLOCK) {
    return "Another program holds it (a lease) and has not let go of it; try again";
  }
  if (reason == lockedElsewhere) {
    return "Another copy of the stopwatch, or another program, keeps it locked; nothing was "
           "written, try again";
  }
  return files.reasonText(reason);
}

// A failure and, where the user needs it to see which thing refused, that thing.
struct Problem {
  Problem(ErrorCode reason = 0, std::string where = {}) : reason(reason), where(std::move(where)) {}
  explicit operator bool() const { return reason != 0; }

  ErrorCode reason;
  std::string where;
  // Someone made, removed or linked the file's name (or a folder on its way) since it was looked
  // at: the save looks again.
  bool nameChanged = false;
};

Problem nameChanged(ErrorCode reason) {
  Problem problem(reason, "another program made or removed a file of that name during the save");
  problem.nameChanged = true;
  return problem;
}

FileResult failure(FileLayer& files, const char* what, const Problem& problem) {
  std::string message = std::string(what) + " " + inQuotes(saveFileName) + ": ";
  if (!problem.where.empty()) message += problem.where + ": ";
  return FileResult::failure(problem.reason, message + reasonText(files, problem.reason) + ".");
}

constexpr const char* readFailed = "Could not read the save file";
constexpr const char* createFailed = "Could not create the save file";
constexpr const char* saveFailed = "Could not save the slots to";

// The system said no (rights, a read-only disk), rather than something going wrong.
bool isRefusal(ErrorCode error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// Paths in messages are UTF-8 text. A path made from a plain string would read it in the
// system's code page on Windows, where "Zürich" would come back as "ZÃ¼rich".
std::filesystem::path pathOfText(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string textOfPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The folder as the user knows it: a whole path, not ".", also when it has been removed.
std::string folderForMessage(FileLayer& files, const std::string& path) {
  std::filesystem::path folder = pathOfText(folderOf(path));
  if (folder.is_relative()) folder = pathOfText(files.currentFolder()) / folder;
  folder = folder.lexically_normal();
  if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) {
    folder = folder.parent_path();  // "/tmp/x/" -> "/tmp/x"
  }
  return textOfPath(folder);
}

// A new file could not be made in the folder of `path`: where the folder refused or is gone,
// the folder is named, as where it went. Any other failure (a disk error, too many open files,
// a file another program holds open) is not the folder's doing, and is named as it is.
Problem folderRefused(FileLayer& files, ErrorCode error, const std::string& path) {
  const std::string folder = pathInQuotes(folderForMessage(files, path));
  if (error == ENOENT) return {error, "the folder " + folder + " is gone"};
  if (isRefusal(error) || error == EEXIST) {
    return {error, "no new file may be made in the folder " + folder};
  }
  return {error};
}

Problem fileRefused(ErrorCode error) {
  if (!isRefusal(error)) return {error};
  return {error, "the file itself may not be written"};
}

ErrorCode checkIsRegularFile(const FileStatus& status) {
  if (status.isDirectory) return EISDIR;
  return status.isRegularFile ? 0 : notARegularFile;
}

// Closes the file when it goes out of scope, unless closed (and checked) before.
class OpenFile {
 public:
  OpenFile(FileLayer& files, FileLayer::Handle handle) : files_(files), handle_(handle) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (open_) files_.close(handle_);  // an earlier error is already being reported
  }

  FileLayer::Handle handle() const { return handle_; }
  ErrorCode close() {
    if (!open_) return 0;
    open_ = false;
    return files_.close(handle_);
  }

 private:
  FileLayer& files_;
  FileLayer::Handle handle_;
  bool open_ = true;
};

// Reads from `offset` until `buffer` is full or the file ends; `got` says how much was read.
ErrorCode readFully(FileLayer& files, FileLayer::Handle file, std::uint64_t offset,
                    std::span<std::uint8_t> buffer, std::size_t& got) {
  got = 0;
  while (got < buffer.size()) {
    std::size_t count = 0;
    if (ErrorCode error = files.readAt(file, offset + got, buffer.subspan(got), count)) {
      return error;
    }
    if (count == 0) break;
    got += count;
  }
  return 0;
}

ErrorCode writeFully(FileLayer& files, FileLayer::Handle file,
                     std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    if (ErrorCode error = files.write(file, bytes, written)) return error;
    if (written == 0) return EIO;  // no progress and no reason: do not spin
    bytes = bytes.subspan(written);
  }
  return 0;
}

// Copies what the old file holds beyond the slots' image, up to `end` (its size when it was
// opened), to the end of the new one: a file that someone keeps writing cannot keep it busy.
// `cutShort` says when the file ended before `end`.
ErrorCode copyTail(FileLayer& files, FileLayer::Handle from, FileLayer::Handle to,
                   std::uint64_t end, bool& cutShort) {
  cutShort = false;
  std::vector<std::uint8_t> chunk(copyChunk);
  for (std::uint64_t offset = imageSize; offset < end;) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(copyChunk, end - offset));
    std::size_t got = 0;
    if (ErrorCode error = readFully(files, from, offset, std::span(chunk).first(wanted), got)) {
      return error;
    }
    if (got == 0) {
      cutShort = true;
      return 0;
    }
    if (ErrorCode error = writeFully(files, to, std::span(chunk).first(got))) return error;
    offset += got;
  }
  return 0;
}

// The file the save file's name finally leads to, and what is there now, if anything.
struct Target {
  std::string path = saveFileName;
  bool exists = false;
  FileStatus status;
};

// The folder above `folder`, which holds no links: "" is the current folder.
std::filesystem::path parentOf(const std::filesystem::path& folder) {
  if (folder.empty() || folder.filename() == "..") return folder / "..";
  if (folder == folder.root_path()) return folder;  // "/.." is "/"
  return folder.parent_path();
}

// Follows symbolic links from the save file's name, one part of the path at a time, so that a
// folder on the way that is a link passes the same check as the file's own name. Only a link
// that the user (or root) owns is followed: in a folder shared with others, a link of someone
// else's could send our write to any file the user may change. The path found holds no link at
// all, and the file layer refuses one put on the way later.
Problem findTarget(FileLayer& files, Target& target) {
  std::filesystem::path folder;                  // walked so far, without links; "": here
  std::vector<std::string> parts{saveFileName};  // still to walk, the next one last
  int hops = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.back());
    parts.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      folder = parentOf(folder);
      continue;
    }
    const std::string path = (folder / part).string();
    FileStatus status;
    const ErrorCode error = files.linkStatus(path, status);
    if (error == ENOENT && parts.empty()) {
      target.path = path;  // nothing there yet
      return {};
    }
    if (error) return {error};
    if (status.isLink) {
      if (status.owner == Owner::other) {
        return {foreignLink,
                "the symbolic link " + pathInQuotes(path) + " belongs to another user"};
      }
      if (++hops > maxLinkHops) return {ELOOP};
      std::string pointee;
      if (ErrorCode readError = files.readLink(path, pointee)) return {readError};
      const std::filesystem::path next(pointee);
      if (next.has_root_path()) folder = next.root_path();
      const std::filesystem::path relative = next.relative_path();
      const std::vector<std::filesystem::path> nextParts(relative.begin(), relative.end());
      for (auto it = nextParts.rbegin(); it != nextParts.rend(); ++it)
        parts.push_back(it->string());
      continue;
    }
    if (parts.empty()) {
      target = {path, true, status};
      return {};
    }
    if (!status.isDirectory) return {ENOTDIR};
    folder = path;
  }
  // The name led to a folder ("." or ".."): that is what is there.
  target.path = folder.empty() ? "." : folder.string();
  target.exists = true;
  return {files.linkStatus(target.path, target.status)};
}

// Temporary files are named "<file>.<process id>-<random number>-<attempt>.tmp", beside the file.
// Another user cannot guess the name, and so cannot plant something there before the save makes
// it; the process id tells a crash's leftover from a running save's file.
std::string temporaryNameFor(FileLayer& files, const std::string& target, int attempt) {
  return target + "." + std::to_string(files.processId()) + "-" +
         std::to_string(files.unguessableNumber()) + "-" + std::to_string(attempt) + ".tmp";
}

// The process id in `name` when it is one of our temporary names for the file `base`.
std::optional<long> temporaryNameProcess(std::string_view name, std::string_view base) {
  const std::string_view suffix = ".tmp";
  if (name.size() <= base.size() + 1 + suffix.size() || !name.starts_with(base) ||
      name[base.size()] != '.' || !name.ends_with(suffix)) {
    return std::nullopt;
  }
  const std::string_view middle =
      name.substr(base.size() + 1, name.size() - base.size() - 1 - suffix.size());
  int numbers = 0;
  bool inNumber = false;
  for (char c : middle) {
    if (c >= '0' && c <= '9') {
      numbers += inNumber ? 0 : 1;
      inNumber = true;
    } else if (c == '-' && inNumber) {
      inNumber = false;
    } else {
      return std::nullopt;
    }
  }
  if (numbers != 3 || !inNumber) return std::nullopt;
  long id = 0;
  const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), id);
  (void)end;
  return error == std::errc() ? id : 0;  // too large for a process id: no process has it
}

// Removes our temporary files beside `target` that a crashed save left: regular files of the
// user's, named after a process that no longer runs here, and not marked as being written (a
// copy in another PID namespace or on another machine may be writing one). Called only under
// the copies' lock, which every save that makes a temporary file beside an existing file holds.
// Best effort: what cannot be removed stays, and costs nothing but room.
void removeLeftTemporaries(FileLayer& files, const std::string& target) {
  const std::filesystem::path targetPath(target);
  const std::string base = targetPath.filename().string();
  std::vector<std::string> names;
  if (files.listFolder(folderOf(target), names)) return;
  for (const std::string& name : names) {
    const std::optional<long> process = temporaryNameProcess(name, base);
    if (!process) continue;
    if (*process != files.processId() && files.processIsRunning(*process)) continue;
    const std::string path = (targetPath.parent_path() / name).string();
    FileStatus status;
    if (files.linkStatus(path, status) || !status.isRegularFile || status.owner != Owner::self ||
        files.isBeingWritten(path)) {
      continue;
    }
    files.remove(path);
  }
}

ErrorCode createTemporary(FileLayer& files, const std::string& target, unsigned permissions,
                          std::string& name, FileLayer::Handle& handle) {
  ErrorCode error = EEXIST;
  for (int attempt = 0; attempt < temporaryNameTries && error == EEXIST; ++attempt) {
    name = temporaryNameFor(files, target, attempt);
    error = files.createNew(name, permissions, handle);
  }
  // Where the file system keeps no such mark (a network folder without locks), the file goes
  // unmarked: a copy's clean-up that removed it would only make this save look again.
  if (!error) files.markBeingWritten(handle);
  return error;
}

// Why a new file, though made without fault, may not take the old one's place.
enum class Unfit {
  no,
  groupNotKept,   // the user may not give it the old file's group (not a member of it)
  oldChanged,     // the old file's size changed while its tail was copied: someone writes it
  accessNotKept,  // it could not take the old file's ACL or extended attributes
};

// Gives the new file who may use the old one: its group, permission bits (the creation mask may
// have taken some away), ACL and extended attributes. The ACL comes last: where there is one,
// the group's permission bits stand for its mask, and setting the ACL sets them too.
ErrorCode keepAccess(FileLayer& files, FileLayer::Handle temporary, OpenFile& old,
                     const FileStatus& oldStatus, Unfit& unfit) {
  // A team's file keeps its group, or the team could no longer read it.
  if (files.setGroup(temporary, oldStatus.group)) {
    unfit = Unfit::groupNotKept;
    return 0;
  }
  if (ErrorCode error = files.setPermissions(temporary, oldStatus.permissions & readWriteBits)) {
    return error;
  }
  if (files.copyAccess(old.handle(), temporary)) unfit = Unfit::accessNotKept;
  return 0;
}

// Fills the new file: the slots' image, the old file's tail and who may use it, all flushed to
// the disk and closed.
ErrorCode fillTemporary(FileLayer& files, OpenFile& temporary, const SlotsImage& image,
                        OpenFile* old, const FileStatus& oldStatus, Unfit& unfit) {
  ErrorCode error = writeFully(files, temporary.handle(), image);
  if (!error && old) {
    bool cutShort = false;
    error = copyTail(files, old->handle(), temporary.handle(), oldStatus.size, cutShort);
    FileStatus now;
    if (!error) error = files.statusOf(old->handle(), now);
    if (!error && now.size != oldStatus.size) unfit = Unfit::oldChanged;
    // Fewer bytes than its unchanged size: the file system failed to give the rest.
    if (!error && unfit == Unfit::no && cutShort) error = EIO;
    if (!error && unfit == Unfit::no) {
      error = keepAccess(files, temporary.handle(), *old, oldStatus, unfit);
    }
  }
  if (!error && unfit == Unfit::no) error = files.sync(temporary.handle());
  const ErrorCode closeError = temporary.close();
  return error ? error : closeError;
}

// Writes the image over the first bytes of the open file itself, flushed and closed. The file
// keeps its owner, mode, ACL and tail. What the write needs (room on the disk, a file size this
// process may write) is made sure of first, so that a full disk or a size limit leaves the old
// record whole; only a crash or a disk error in the middle could leave it half written.
ErrorCode writeInPlace(FileLayer& files, OpenFile& file, const SlotsImage& image) {
  // The file was opened at position 0 and only read at offsets since: the image lands at 0.
  ErrorCode error = files.reserve(file.handle(), image.size());
  if (!error) error = writeFully(files, file.handle(), image);
  if (!error) error = files.sync(file.handle());
  const ErrorCode closeError = file.close();
  return error ? error : closeError;
}

// Whether the file may be written in place: the user's own file always; another user's not when
// it has other names (hard links), which could make it any file of anyone's, brought into this
// folder by someone else.
bool mayWriteInPlace(const FileStatus& status) {
  return status.owner == Owner::self || status.linkCount <= 1;
}

Problem foreignHardLinkProblem() {
  return {foreignHardLink, "the file belongs to another user and has other names (hard links)"};
}

// Opens the existing file at `path` for writing; `opened` says what was opened, which need not be
// what was looked at a moment before. Opening it for writing, though it may only be read, keeps
// a file that the user may not change from being replaced behind their back.
Problem openToWrite(FileLayer& files, const std::string& path, std::optional<OpenFile>& file,
                    FileStatus& opened) {
  FileLayer::Handle handle = 0;
  if (ErrorCode error = files.openExisting(path, true, handle)) {
    // Removed, or made a link, since it was looked at.
    if (error == ENOENT || error == ELOOP) return nameChanged(error);
    return fileRefused(error);
  }
  file.emplace(files, handle);
  ErrorCode error = files.statusOf(handle, opened);
  if (!error) error = checkIsRegularFile(opened);
  return {error};
}

// The rename over the file failed for a reason of the file system's, which the in-place write
// gets around: a file mounted over the name (EBUSY), or a file system that cannot rename or
// replace files (EXDEV, EPERM, ENOTSUP, EINVAL, ENOSYS).
bool renameNotPossibleThere(ErrorCode error) {
  switch (error) {
    case EBUSY:
    case EXDEV:
    case EPERM:
    case EINVAL:
    case ENOSYS:
#ifdef ENOTSUP
    case ENOTSUP:
#endif
      return true;
    default:
#ifdef EOPNOTSUPP
      return error == EOPNOTSUPP;
#else
      return false;
#endif
  }
}

// Writes the file at `path` in place once the rename over it failed: it was closed for the
// rename, and is opened again under the same rules as before.
Problem writeInPlaceAgain(FileLayer& files, const std::string& path, const SlotsImage& image) {
  std::optional<OpenFile> file;
  FileStatus opened;
  if (Problem problem = openToWrite(files, path, file, opened)) return problem;
  if (!mayWriteInPlace(opened)) return foreignHardLinkProblem();
  return {writeInPlace(files, *file, image)};
}

// Where no name may be removed from the folder (append-only), a temporary file could never go
// again: the file is written in place, or, where there is none, made under its own name. Such a
// new file, cut short by a crash, holds the first records whole, and the rest read as unsaved.
Problem writeWithoutTemporary(FileLayer& files, const std::string& path, OpenFile* old,
                              const SlotsImage& image) {
  if (old) return {writeInPlace(files, *old, image)};
  FileLayer::Handle handle = 0;
  if (ErrorCode error = files.createNew(path, 0666, handle)) {
    if (error == EEXIST || error == ELOOP) return nameChanged(error);
    return folderRefused(files, error, path);
  }
  OpenFile file(files, handle);
  return {writeInPlace(files, file, image)};
}

// The rename of the new file over the old one failed. ENOENT: the folder is gone, or someone
// removed the new file; then the save looks again.
Problem renameFailed(FileLayer& files, ErrorCode error, const std::string& path) {
  FileStatus folder;
  if (error == ENOENT && !files.linkStatus(folderOf(path), folder)) return nameChanged(error);
  if (error == fileInUse) return {error};  // the old file's doing: named as it is
  Problem problem = folderRefused(files, error, path);
  if (problem.where.empty()) problem.where = "the new file could not take the old one's place";
  return problem;
}

Problem unfitProblem(Unfit unfit) {
  if (unfit == Unfit::groupNotKept) return {EPERM, "the new file could not keep the file's group"};
  if (unfit == Unfit::accessNotKept) {
    return {EPERM, "the new file could not keep the file's access control list or attributes"};
  }
  return {EBUSY, "another program changed the file during the save"};
}

// Writes the new content to a temporary file beside the target and renames it over the target;
// on failure the temporary file is removed and the target is as it was. Where the folder takes
// no new file, every temporary name is taken, or the new file cannot stand in for the old one
// (see Unfit), the old one is written in place instead if it may be.
Problem replaceFile(FileLayer& files, const Target& target, OpenFile* old,
                    const SlotsImage& image) {
  auto inPlaceOr = [&](const Problem& problem) {
    return old && mayWriteInPlace(target.status) ? Problem(writeInPlace(files, *old, image))
                                                 : problem;
  };
  if (files.folderKeepsNames(folderOf(target.path))) {
    return writeWithoutTemporary(files, target.path, old, image);
  }
  const unsigned permissions = old ? target.status.permissions & ownerBits : 0666;
  std::string temporaryName;
  FileLayer::Handle handle = 0;
  if (ErrorCode error = createTemporary(files, target.path, permissions, temporaryName, handle)) {
    if (error == ELOOP) return nameChanged(error);  // a folder on the way became a link
    if (isRefusal(error) || error == EEXIST)
      return inPlaceOr(folderRefused(files, error, target.path));
    return folderRefused(files, error, target.path);
  }
  OpenFile temporary(files, handle);
  Unfit unfit = Unfit::no;
  ErrorCode error = fillTemporary(files, temporary, image, old, target.status, unfit);
  if (error || unfit != Unfit::no) files.remove(temporaryName);
  if (error) return {error};
  if (unfit != Unfit::no) return inPlaceOr(unfitProblem(unfit));
  // The old file was only read: nothing to lose; and some systems refuse to replace open files.
  if (old) old->close();
  // Where there was no file, the new one takes the name only while it is free: a file that
  // someone made there meanwhile is not replaced, and the save looks again.
  error = old ? files.rename(temporaryName, target.path)
              : files.renameToFreeName(temporaryName, target.path);
  if (error) {
    files.remove(temporaryName);
    if (error == ELOOP || (!old && error == EEXIST)) return nameChanged(error);
    if (old && renameNotPossibleThere(error)) return writeInPlaceAgain(files, target.path, image);
    return renameFailed(files, error, target.path);
  }
  // The new file is in place; without this its name could still be lost in a power cut. A folder
  // that cannot be flushed (EINVAL), or may be written but not read (mode 0311), leaves the save
  // done all the same: it is only not forced to the disk at once.
  error = files.syncFolder(folderOf(target.path));
  return {error == EINVAL || isRefusal(error) ? 0 : error};
}

// Reads the slots from the existing file at `path`; on failure `slots` is untouched. Fewer bytes
// than the file's size promises (a file system that failed to give the rest) is a failure too.
Problem readSlots(FileLayer& files, const std::string& path, settings::Slots& slots) {
  FileLayer::Handle handle = 0;
  if (ErrorCode error = files.openExisting(path, false, handle)) {
    if (error == ENOENT || error == ELOOP) return nameChanged(error);
    return {error};
  }
  OpenFile file(files, handle);
  FileStatus opened;
  ErrorCode error = files.statusOf(handle, opened);
  if (!error) error = checkIsRegularFile(opened);
  SlotsImage bytes{};
  std::size_t got = 0;
  if (!error) error = readFully(files, handle, 0, bytes, got);
  if (!error && got < std::min<std::uint64_t>(opened.size, imageSize)) error = EIO;
  if (error) return {error};
  file.close();  // nothing was written: a failing close loses nothing
  decodeSlots(std::span(bytes).first(got), slots);
  return {};
}

// Why the copies' lock could not be taken on an existing file.
Problem lockProblem(ErrorCode error) {
  if (error == lockedElsewhere) return {error};
  if (isRefusal(error)) return fileRefused(error);
  return {error, "it could not be locked against other copies, so nothing was written"};
}

}  // namespace

FileResult SaveFile::load(settings::Slots& slots) {
  Target target;
  if (Problem problem = findTarget(files_, target)) return failure(files_, readFailed, problem);
  if (!target.exists) {
    const ErrorCode error = files_.createIfMissing(target.path);
    return error ? failure(files_, createFailed, folderRefused(files_, error, target.path))
                 : FileResult::success();
  }
  if (ErrorCode error = checkIsRegularFile(target.status)) {
    return failure(files_, readFailed, error);
  }
  Problem problem = readSlots(files_, target.path, slots);
  problem.where.clear();  // the name changed under it: the reason alone says enough
  return problem ? failure(files_, readFailed, problem) : FileResult::success();
}

namespace {

Problem saveOnce(FileLayer& files, const SlotsImage& image) {
  Target target;
  if (Problem problem = findTarget(files, target)) return problem;
  if (!target.exists) return replaceFile(files, target, nullptr, image);
  if (ErrorCode error = checkIsRegularFile(target.status)) return {error};

  std::optional<OpenFile> old;
  FileStatus opened;
  if (Problem problem = openToWrite(files, target.path, old, opened)) return problem;
  target.status = opened;

  // A new file would be the user's, with bits and bytes of another user's choosing (even
  // setuid ones, when the user is root): another user's file is written in place instead,
  // unless it has other names, when it could be a third user's private file.
  if (opened.owner != Owner::self) {
    if (!mayWriteInPlace(opened)) return foreignHardLinkProblem();
    return {writeInPlace(files, *old, image)};
  }
  // The user's own file, whatever number of names it has.
  if (opened.size > imageSize + maxCopiedTail) return {writeInPlace(files, *old, image)};
  return replaceFile(files, target, &*old, image);
}

}  // namespace

FileResult SaveFile::save(const settings::Slots& slots) {
  const SlotsImage image = encodeSlots(slots);
  Problem problem;
  for (int attempt = 0; attempt < saveTries; ++attempt) {
    problem = saveOnce(files_, image);
    if (!problem.nameChanged) break;
  }
  return problem ? failure(files_, saveFailed, problem) : FileResult::success();
}

namespace {

// A lock held until the end of the scope.
class HeldLock {
 public:
  explicit HeldLock(FileLayer& files) : files_(files) {}
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() {
    if (held_) files_.unlock(handle_);
  }

  // Tries again and again until `wait` has passed: the copy that holds the lock is normally done
  // within milliseconds.
  ErrorCode take(const std::string& path, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const ErrorCode error = files_.tryLock(path, handle_);
      held_ = error == 0;
      if (error != lockedElsewhere || std::chrono::steady_clock::now() >= deadline) return error;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  FileLayer& files_;
  FileLayer::Handle handle_ = 0;
  bool held_ = false;
};

}  // namespace

void SlotsChange::applyTo(settings::Slots& slots) const {
  if (slot_ == 0) {
    for (settings::ClockSettings& slot : slots) slot.saved = settings::flagFalse;
  } else {
    slots.at(static_cast<std::size_t>(slot_ - 1)) = record_;
  }
}

FileResult SaveFile::update(settings::Slots& slots, const SlotsChange& change) {
  Problem problem;
  for (int attempt = 0; attempt < saveTries; ++attempt) {
    Target target;
    if ((problem = findTarget(files_, target))) break;
    // No file yet: nothing to read or lock, and the new one takes the name only while it is
    // free. Something that is not a file save() refuses, saying what it is.
    if (!target.exists || !target.status.isRegularFile) {
      change.applyTo(slots);
      return save(slots);
    }
    HeldLock lock(files_);
    if (const ErrorCode error = lock.take(target.path, lockWait_)) {
      problem = error == ENOENT || error == ELOOP ? nameChanged(error) : lockProblem(error);
      if (problem.nameChanged) continue;
      break;
    }
    removeLeftTemporaries(files_, target.path);
    // An existing file that cannot be read is never written: the slots in memory do not stand
    // for it (after a failed read at start-up they are empty), and writing them would lose the
    // records it holds.
    settings::Slots inFile = slots;
    if ((problem = readSlots(files_, target.path, inFile))) {
      if (problem.nameChanged) continue;
      problem.where = "it could not be read, so nothing was written";
      break;
    }
    slots = inFile;
    change.applyTo(slots);
    return save(slots);  // still under the lock
  }
  change.applyTo(slots);
  return failure(files_, saveFailed, problem);
}

}  // namespace store
