// Save and Clear Saved as changes to the save file as it is now, so that two copies of the
// program in one folder keep each other's saves: what is merged from the file, the lock the
// copies share (waited for, but never for good), and two processes saving at once.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#endif

#include "store/record_codec.h"
#include "store_test_support.h"

namespace {

using namespace store_test;
using settings::ClockSettings;
using settings::Slots;
using store::SlotsChange;

Bytes imageOf(const Slots& slots) {
  const store::SlotsImage image = store::encodeSlots(slots);
  return Bytes(image.begin(), image.end());
}

Slots slotsInFile() {
  Slots slots{};
  store::decodeSlots(readBytes(store::saveFileName), slots);
  return slots;
}

// What another copy saved since this one read the file: all five saved, two of them with flags
// stored as values other than -1, which must come back exactly as stored.
Slots theirs() {
  Slots slots = savedSlots(30);
  slots[0].backwards = 1;
  slots[1].saved = static_cast<settings::Flag>(0x8000);
  slots[3].digitalOn = 0x0100;
  return slots;
}

// What this copy read at its start, long ago.
Slots stale() { return savedSlots(60); }

ClockSettings ourRecord() {
  ClockSettings record = settings::defaultSettings;
  record.alarmMinutes = 7;
  record.saved = settings::flagTrue;
  return record;
}

Slots with(Slots slots, int slot, const ClockSettings& record) {
  slots[static_cast<std::size_t>(slot - 1)] = record;
  return slots;
}

Slots unsaved(Slots slots) {
  for (ClockSettings& slot : slots) slot.saved = settings::flagFalse;
  return slots;
}

Bytes withTail(Bytes bytes, const Bytes& tail) {
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

using SaveFileUpdate = InFreshFolder;

TEST_F(SaveFileUpdate, OnlyTheChosenRecordOrTheSavedFlagsChangeInTheFileAsItIsNow) {
  const Bytes tail = patternBytes(40, 3);
  const Bytes whole = imageOf(theirs());
  const Bytes first40(whole.begin(), whole.begin() + 40);
  // A 40-byte file holds slot 1 whole and slot 2's first four fields; the rest it does not
  // hold, and the slots in memory stand for it.
  Slots shortFileSlots = stale();
  shortFileSlots[0] = theirs()[0];
  shortFileSlots[1].backwards = theirs()[1].backwards;
  shortFileSlots[1].alarmOn = theirs()[1].alarmOn;
  shortFileSlots[1].alarmMinutes = theirs()[1].alarmMinutes;
  shortFileSlots[1].alarmSeconds = theirs()[1].alarmSeconds;
  struct Case {
    const char* what;
    std::optional<Bytes> file;  // none: there is no file
    SlotsChange change;
    Slots expected;  // the file's slots afterwards, and the ones in memory
    Bytes expectedTail;
  };
  const Case cases[] = {
      {"save into slot 3: the other copy's slots stay as it stored them",
       imageOf(theirs()),
       SlotsChange::saveInto(3, ourRecord()),
       with(theirs(), 3, ourRecord()),
       {}},
      {"clear saved: only the flags of the records in the file",
       imageOf(theirs()),
       SlotsChange::clearSaved(),
       unsaved(theirs()),
       {}},
      {"the bytes after the slots stay", withTail(imageOf(theirs()), tail),
       SlotsChange::saveInto(5, ourRecord()), with(theirs(), 5, ourRecord()), tail},
      {"a short file: what it does not hold comes from memory",
       first40,
       SlotsChange::saveInto(3, ourRecord()),
       with(shortFileSlots, 3, ourRecord()),
       {}},
      {"the empty file of a first start",
       Bytes{},
       SlotsChange::saveInto(1, ourRecord()),
       with(stale(), 1, ourRecord()),
       {}},
      {"no file at all", std::nullopt, SlotsChange::clearSaved(), unsaved(stale()), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emptyFolder();
    if (c.file) writeBytes(store::saveFileName, *c.file);
    FaultyFileLayer files;
    Slots slots = stale();
    const store::FileResult result = store::SaveFile(files).update(slots, c.change);
    EXPECT_TRUE(result) << result.message();
    EXPECT_EQ(readBytes(store::saveFileName), withTail(imageOf(c.expected), c.expectedTail));
    EXPECT_EQ(slots, c.expected) << "the slots in memory follow the file";
    EXPECT_EQ(folderEntries(), std::set<std::string>{store::saveFileName});
  }
}

// After a failed read at start-up the slots in memory are empty: written over the file, they
// would wipe every record it holds. A file that exists is written only once read under the lock.
TEST_F(SaveFileUpdate, AFileThatCannotBeReadOrLockedIsNotWrittenAndALaterSaveKeepsItsRecords) {
  const Bytes old = withTail(imageOf(theirs()), patternBytes(40, 3));
  const std::string notRead = "it could not be read, so nothing was written: ";
  const std::string notLocked =
      "it could not be locked against other copies, so nothing was written";
  struct Case {
    const char* what;
    std::function<void(FaultyFileLayer&)> fault;
    store::ErrorCode reason;
    std::string where;
  };
  const Case cases[] = {
      {"a read that fails", [](FaultyFileLayer& f) { f.failAt(Step::readAt, EIO); }, EIO, notRead},
      {"a file held by another program's lease",
       [](FaultyFileLayer& f) { f.failAt(Step::openExisting, EAGAIN); }, EAGAIN, notRead},
      {"a read that ends before the file's size", [](FaultyFileLayer& f) { f.readsEndEarly(); },
       EIO, notRead},
      {"a lock that cannot be taken", [](FaultyFileLayer& f) { f.failAt(Step::tryLock, EAGAIN); },
       EAGAIN, notLocked},
      {"a lock that cannot be taken for a disk error",
       [](FaultyFileLayer& f) { f.failAt(Step::tryLock, EIO); }, EIO, notLocked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emptyFolder();
    writeBytes(store::saveFileName, old);
    FaultyFileLayer files;
    c.fault(files);
    Slots slots{};  // as a failed read at start-up left them
    const store::FileResult result =
        store::SaveFile(files).update(slots, SlotsChange::saveInto(1, ourRecord()));
    EXPECT_EQ(result.reason(), c.reason);
    EXPECT_EQ(result.message().rfind("Could not save the slots to \"fileClockSave.bin\": ", 0), 0u)
        << result.message();
    EXPECT_NE(result.message().find(c.where), std::string::npos) << result.message();
    EXPECT_EQ(readBytes(store::saveFileName), old);
    EXPECT_EQ(folderEntries(), std::set<std::string>{store::saveFileName});
    EXPECT_EQ(slots, with(Slots{}, 1, ourRecord())) << "the window keeps what the user did";

    // Once the file can be read again, Save changes slot 1 alone.
    ASSERT_TRUE(store::SaveFile().update(slots, SlotsChange::saveInto(1, ourRecord())));
    EXPECT_EQ(readBytes(store::saveFileName),
              withTail(imageOf(with(theirs(), 1, ourRecord())), patternBytes(40, 3)));
  }
}

TEST_F(SaveFileUpdate, ACopyHoldingTheLockIsWaitedForAndWhatItWroteIsKept) {
  writeBytes(store::saveFileName, imageOf(stale()));
  LockHolder other;
  ASSERT_TRUE(other.taken());

  // Once the update waits, the holder saves the slots as it knows them and lets go.
  std::atomic<bool> waiting{false};
  FaultyFileLayer files;
  files.lockTried = [&](store::ErrorCode error) {
    if (error == store::lockedElsewhere) waiting = true;
  };
  std::thread whenWaitedFor([&] {
    while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    other.release([] { EXPECT_TRUE(store::SaveFile().save(theirs())); });
  });
  store::SaveFile file(files);
  file.setLockWait(std::chrono::minutes(5));  // the wait ends with the holder, not before
  Slots slots = stale();
  const store::FileResult result = file.update(slots, SlotsChange::saveInto(4, ourRecord()));
  waiting = true;  // without a wait, let the holder go on anyway and see what is lost
  whenWaitedFor.join();

  EXPECT_TRUE(result) << result.message();
  EXPECT_EQ(slotsInFile(), with(theirs(), 4, ourRecord()));
  EXPECT_EQ(slots, slotsInFile());
}

TEST_F(SaveFileUpdate, ACopyStuckHoldingTheLockIsWaitedForOnlyAWhileAndNothingIsWritten) {
  const Bytes old = withTail(imageOf(theirs()), patternBytes(20));
  writeBytes(store::saveFileName, old);
  LockHolder stuck;
  ASSERT_TRUE(stuck.taken());

  store::SaveFile file;
  file.setLockWait(std::chrono::milliseconds(200));
  Slots slots = stale();
  const auto before = std::chrono::steady_clock::now();
  const store::FileResult result = file.update(slots, SlotsChange::saveInto(2, ourRecord()));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
  EXPECT_EQ(result.reason(), store::lockedElsewhere);
  EXPECT_EQ(result.message(),
            "Could not save the slots to \"fileClockSave.bin\": Another copy of the stopwatch, or "
            "another program, keeps it locked; nothing was written, try again.");
  EXPECT_EQ(readBytes(store::saveFileName), old);
  EXPECT_EQ(slots, with(stale(), 2, ourRecord())) << "the change stays in memory";

  stuck.release();
  EXPECT_TRUE(file.update(slots, SlotsChange::saveInto(2, ourRecord())));
  EXPECT_EQ(slotsInFile(), with(theirs(), 2, ourRecord()));
}

#ifndef _WIN32

TEST_F(SaveFileUpdate, AStuckProcessHoldsTheLockOnlyUntilItEnds) {
  writeBytes(store::saveFileName, imageOf(theirs()));
  ChildProcess stuck([](ChildProcess& parent) {
    store::FileLayer::Handle lock = 0;
    if (store::systemFileLayer().tryLock(store::saveFileName, lock)) return false;
    parent.send(true);
    ::raise(SIGSTOP);  // stuck for good, holding the lock
    return true;
  });
  ASSERT_TRUE(stuck.started());
  bool locked = false;
  ASSERT_TRUE(stuck.receive(locked));

  store::SaveFile file;
  file.setLockWait(std::chrono::milliseconds(300));
  Slots slots = stale();
  EXPECT_EQ(file.update(slots, SlotsChange::clearSaved()).reason(), store::lockedElsewhere);
  EXPECT_EQ(slotsInFile(), theirs());

  stuck.kill(SIGKILL);
  stuck.wait();
  const store::FileResult result = file.update(slots, SlotsChange::clearSaved());
  EXPECT_TRUE(result) << result.message();
  EXPECT_EQ(slotsInFile(), unsaved(theirs()));
}

// The save file's name leads, through links, to a path longer than the system takes in one call
// (4,096 bytes): each step goes one folder at a time, and the lock is taken at once, not taken
// for another copy's and waited for.
TEST_F(SaveFileUpdate, AFileAtTheEndOfAVeryLongPathIsLockedAndSaved) {
  const std::string part(200, 'd');
  std::string half;
  for (int level = 0; level < 12; ++level) half += (level ? "/" : "") + part;
  // Made half at a time: the whole path is too long for one call.
  fs::create_directories(half);
  fs::current_path(half);
  fs::create_directories(half);
  writeBytes(half + "/" + store::saveFileName, imageOf(theirs()));
  fs::create_symlink(half + "/" + store::saveFileName, "link");
  fs::current_path(folder());
  fs::create_symlink(half + "/link", store::saveFileName);
  ASSERT_GT((folder() / half / half / store::saveFileName).string().size(), 4096u);

  store::SaveFile file;
  file.setLockWait(std::chrono::milliseconds(300));
  Slots slots = stale();
  const store::FileResult result = file.update(slots, SlotsChange::saveInto(2, ourRecord()));
  EXPECT_TRUE(result) << result.message();
  EXPECT_EQ(slots, with(theirs(), 2, ourRecord()));
}

// Another process of the user holds a write lease on the file, as a file server's oplock does:
// every open fails with EAGAIN until it lets go. Start-up says so, and a Save writes nothing.
TEST_F(SaveFileUpdate, AFileUnderAnotherProgramsLeaseIsNotWritten) {
  const Bytes old = withTail(imageOf(theirs()), patternBytes(40, 3));
  writeBytes(store::saveFileName, old);
  ChildProcess holder([](ChildProcess& parent) {
    ::signal(SIGIO, SIG_IGN);  // told to let go: it keeps the lease
    const int file = ::open(store::saveFileName, O_RDWR);
    const bool held = file >= 0 && ::fcntl(file, F_SETLEASE, F_WRLCK) == 0;
    parent.send(held);
    bool done = false;
    parent.receive(done);
    return held;
  });
  ASSERT_TRUE(holder.started());
  bool held = false;
  ASSERT_TRUE(holder.receive(held) && held) << "the lease could not be taken";

  Slots slots{};
  const store::FileResult loaded = store::SaveFile().load(slots);
  EXPECT_EQ(loaded.reason(), EAGAIN) << loaded.message();
  const store::FileResult saved =
      store::SaveFile().update(slots, SlotsChange::saveInto(1, ourRecord()));
  EXPECT_EQ(saved.reason(), EAGAIN) << saved.message();
  EXPECT_NE(saved.message().find("nothing was written"), std::string::npos) << saved.message();
  EXPECT_EQ(readBytes(store::saveFileName), old);
  EXPECT_EQ(folderEntries(), std::set<std::string>{store::saveFileName});

  holder.send(true);
  EXPECT_EQ(holder.wait(), 0);
  ASSERT_TRUE(store::SaveFile().update(slots, SlotsChange::saveInto(1, ourRecord())));
  EXPECT_EQ(readBytes(store::saveFileName),
            withTail(imageOf(with(theirs(), 1, ourRecord())), patternBytes(40, 3)));
}

// The folder `backing` shown at `mountPoint` by a FUSE file system whose reads fail while the
// file `switchFile` exists; unmounted when it goes.
class FailingReadsMount {
 public:
  FailingReadsMount(const fs::path& backing, const fs::path& mountPoint, const fs::path& switchFile)
      : mountPoint_(mountPoint) {
    struct stat outside {};
    ::stat(mountPoint.c_str(), &outside);
    child_ = ::fork();
    if (child_ == 0) {
      ::execl("/usr/bin/python3", "python3", FAILING_READS_FS, backing.c_str(), mountPoint.c_str(),
              switchFile.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int tries = 0; tries < 100 && !mounted_; ++tries) {
      struct stat inside {};
      mounted_ = ::stat(mountPoint.c_str(), &inside) == 0 && inside.st_dev != outside.st_dev;
      if (!mounted_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~FailingReadsMount() {
    ::umount2(mountPoint_.c_str(), MNT_DETACH);
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      ::waitpid(child_, nullptr, 0);
    }
  }
  FailingReadsMount(const FailingReadsMount&) = delete;
  FailingReadsMount& operator=(const FailingReadsMount&) = delete;

  bool mounted() const { return mounted_; }

 private:
  fs::path mountPoint_;
  pid_t child_ = -1;
  bool mounted_ = false;
};

// Five saved slots on a file system whose reads fail: start-up says so, and a Save into slot 1
// writes nothing (written from the empty slots in memory, it would wipe the other four). Once
// reads work again, the next Save changes slot 1 alone.
TEST_F(SaveFileUpdate, AFileOnAFileSystemThatFailsReadsIsNeverWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a FUSE file system here needs root: run as root";
  const Bytes old = withTail(imageOf(theirs()), patternBytes(40, 3));
  fs::create_directories("backing");
  fs::create_directories("mounted");
  writeBytes("backing/fileClockSave.bin", old);
  writeBytes("reads-fail", {});
  FailingReadsMount mount(folder() / "backing", folder() / "mounted", folder() / "reads-fail");
  ASSERT_TRUE(mount.mounted()) << "the FUSE file system did not start (fuse3, python3-fusepy: "
                                  "scripts/install-deps.sh test)";
  struct BackHome {
    fs::path home;
    ~BackHome() { fs::current_path(home); }
  } backHome{folder()};
  fs::current_path("mounted");

  Slots slots{};
  const store::FileResult loaded = store::SaveFile().load(slots);
  EXPECT_EQ(loaded.reason(), EIO) << loaded.message();
  EXPECT_EQ(loaded.message(), "Could not read the save file \"fileClockSave.bin\": " +
                                  std::string(std::strerror(EIO)) + ".");
  const store::FileResult saved =
      store::SaveFile().update(slots, SlotsChange::saveInto(1, ourRecord()));
  EXPECT_EQ(saved.message(),
            "Could not save the slots to \"fileClockSave.bin\": it could not be read, so nothing "
            "was written: " +
                std::string(std::strerror(EIO)) + ".");
  EXPECT_EQ(readBytes(folder() / "backing/fileClockSave.bin"), old);
  EXPECT_EQ(folderEntries(), std::set<std::string>{store::saveFileName});

  fs::remove(folder() / "reads-fail");
  const store::FileResult later =
      store::SaveFile().update(slots, SlotsChange::saveInto(1, ourRecord()));
  EXPECT_TRUE(later) << later.message();
  EXPECT_EQ(readBytes(folder() / "backing/fileClockSave.bin"),
            withTail(imageOf(with(theirs(), 1, ourRecord())), patternBytes(40, 3)));
}

// A lock that a program which may only read the file can take: held by another user ("nobody")
// who may read the file and not write it.
struct ReadersLock {
  const char* what;
  int command;          // F_SETLK (held by the process) or F_OFD_SETLK (by the open file)
  off_t start, length;  // length 0: to the end of every file, however long
};

// Another user's process holding `lock` on the save file until it ends.
std::unique_ptr<ChildProcess> readerHolding(const ReadersLock& lock) {
  auto reader = std::make_unique<ChildProcess>([lock](ChildProcess& parent) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0) {
      return false;
    }
    const int file = ::open(store::saveFileName, O_RDONLY);
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = lock.start;
    range.l_len = lock.length;
    const bool held = file >= 0 && ::fcntl(file, lock.command, &range) == 0;
    parent.send(held);
    bool done = false;
    parent.receive(done);
    return held;
  });
  bool held = false;
  EXPECT_TRUE(reader->receive(held) && held) << "the reader could not take its lock";
  return reader;
}

// No reader can delay or refuse a save, however much of the file it locks; where its lock leaves
// room, a copy holding the lock is still waited for. Switching to another user needs root.
TEST_F(SaveFileUpdate, AProgramThatMayOnlyReadTheFileCannotHoldOffASave) {
  if (::geteuid() != 0) GTEST_SKIP() << "a lock held by another user needs root: run as root";
  ASSERT_EQ(::chmod(".", 0755), 0);
  const ReadersLock locks[] = {
      {"a process's read lock on the whole file", F_SETLK, 0, 0},
      {"an open file's read lock on the whole file", F_OFD_SETLK, 0, 0},
      {"a process's read lock on what it reads", F_SETLK, 0, store::imageSize},
  };
  for (const ReadersLock& lock : locks) {
    SCOPED_TRACE(lock.what);
    writeBytes(store::saveFileName, imageOf(theirs()));
    ASSERT_EQ(::chmod(store::saveFileName, 0644), 0);
    const std::unique_ptr<ChildProcess> reader = readerHolding(lock);

    bool waited = false;
    FaultyFileLayer files;
    files.lockTried = [&](store::ErrorCode error) { waited |= error == store::lockedElsewhere; };
    store::SaveFile file(files);
    Slots slots = stale();
    const store::FileResult result = file.update(slots, SlotsChange::saveInto(3, ourRecord()));
    EXPECT_TRUE(result) << result.message();
    EXPECT_FALSE(waited);
    EXPECT_EQ(slotsInFile(), with(theirs(), 3, ourRecord()));

    if (lock.length != 0) {  // the copies' lock is free beside this reader: a copy holds it
      LockHolder copy;
      ASSERT_TRUE(copy.taken());
      file.setLockWait(std::chrono::milliseconds(100));
      EXPECT_EQ(file.update(slots, SlotsChange::clearSaved()).reason(), store::lockedElsewhere);
    }
    reader->send(true);
    EXPECT_EQ(reader->wait(), 0);
  }
}

// Two processes save into the file at the same moments, each into its own slot, over and over,
// each number higher than the last. Neither may ever see the other's number go back (an update
// lost to a copy that read the file before it was written), and the file ends with both last
// numbers. Without the lock, or with a lock that stays on a file renamed away, updates are lost.
TEST_F(SaveFileUpdate, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int saves = 40;
  writeBytes(store::saveFileName, imageOf(stale()));
  const auto saveOver = [](int mine, int theirs, ChildProcess& other) {
    bool ready = true;  // start together
    if (!other.send(ready) || !other.receive(ready)) return false;
    store::SaveFile file;
    file.setLockWait(std::chrono::minutes(5));
    int seen = 0;
    for (int n = 1; n <= saves; ++n) {
      ClockSettings record = ourRecord();
      record.alarmMinutes = static_cast<std::int16_t>(n);
      Slots slots = stale();
      if (!file.update(slots, SlotsChange::saveInto(mine, record))) return false;
      // Their number, or 0 while the file still holds what both read at the start.
      const ClockSettings& their = slots[static_cast<std::size_t>(theirs - 1)];
      const int now =
          their == stale()[static_cast<std::size_t>(theirs - 1)] ? 0 : their.alarmMinutes;
      if (now < seen) return false;  // went back: one of their updates was lost
      seen = now;
      if (slots[static_cast<std::size_t>(mine - 1)].alarmMinutes != n) return false;
    }
    return true;
  };
  ChildProcess child([&](ChildProcess& parent) { return saveOver(2, 1, parent); });
  ASSERT_TRUE(child.started());
  const bool parentLostNothing = saveOver(1, 2, child);
  EXPECT_EQ(child.wait(), 0) << "the child saw an update lost";
  EXPECT_TRUE(parentLostNothing);
  const Slots file = slotsInFile();
  EXPECT_EQ(file[0].alarmMinutes, saves);
  EXPECT_EQ(file[1].alarmMinutes, saves);
  EXPECT_EQ(file[2], stale()[2]);
}

// In a folder shared like /tmp, each user's copy saves one slot into a file everyone may write:
// a third user's, which both write in place, or root's, which root replaces and "nobody" writes
// in place. Both saves stay. Making other users' files needs root.
TEST_F(SaveFileUpdate, TwoUsersCopiesInASharedFolderKeepEachOthersSaves) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting other users' files needs root: run as root";
  ASSERT_EQ(::chmod(".", 01777), 0);
  constexpr uid_t thirdUser = 4242;
  for (uid_t owner : {thirdUser, uid_t{0}}) {
    SCOPED_TRACE(owner == 0 ? "root's file" : "a third user's file");
    writeBytes(store::saveFileName, imageOf(theirs()));
    ASSERT_EQ(::chown(store::saveFileName, owner, owner), 0);
    ASSERT_EQ(::chmod(store::saveFileName, 0666), 0);
    for (uid_t user : {uid_t{0}, nobodyId}) {
      const int slot = user == 0 ? 1 : 2;
      const std::optional<std::string> result = runAs(user, [slot] {
        Slots slots{};  // this copy never read the file
        return store::SaveFile().update(slots, SlotsChange::saveInto(slot, ourRecord()));
      });
      EXPECT_EQ(result, "0|") << "saving as " << user;
    }
    EXPECT_EQ(slotsInFile(), with(with(theirs(), 1, ourRecord()), 2, ourRecord()));
  }
}

#endif  // _WIN32

}  // namespace
