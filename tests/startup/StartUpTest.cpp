/*
 * Starts the whole program on fake drivers in a temporary folder and checks what start-up leaves
 * behind: frames shown, texture slots, render states, sounds, key bindings, cursors and debug
 * lines. Each test first puts files in the folder or sets a fake to fail, then builds
 * ProgramObjects and calls Init; the order matters because Init is what reads them. Results are
 * read back from the recording device and mixer, from the captured debug lines and from
 * program-wide tables. Those tables outlive a test, so the fixture resets the cursors between
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/StartUp.h"
#include "app/Window.h"
#include "platform/api/Audio.h"
#include "platform/api/Debug.h"
#include "platform/api/Input.h"
#include "platform/formats/Cursor.h"
#include "platform/formats/Image.h"
#include "platform/record/FakeInput.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/RecordingMixer.h"
#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "support/ProgramFixture.h"

namespace {

namespace gfx = plat::gfx;

// Builds on the fixture without ready-made program objects, so that each test can prepare its
// folder and fakes before it creates them.
class StartUp : public OnRecordDrivers {
  protected:
    void SetUp() override {
        // The sound checks rest on this: the sample and music lists are expected to stay empty in
        // an empty folder and to fill from files that are really there.
        mixer.requireFiles = true;
        plat::CaptureDebugOutput(&lines);
    }
    void TearDown() override {
        // Capturing has to end before the fixture goes, since the capture holds a pointer to its
        // lines member.
        plat::CaptureDebugOutput(nullptr);
        // The cursor table is global. The loop variable is a reference to the table's pointer, so
        // setting it to null clears the entry itself and the next test doesn't meet a freed
        // cursor.
        for (plat::Cursor*& c : CursorTable) {
            plat::FreeAnimatedCursor(c);
            c = nullptr;
        }
    }
    void Png(const std::string& path) {
        // The directories are made under the temporary folder, while SavePng gets the bare
        // relative path. Both mean the same place only as long as the temporary folder is the
        // current directory.
        std::filesystem::create_directories((folder.Path() / path).parent_path());
        std::vector<uint32_t> px(4 * 4, 0xFF336699u);
        // The data is PNG whatever the name says, so the files that the preload test names .tga
        // hold PNG data too.
        ASSERT_TRUE(plat::img::SavePng(path, px.data(), 4, 4));
    }
    // Looks a texture up by the exact name it was loaded under, so a name with backslashes doesn't
    // match the same path with forward slashes. Uses find because operator[] would add an entry
    // for a missing name. Returns -1 when there is none.
    static int Slot(const std::string& name) {
        auto& byName = TextureManagerInstance->byName;
        auto it = byName.find(name);
        return it == byName.end() ? -1 : it->second->slot;
    }
    static gfx::RecordingDevice& Device(ProgramObjects& o) {
        // The cast is unchecked and holds because the fixture runs on the record drivers.
        return *static_cast<gfx::RecordingDevice*>(o.app.renderer->GetDevice());
    }
    // Compares whole lines, so a message has to be given in full, not as a fragment.
    bool Said(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Bound to the base class's fakes, which are built before this member.
    plat::audio::RecordingMixer& mixer = fakes.mixer;
    std::vector<std::string> lines;
};

TEST_F(StartUp, AnEmptyFolderStillStartsWithItsLoadingFramesAndSilence) {
    ProgramObjects o(drivers);
    ASSERT_TRUE(o.app.Init());
    EXPECT_EQ(Device(o).presents, 29) << "28 loading frames and one plain frame";
    EXPECT_TRUE(o.app.renderer->commandQueue.empty()) << "the local loading quad is not left queued";
    for (plat::Cursor* c : CursorTable) {
        EXPECT_EQ(c, nullptr);
    }
    for (int slot : CharmIconTextures) {
        EXPECT_EQ(slot, -1);
    }
    EXPECT_TRUE(o.sound.samples.empty());
    EXPECT_TRUE(o.sound.music.empty());
    // With no Default.commands in the folder the command keeps its built-in key; the sound test
    // below writes such a file and gets P instead.
    EXPECT_EQ(o.app.commands.Find("C_EscapeMenu")->key, plat::input::key::Escape);
    EXPECT_TRUE(Said("INITIALIZED KEYBOARD SUPPORT"));
}

TEST_F(StartUp, PreloadOrderIsSlotOrder) {
    // The names are spelled as the program asks for them, backslashes included, because the lookup
    // by name needs that spelling. The list order is the load order under test.
    const std::vector<std::string> order = {"Textures/gui/loading.png",
                                            "Textures/gui/bubblecloud.png",
                                            "Textures/QuestionMark.png",
                                            "Textures/claws.png",
                                            "Textures/creatures/dolphinsprite.tga",
                                            "Textures/creatures/lobster.tga",
                                            "Textures/crystals.png",
                                            "Textures/exitgate.tga",
                                            "Textures/coral_variety_2.tga",
                                            "Textures/undersea_ice.tga",
                                            "Textures/blank.png",
                                            "Textures\\Charms\\FIRE_BREATH.png",
                                            "Textures\\Charms\\HOMING_FIRE.png"};
    for (const std::string& name : order) {
        std::string path = name;
        // Only the path on disk gets forward slashes, so that Charms becomes a real directory; the
        // loop after Init still looks up the unchanged names.
        std::replace(path.begin(), path.end(), '\\', '/');
        Png(path);
    }
    ProgramObjects o(drivers);
    ASSERT_TRUE(o.app.Init());
    // Starting at -1 lets the first texture have slot 0. Slots have to rise but needn't be
    // adjacent, so 0, 1, 5 would pass and 0, 5, 1 would not.
    int previous = -1;
    for (const std::string& name : order) {
        int slot = Slot(name);
        ASSERT_GE(slot, 0) << name;
        EXPECT_GT(slot, previous) << name << " must come after the one before it";
        previous = slot;
    }
    EXPECT_EQ(CharmIconTextures[0], Slot("Textures\\Charms\\FIRE_BREATH.png"));
    EXPECT_EQ(CharmIconTextures[23], Slot("Textures\\Charms\\HOMING_FIRE.png"));
    // One coral sheet and one ice sheet were written, and no boulder sheet, so the lists hold just
    // what loaded.
    EXPECT_EQ(o.level.smallCorals.size(), 1u);
    EXPECT_EQ(o.level.iceBlocks.size(), 1u);
    EXPECT_TRUE(o.level.boulders.empty()) << "a sheet that failed is not listed";
}

TEST_F(StartUp, FixedStatesAreSetOnceInTheirOrder) {
    ProgramObjects o(drivers);
    ASSERT_TRUE(o.app.Init());
    const std::vector<std::string> expected = {"RS Clipping 0",
                                               "RS ZEnable 1",
                                               "RS ZFunc 3",
                                               "RS ZWriteEnable 1",
                                               "RS StencilEnable 0",
                                               "RS AlphaRef 254",
                                               "RS AlphaTestEnable 1",
                                               "RS AlphaFunc 6",
                                               "RS ShadeMode 1",
                                               "RS SrcBlend 2",
                                               "RS DestBlend 3",
                                               "RS AlphaBlendEnable 1",
                                               "RS AmbientMaterialSource 1",
                                               "TSS AlphaOp 1",
                                               "TSS AlphaArg1 2",
                                               "RS Ambient 4294967295",
                                               "RS SpecularEnable 0",
                                               "TSS MinFilter 2",
                                               "TSS MagFilter 2"};
    const std::vector<std::string>& log = Device(o).log;
    // Finds the first Clipping call and compares the 19 entries from there on. They have to be
    // consecutive: another call logged in between fails the test, while calls before or after the
    // block don't matter.
    auto at = std::find(log.begin(), log.end(), expected[0]);
    ASSERT_NE(at, log.end());
    // Guards the range built below, which would run past the end of a log that is too short.
    ASSERT_GE(static_cast<size_t>(log.end() - at), expected.size());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<ptrdiff_t>(expected.size())), expected);
}

TEST_F(StartUp, SoundsAndMusicLoadAndATrackStarts) {
    std::filesystem::create_directories(folder.Path() / "SFX/GUI/BUTTON");
    std::filesystem::create_directories(folder.Path() / "Music");
    // The contents are one letter, not audio: the recording mixer needs the file to exist and
    // doesn't decode it.
    folder.Write("SFX/GUI/BUTTON/SFX_BUTTON_OVER.wav", "w");
    for (int i = 1; i <= 3; ++i) {
        folder.Write("Music/track" + std::to_string(i) + "_low.ogg", "o");
    }
    folder.Write("Default.commands", "C_EscapeMenu DIK_P");
    ProgramObjects o(drivers);
    ASSERT_TRUE(o.app.Init());
    EXPECT_EQ(o.sound.samples.size(), 1u);
    EXPECT_EQ(o.sound.music.size(), 3u);
    ASSERT_EQ(mixer.musicPlays.size(), 1u);
    // One track has to be playing, but the test doesn't say which of the three; it asks for
    // whichever one start-up stored in CurrentMusicTrack.
    EXPECT_TRUE(o.sound.IsMusicPlaying(CurrentMusicTrack));
    EXPECT_EQ(o.app.commands.Find("C_EscapeMenu")->key, plat::input::key::P);
    o.app.Shutdown();
    EXPECT_FALSE(mixer.isOpen);
    EXPECT_TRUE(o.sound.music.empty());
}

TEST_F(StartUp, InputThatNeverSetsUpIsGivenUpAndTheGameGoesOn) {
    plat::input::FakeInput& broken = fakes.input;
    // The failure is permanent, so each attempt at set-up fails. The exact count below shows that
    // the retries end at kInputSetUpTries, and liveDevices that no attempt leaves a device behind.
    broken.keyboardCreateResult = plat::input::Result::Failed;
    ProgramObjects o(drivers);
    ASSERT_TRUE(o.app.Init());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failed on Keyboard Setup"), kInputSetUpTries);
    EXPECT_TRUE(Said("Input set-up kept failing; going on without input"));
    EXPECT_EQ(broken.liveDevices, 0);
    o.app.RunFrame();  // no devices: the frame still runs
}

TEST_F(StartUp, CursorsComeFromTheirFiles) {
    // The generated normal cursor under all three names.
    const char* files[3] = {"Textures/GUI/AttackCursor.ani", "Textures/GUI/EnterCursor.ani",
                            "Textures/GUI/NormalCursor.ani"};
    // The variable is tested before use because a std::string can't be made from a null pointer.
    // When it is unset the path starts at the root, where no such file is expected, and the test
    // is skipped.
    std::string source = std::string(std::getenv("BRINE_GAME_DIR") ? std::getenv("BRINE_GAME_DIR") : "") +
                         "/Textures/GUI/NormalCursor.ani";
    if (!std::filesystem::exists(source)) {
        GTEST_SKIP() << "no generated cursor at " << source;
    }
    std::filesystem::create_directories(folder.Path() / "Textures/GUI");
    for (const char* f : files) {
        std::filesystem::copy_file(source, folder.Path() / f);
    }
    ProgramObjects o(drivers);
    ASSERT_TRUE(o.app.Init());
    for (plat::Cursor* c : CursorTable) {
        EXPECT_NE(c, nullptr);
    }
}

TEST_F(StartUp, ACursorThatIsMissingOrDoesNotDecodeIsNamedOnce) {
    std::filesystem::create_directories(folder.Path() / "Textures/GUI");
    {
        std::ofstream junk(folder.Path() / "Textures/GUI/AttackCursor.ani", std::ios::binary);
        junk << "RIFF not a cursor";
    }
    ProgramObjects o(drivers);
    ASSERT_TRUE(o.app.Init());
    // One damaged file and two absent ones, so both messages are covered. Counting to exactly 1
    // also fails a line that is repeated.
    const std::string lines3[3] = {
        "Cursor \"Textures/GUI/AttackCursor.ani\" could not be decoded; the system cursor stands in",
        "Cursor \"Textures/GUI/NormalCursor.ani\" is missing; the system cursor stands in",
        "Cursor \"Textures/GUI/EnterCursor.ani\" is missing; the system cursor stands in"};
    for (const std::string& line : lines3) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
    o.app.RunFrame();  // the frame still runs on the system cursor
}

}  // namespace
