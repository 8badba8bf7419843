/*
 * Runs the plat:: file functions against real files in a TempFolder, under relative names that
 * often carry backslashes or another letter case. The folder has to exist before the first call
 * that touches a file, since those names are looked up in it. Results are checked from two sides,
 * by what a function returns and by what then lies on disk. Two tests also collect debug output
 * through CaptureDebugOutput, which is given a local vector and has to get null again before that
 * vector goes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/api/Debug.h"
#include "platform/api/Files.h"
#include "support/TempFolder.h"

namespace {

TEST(FilesTest, BackslashesAndLetterCaseResolveAtOpen) {
    TempFolder folder;
    folder.Write("Textures/GUI/LifeBar.tga", "x");
    EXPECT_EQ(plat::ResolvePath("Textures\\GUI\\LifeBar.tga"), "Textures/GUI/LifeBar.tga");
    EXPECT_EQ(plat::ResolvePath("Textures/gui/lifebar.TGA"), "Textures/GUI/LifeBar.tga");
    // The folders exist and take their spelling on disk; new.png does not, so its name is kept as
    // given.
    EXPECT_EQ(plat::ResolvePath("textures\\gui\\new.png"), "Textures/GUI/new.png");
    EXPECT_EQ(plat::ResolvePath("Nowhere\\Deeper\\file"), "Nowhere/Deeper/file");
    std::string bytes;
    EXPECT_TRUE(plat::ReadWholeFile("TEXTURES\\Gui\\LIFEBAR.tga", bytes));
    EXPECT_EQ(bytes, "x");
}

TEST(FilesTest, ProbeTellsMissingFromUnreadable) {
    TempFolder folder;
    folder.Write("here", "1");
    std::filesystem::create_directory(folder.Path() / "folder");
    EXPECT_EQ(plat::ProbeFile("here"), plat::FileState::Readable);
    EXPECT_EQ(plat::ProbeFile("gone"), plat::FileState::Missing);
    // A folder is there but cannot be read as a file, so it must not count as Missing.
    EXPECT_EQ(plat::ProbeFile("folder"), plat::FileState::Unreadable);
}

TEST(FilesTest, AtomicWriteReplacesWholeFiles) {
    TempFolder folder;
    folder.Write("save", "old contents");
    EXPECT_TRUE(plat::WriteFileAtomic("save", "new"));
    EXPECT_EQ(folder.Read("save"), "new");
    EXPECT_FALSE(folder.Exists("save.tmp"));
    EXPECT_FALSE(plat::WriteFileAtomic("no\\such\\folder\\save", "x"));
}

TEST(FilesTest, AtomicWriteLeavesFilesNamedLikeItsTemporaryAlone) {
    TempFolder folder;
    folder.Write("save.tmp", "another player's save");
    EXPECT_TRUE(plat::WriteFileAtomic("save", "new"));
    EXPECT_EQ(folder.Read("save.tmp"), "another player's save");
    // The two entries are the finished save and the untouched save.tmp; a temporary left behind by
    // the write would make a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

TEST(FilesTest, AtomicWriteRemovesOnlyTheTemporariesItsOwnKilledWritesLeft) {
    struct Entry {
        const char* name;
        bool removed;
    };
    // What may go is the exact target name, then .tmp. and six letters or digits. One character
    // more or fewer, or another letter case in the name, and the file has to stay.
    const Entry entries[] = {
        {"save.tmp.aZ09xQ", true},   {"save.tmp.000000", true},
        {"save.tmp.aZ09x", false},                                // five characters
        {"save.tmp.aZ09xQQ", false},                              // seven
        {"save.tmp.aZ-9xQ", false},                               // not of the mkstemp alphabet
        {"save.tmp.aZ09x.", false},  {"Save.tmp.aZ09xQ", false},  // another file's temporary
        {"saves.tmp.aZ09xQ", false}, {"xsave.tmp.aZ09xQ", false},
        {"save.TMP.aZ09xQ", false},  {"save.tmp", false},
        {"save.bak", false},
    };
    TempFolder folder;
    for (const Entry& e : entries) {
        folder.Write(e.name, "left");
    }
    // Folder and Link00 are six letters or digits each, so both names fit the pattern and only the
    // kind of entry keeps them.
    std::filesystem::create_directory(folder.Path() / "save.tmp.Folder");
    std::filesystem::create_symlink("save.bak", folder.Path() / "save.tmp.Link00");
    // The same file name at two depths: writing Levels/Reef/Ann/data.map clears up in its own
    // folder only, so the copy one level up survives.
    folder.Write("Levels/Reef/Ann/data.map.tmp.q1W2e3", "cut copy");
    folder.Write("Levels/Reef/data.map.tmp.q1W2e3", "the level's own");
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);

    EXPECT_TRUE(plat::WriteFileAtomic("save", "new"));
    EXPECT_TRUE(plat::WriteFileAtomic("levels\\REEF\\Ann\\data.map", "copy"));

    plat::CaptureDebugOutput(nullptr);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(folder.Exists(e.name), !e.removed);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "save.tmp.Folder"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "save.tmp.Link00"));
    EXPECT_EQ(folder.Read("save"), "new");
    EXPECT_EQ(folder.Read("save.bak"), "left");
    EXPECT_FALSE(folder.Exists("Levels/Reef/Ann/data.map.tmp.q1W2e3"));
    EXPECT_TRUE(folder.Exists("Levels/Reef/data.map.tmp.q1W2e3"));
    EXPECT_EQ(folder.Read("Levels/Reef/Ann/data.map"), "copy");
    // One line for each file taken away, naming it.
    ASSERT_EQ(lines.size(), 3u);
    // Two lines come from writing save and the third from data.map. The order of the first two is
    // left open, hence the looser check here. The third gives the path as spelt on disk, although
    // the call passed levels\REEF.
    EXPECT_NE(lines[0].find("save.tmp."), std::string::npos);
    EXPECT_NE(lines[2].find("Levels/Reef/Ann/data.map.tmp.q1W2e3"), std::string::npos);
}

TEST(FilesTest, AFolderThatCannotBeFlushedIsReportedNotAFailedWrite) {
    // Permission bits do not stop root, so the chmod below would not make the open fail.
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser opens any folder";
    }
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "shut");
    folder.Write("shut/save", "old");
    // Write and search rights remain, which is enough to create a file inside and rename it over
    // the old one.
    ASSERT_EQ(chmod((folder.Path() / "shut").c_str(), 0300), 0);  // no reading: cannot be opened
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    const bool written = plat::WriteFileAtomic("shut\\save", "new");
    plat::CaptureDebugOutput(nullptr);
    // Read permission returns before a failed check can leave the test early, because removing the
    // folder with its contents involves listing it.
    chmod((folder.Path() / "shut").c_str(), 0755);
    EXPECT_TRUE(written);
    EXPECT_EQ(folder.Read("shut/save"), "new");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Could not flush the folder shut"), std::string::npos);
}

TEST(FilesTest, AHeadReadStopsAtItsLimit) {
    TempFolder folder;
    folder.Write("small", "12345");
    // A gigabyte that takes no room: only the limit's worth may ever be read from it.
    { std::ofstream big(folder.Path() / "huge"); }
    // Growing the file only sets its length; the unwritten part reads as zero bytes, as the
    // 70000-byte case expects.
    std::filesystem::resize_file(folder.Path() / "huge", 1ull << 30);
    std::filesystem::create_directory(folder.Path() / "folder");
    struct Case {
        const char* name;
        size_t limit;
        plat::HeadRead read;
        std::string bytes;
    };
    // A limit equal to the size is still Whole: 5 bytes at limit 5 leave nothing unread, while
    // limit 4 leaves one byte and gives Cut.
    const Case cases[] = {
        {"small", 5, plat::HeadRead::Whole, "12345"},
        {"small", 100, plat::HeadRead::Whole, "12345"},
        {"small", 4, plat::HeadRead::Cut, "1234"},
        {"small", 0, plat::HeadRead::Cut, ""},
        {"huge", 70000, plat::HeadRead::Cut, std::string(70000, '\0')},
        {"missing", 10, plat::HeadRead::Failed, ""},
        {"folder", 10, plat::HeadRead::Failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.limit));
        // Old contents must go in every outcome, also in the two Failed cases, which end with an
        // empty string.
        std::string bytes = "stale";
        EXPECT_EQ(plat::ReadFileHead(c.name, c.limit, bytes), c.read);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(FilesTest, TextModeLineEnds) {
    EXPECT_EQ(plat::ToCrLf("a\nb\n"), "a\r\nb\r\n");
    // Only a CR directly before an LF is dropped; the last one has nothing after it and stays.
    EXPECT_EQ(plat::StripCr("a\r\nb\nc\r"), "a\nb\nc\r");
    TempFolder folder;
    folder.Write("t.txt", "one\r\ntwo\n");
    std::string text;
    EXPECT_TRUE(plat::ReadTextFile("t.txt", text));
    EXPECT_EQ(text, "one\ntwo\n");
}

TEST(FilesTest, CreateFolderIsOneLevel) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "Levels");
    // The parent is found despite its letter case. A folder that already exists, or one whose
    // parent is missing, gives false.
    EXPECT_TRUE(plat::CreateFolder("levels\\HomeBase"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "Levels" / "HomeBase"));
    EXPECT_FALSE(plat::CreateFolder("Levels\\HomeBase"));
    EXPECT_FALSE(plat::CreateFolder("Missing\\Child"));
}

}  // namespace
