// Writing an exported file whole or not at all, on real files: a new file, a replaced one that
// keeps its mode, the user's own link followed, and the names an export must leave alone.

#include "laps/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "faulty_file_layer.h"
#include "toolkit/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  // Read in binary, so "\r\n" comes back byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next line reads it.
  std::ofstream(path, std::ios::binary) << text;
}

class WholeFile : public ::testing::Test {
 protected:
  store::FileResult write(const fs::path& path, std::string_view content) {
    // Writes through the fixture's layer, which has no fault set. "the laps" is the name the
    // failure messages quote.
    return laps::writeWholeFile(files, path.string(), content, "the laps");
  }
  // Only the names the test made: no temporary file is left behind.
  std::size_t namesInFolder() const {
    // Counts every entry in the scratch folder, so a temporary file left by a write would raise
    // the count above the names the test made.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.path()), {}));
  }

  tk::testing::TempFolder folder{tk::testing::TempFolder::asScratch};
  store_test::FaultyFileLayer files;
};

TEST_F(WholeFile, MakesANewFileOrReplacesOneKeepingItsReadAndWriteBits) {
  const fs::path path = folder.path() / "laps.csv";
  ASSERT_TRUE(write(path, "first\r\n"));
  EXPECT_EQ(contentOf(path), "first\r\n");

  // The mode is set to rw-r-----; the replaced file must keep exactly these bits. One name in the
  // folder afterwards shows no temporary file stayed.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(write(path, "second"));
  EXPECT_EQ(contentOf(path), "second");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(namesInFolder(), 1u);
}

TEST_F(WholeFile, FollowsTheUsersOwnLinkAndLinkedFolders) {
  fs::create_directory(folder.path() / "real");
  fs::create_directory_symlink("real", folder.path() / "linked");
  writeText(folder.path() / "real" / "target.csv", "old");
  fs::create_symlink("target.csv", folder.path() / "real" / "link.csv");

  // The path goes through the linked folder to the link. The link must stay a link while its
  // target gets the new content.
  ASSERT_TRUE(write(folder.path() / "linked" / "link.csv", "new"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "real" / "link.csv"));
  EXPECT_EQ(contentOf(folder.path() / "real" / "target.csv"), "new");
}

TEST_F(WholeFile, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryOne) {
  const fs::path path = folder.path() / "laps.csv";
  for (store_test::Step step :
       {store_test::Step::createNew, store_test::Step::write, store_test::Step::sync,
        store_test::Step::close, store_test::Step::rename}) {
    // Each step fails in its own run, with a fresh layer and the old file rewritten. The ENOSPC
    // text is what each message ends with.
    writeText(path, "old");
    store_test::FaultyFileLayer faulty;
    faulty.failAt(step, ENOSPC);
    const store::FileResult result =
        laps::writeWholeFile(faulty, path.string(), "new content", "the laps");
    EXPECT_FALSE(result) << static_cast<int>(step);
    EXPECT_EQ(result.message(),
              "Could not export the laps to \"" + path.string() + "\": No space left on device.");
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_EQ(namesInFolder(), 1u);
  }
}

TEST_F(WholeFile, LeavesAloneWhatAnExportMustNotReplace) {
  fs::create_directory(folder.path() / "folder");
  ::mkfifo((folder.path() / "pipe").c_str(), 0600);
  writeText(folder.path() / "theirs.csv", "theirs");
  struct Case {
    const char* name;
    std::optional<store::Owner> pretend;
    const char* reason;
  };
  // The folder and the pipe are refused for what they are. theirs.csv is a plain file that the
  // layer is told belongs to another user, and afterwards it is unchanged with still three names
  // in the folder.
  const Case cases[] = {
      {"folder", {}, "Is a directory"},
      {"pipe", {}, "The name is taken by something that is not a file"},
      {"theirs.csv", store::Owner::other, "The file belongs to another user"},
  };
  for (const Case& c : cases) {
    store_test::FaultyFileLayer layer;
    if (c.pretend) layer.pretendOwner(*c.pretend);
    const fs::path path = folder.path() / c.name;
    const store::FileResult result = laps::writeWholeFile(layer, path.string(), "x", "the laps");
    EXPECT_EQ(result.message(),
              "Could not export the laps to \"" + path.string() + "\": " + c.reason + ".");
  }
  EXPECT_EQ(contentOf(folder.path() / "theirs.csv"), "theirs");
  EXPECT_EQ(namesInFolder(), 3u);
}

TEST_F(WholeFile, AMissingFolderIsNamedInTheMessage) {
  const fs::path path = folder.path() / "gone" / "laps.csv";
  // The folder "gone" does not exist. The message quotes the full path and ends with the system's
  // no-such-file text.
  const store::FileResult result = write(path, "x");
  EXPECT_EQ(result.message(),
            "Could not export the laps to \"" + path.string() + "\": No such file or directory.");
}

}  // namespace
