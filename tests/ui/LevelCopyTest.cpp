// A player's copy of a level that does not hold the whole level (left empty or cut short by a
// crash or a full disk) is passed over for the level's own files, and left on disk as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/ShippedGame.h"
#include "support/UiHarness.h"
#include "world/Entity.h"
#include "world/EntityManager.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCopy = "Levels/HomeBase/Player1/data.map";
constexpr const char* kMark = "The copy was read.";

class LevelCopy : public OnShippedGame {
  protected:
    // The objects a level file made: every live entity with a type id.
    int LevelObjects() const {
        int n = 0;
        ui->objects.entities.ForEach([&n](Entity* e) { n += e->GetTypeId() != SAVE_NONE ? 1 : 0; });
        return n;
    }
    bool SaidSomethingAbout(const std::string& what) const {
        for (const std::string& line : ui->debugLines) {
            if (line.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(LevelCopy, ABrokenCopyIsPassedOverForTheLevelsOwnFilesAndKept) {
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    const int own = LevelObjects();
    ASSERT_GT(own, 20);
    SaveAndExit();
    ASSERT_TRUE(fs::exists(kCopy));
    std::string whole = ReadAll(kCopy);
    ASSERT_EQ(whole.rfind("128 s", 0), 0u);
    whole = std::string("128 s") + kMark + whole.substr(whole.find('\r'));
    // The first object record after the intro, cut after its tag and one digit.
    const size_t second = whole.find('\n') + 1;
    const std::string cut = whole.substr(0, whole.find(' ', second) + 2);
    // Every field read, but the last one is a texture path that stops half way.
    const std::string cutInAText = whole.substr(0, whole.find("Textures/", whole.size() / 2) + 12);

    struct Case {
        const char* name;
        std::function<void()> make;
        bool readsTheCopy;
    };
    const Case cases[] = {
        {"a whole copy", [&] { std::ofstream(kCopy, std::ios::binary) << whole; }, true},
        {"a copy folder left empty", [&] { fs::remove(kCopy); }, false},
        {"an empty data file", [&] { std::ofstream(kCopy, std::ios::binary | std::ios::trunc); }, false},
        {"a data file cut inside a record", [&] { std::ofstream(kCopy, std::ios::binary) << cut; }, false},
        {"a data file cut inside a texture path",
         [&] { std::ofstream(kCopy, std::ios::binary) << cutInAText; }, false},
        {"a data file of zero bytes where the text was",
         [&] { std::ofstream(kCopy, std::ios::binary) << std::string(whole.size(), '\0'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const bool present = fs::exists(kCopy);
        const std::string onDisk = present ? ReadAll(kCopy) : std::string();
        ui->debugLines.clear();
        Click("Play Game!");
        ASSERT_EQ(LevelPath(), "Levels\\HomeBase");
        if (c.readsTheCopy) {
            PlayPastTheIntro(kMark);
            EXPECT_FALSE(SaidSomethingAbout("Levels\\HomeBase\\Player1")) << ui->debugLines.size();
        } else {
            PlayPastTheIntro("Welcome home, little dolphin!");
            EXPECT_TRUE(SaidSomethingAbout("Levels\\HomeBase\\Player1"))
                << "the broken copy is named in a debug line";
        }
        EXPECT_EQ(LevelObjects(), own) << "the whole level";
        EXPECT_EQ(fs::exists(kCopy), present);
        if (present) {
            EXPECT_EQ(ReadAll(kCopy), onDisk) << "the copy is left as it was";
        }
        SaveAndExit();
    }
}

TEST_F(LevelCopy, ACopyCutInsideATexturePathIsKeptAsideBeforeTheNextSaveReplacesIt) {
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    const int own = LevelObjects();
    SaveAndExit();
    // A copy the game once wrote of the home base, cut at 2,984 of its 26,089 bytes inside
    // "Textures/temple/temple.tga".
    const char* source = std::getenv("BRINE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string cut =
        ReadAll(fs::path(source) / "fuzz/level_reader/regressions/homebase-copy-cut-in-a-texture-path");
    ASSERT_EQ(cut.size(), 2984u);
    ASSERT_EQ(cut.substr(cut.size() - 13), "sTextures/tem");
    std::ofstream(kCopy, std::ios::binary) << cut;
    const fs::path first = kCopy.string() + ".damaged-1";
    const fs::path second = kCopy.string() + ".damaged-2";
    std::ofstream(first, std::ios::binary) << "kept from before";

    ui->debugLines.clear();
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    EXPECT_EQ(LevelObjects(), own) << "the level's own files, whole";
    EXPECT_TRUE(SaidSomethingAbout("does not hold the whole level"));
    EXPECT_EQ(ReadAll(kCopy), cut) << "a load alone changes no file";
    EXPECT_FALSE(fs::exists(second));

    SaveAndExit();
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(ReadAll(second), cut);
    EXPECT_EQ(ReadAll(first), "kept from before");
    EXPECT_TRUE(SaidSomethingAbout("is kept as \"Levels\\HomeBase\\Player1\\data.map.damaged-2\""));
    EXPECT_GT(ReadAll(kCopy).size(), 5 * cut.size()) << "the whole level again";

    // The new copy is whole: the next visit reads it, and its save keeps nothing more aside.
    ui->debugLines.clear();
    Click("Play Game!");
    PlayPastTheIntro("Welcome home, little dolphin!");
    EXPECT_FALSE(SaidSomethingAbout("does not hold the whole level"));
    EXPECT_EQ(LevelObjects(), own);
    SaveAndExit();
    EXPECT_FALSE(fs::exists(kCopy.string() + ".damaged-3"));
}

}  // namespace
