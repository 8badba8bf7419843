/*
 * Checks the file layer that lets Windows-style paths and text work on a case-sensitive disk. Each
 * test that touches the disk works in a TempFolder and passes relative names, so the paths resolve
 * inside it. The tests cover path lookup, probing, atomic writing, line ends and folder creation,
 * including the failures a caller has to expect.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "platform/emu/Files.h"
#include "support/TempFolder.h"

namespace {

TEST(FilesTest, BackslashesAndLetterCaseResolveAtOpen) {
    TempFolder folder;
    folder.Write("Textures/GUI/LifeBar.tga", "x");
    EXPECT_EQ(plat::ResolvePath("Textures\\GUI\\LifeBar.tga"), "Textures/GUI/LifeBar.tga");
    EXPECT_EQ(plat::ResolvePath("Textures/gui/lifebar.TGA"), "Textures/GUI/LifeBar.tga");
    // The folders exist and take their spelling from the disk, while the last part does not exist
    // and keeps the spelling it was given.
    EXPECT_EQ(plat::ResolvePath("textures\\gui\\new.png"), "Textures/GUI/new.png");
    // Nothing here matches the disk, so only the slashes change.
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
    // The two entries are "save" and the untouched "save.tmp"; a leftover temporary under another
    // name would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

TEST(FilesTest, TextModeLineEnds) {
    EXPECT_EQ(plat::ToCrLf("a\nb\n"), "a\r\nb\r\n");
    // Only a carriage return directly before a line feed is dropped, so the one at the end of the
    // text stays.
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
    EXPECT_TRUE(plat::CreateFolder("levels\\HomeBase"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "Levels" / "HomeBase"));
    // An existing folder counts as failure, so false does not mean that the folder is absent.
    EXPECT_FALSE(plat::CreateFolder("Levels\\HomeBase"));
    // The parent is not created on the way, which makes this fail.
    EXPECT_FALSE(plat::CreateFolder("Missing\\Child"));
}

}  // namespace
