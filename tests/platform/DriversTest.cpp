/*
 * Checks how driver sets are installed, stacked and removed, and what the platform calls answer
 * while a given set is in use. A Drivers object puts its set in use when built and takes it out
 * when destroyed, so scopes and resets decide the order in each test. The fixture gathers debug
 * lines, which show the messages for unknown names, early removal and missing sound. The last test
 * passes in a set of its own instead of a name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/Debug.h"
#include "platform/drivers/RecordDrivers.h"
#include "platform/pure/Crt.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/RecordingMixer.h"
#include "render/Font.h"
#include "support/TempFolder.h"

namespace {

class DriversTest : public ::testing::Test {
  protected:
    void SetUp() override { plat::CaptureDebugOutput(&lines); }
    // The capture points at a member of this fixture, so it must end before the fixture is
    // destroyed.
    void TearDown() override { plat::CaptureDebugOutput(nullptr); }
    // Compares whole lines. Lines pile up during a test, so a match may come from an earlier step.
    bool Said(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The game reaches every driver of this set.
    static void ExpectInUse(plat::DriverSet& set) {
        // Addresses are compared, not contents: two record sets may look alike and still be
        // different sets.
        EXPECT_EQ(&plat::CurrentDrivers(), &set);
        EXPECT_EQ(&plat::CurrentShell(), &set.GetShell());
        EXPECT_EQ(&plat::CurrentClock(), &set.GetClock());
        EXPECT_EQ(&plat::input::CurrentBackend(), &set.GetInput());
    }
    std::vector<std::string> lines;
};

TEST_F(DriversTest, EachNameInstallsItsSetAndPutsBackTheOneBefore) {
    plat::DriverSet& before = plat::CurrentDrivers();
    struct Case {
        const char* name;
        bool known;
        bool record;
    };
    // "SDL" differs from a known name only in case, which shows that names are matched exactly.
    for (Case c : {Case{"sdl", true, false}, Case{"null", true, false}, Case{"record", true, true},
                   Case{"SDL", false, false}, Case{"", false, false}}) {
        SCOPED_TRACE(c.name);
        {
            plat::Drivers drivers(c.name);
            EXPECT_EQ(drivers.Installed(), c.known);
            EXPECT_EQ(drivers.Record() != nullptr, c.record);
            if (c.known) {
                ExpectInUse(drivers.Set());
            } else {
                EXPECT_EQ(&plat::CurrentDrivers(), &before) << "an unknown name changes nothing";
                EXPECT_TRUE(Said("No drivers are called \"" + std::string(c.name) + "\""));
            }
        }
        // Holds for the unknown names too: destroying a Drivers that installed nothing must not
        // remove the set already in use.
        EXPECT_EQ(&plat::CurrentDrivers(), &before);
    }
}

TEST_F(DriversTest, TheNewestSetIsInUseWhateverOrderTheyGoIn) {
    plat::DriverSet& before = plat::CurrentDrivers();
    // Held by pointer so that it can be destroyed before the newer set, which plain scopes would
    // not allow.
    auto outer = std::make_unique<plat::Drivers>("record");
    {
        plat::Drivers inner("record");
        ExpectInUse(inner.Set());
    }
    ExpectInUse(outer->Set());

    auto inner = std::make_unique<plat::Drivers>("record");
    outer.reset();  // let go first: the newer set stays in use
    ExpectInUse(inner->Set());
    EXPECT_TRUE(Said("Drivers let go while newer ones are installed; the newer ones stay in use"));
    // The set below this one is already gone, so removal has to fall back past it to the set in
    // use at the start.
    inner.reset();
    EXPECT_EQ(&plat::CurrentDrivers(), &before);
}

TEST_F(DriversTest, TheNullSetHasNoWindowNoSoundNoGraphicsAndNeverWaits) {
    plat::Drivers drivers("null");
    // Starts as true so that the false below must have been written by the call.
    bool focused = true;
    EXPECT_FALSE(plat::CurrentShell().CreateMainWindow("x", 0, 0, 800, 600, false, focused));
    EXPECT_FALSE(focused);
    EXPECT_EQ(plat::gfx::CreateSystem(), nullptr);
    EXPECT_FALSE(plat::audio::Init(-1, 44100));
    EXPECT_TRUE(Said("No audio device; the game runs silent"));
    EXPECT_EQ(plat::Time(), 0);
    uint32_t start = plat::CurrentClock().Milliseconds();
    plat::SleepMilliseconds(250);  // moves the clock, not the thread
    EXPECT_EQ(plat::CurrentClock().Milliseconds(), start + 250);
}

TEST_F(DriversTest, TheRecordSetAnswersWithWhatTheTestSet) {
    plat::Drivers drivers("record");
    plat::RecordDrivers& fakes = *drivers.Record();
    fakes.calendarTime = 1766000000;
    EXPECT_EQ(plat::Time(), 1766000000);
    // Advance takes seconds and the clock starts at zero, so 2.5 reads as 2500 milliseconds.
    fakes.clock.Advance(2.5);
    EXPECT_EQ(plat::CurrentClock().Milliseconds(), 2500u);

    // Every system starts from the settings, not from what the one before went through.
    fakes.graphics.failCreates = 1;
    fakes.graphics.caps.maxTextureWidth = 512;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<plat::gfx::System> system = plat::gfx::CreateSystem();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(fakes.lastGraphics, system.get());
        EXPECT_EQ(system->GetCaps().maxTextureWidth, 512u);
        EXPECT_EQ(system->CreateDevice(plat::gfx::PresentParams{}, true), nullptr);
        EXPECT_NE(system->CreateDevice(plat::gfx::PresentParams{}, true), nullptr);
    }
}

TEST_F(DriversTest, SoundsOfOneSetNeverPlayOnTheNext) {
    plat::Drivers first("record");
    // Belongs to the first set, which outlives the inner scope, so the reference stays good while
    // the second set is in use.
    plat::audio::RecordingMixer& mixer = first.Record()->mixer;
    ASSERT_TRUE(plat::audio::Init(-1, 44100));
    plat::audio::Handle sample = plat::audio::SampleLoad("SFX\\a.wav", 1, true);
    ASSERT_NE(sample, 0u);
    {
        plat::Drivers second("record");
        EXPECT_FALSE(mixer.isOpen) << "the first set's mixer is closed as the second comes in";
        EXPECT_EQ(mixer.freedChunks, 1);
        EXPECT_EQ(plat::audio::SampleGetChannel(sample, false), 0u) << "its handles are forgotten";
        ASSERT_TRUE(plat::audio::Init(-1, 44100));
        EXPECT_TRUE(second.Record()->mixer.isOpen);
    }
    // Going back to the first set does not reopen its mixer; sound needs another Init.
    EXPECT_FALSE(mixer.isOpen);
    EXPECT_TRUE(plat::audio::Init(-1, 44100)) << "the first set plays again from a fresh start";
    EXPECT_TRUE(mixer.isOpen);
    plat::audio::Free();
}

// Cells of one size for every character, so a font shows whose rasteriser drew it.
class BoxRasterizer : public plat::glyph::Rasterizer {
  public:
    plat::glyph::Extent TextExtent(char) const override { return {5, 9}; }
    void DrawChar(uint32_t* bgra, int pitchPixels, int w, int h, int x, int y, char) const override {
        // The box is clipped to the bitmap on all sides: with x = -2 only columns 0 to 2 are
        // painted.
        for (int row = std::max(0, y); row < std::min(h, y + 9); ++row) {
            for (int col = std::max(0, x); col < std::min(w, x + 5); ++col) {
                // The pitch counts pixels, not bytes, so it is used directly as an index step. The
                // top byte of the pixel stays zero.
                bgra[static_cast<size_t>(row) * pitchPixels + col] = 0xFFFFFF;
            }
        }
    }
};

// The record set with fonts of its own: box cells, or none at all.
class FontDrivers : public plat::RecordDrivers {
  public:
    explicit FontDrivers(bool hasFonts) : hasFonts(hasFonts) {}
    // The request is noted before the answer is chosen, so a refused one can be examined as well.
    std::unique_ptr<plat::glyph::Rasterizer> CreateRasterizer(const plat::glyph::Request& r) override {
        requests.push_back(r);
        return hasFonts ? std::make_unique<BoxRasterizer>() : nullptr;
    }
    bool hasFonts;
    std::vector<plat::glyph::Request> requests;
};

TEST_F(DriversTest, AFontIsDrawnByTheRasteriserOfTheInstalledSet) {
    for (bool hasFonts : {true, false}) {
        SCOPED_TRACE(hasFonts);
        // Each pass gets a new folder, as a cache file left by the first would break the check for
        // none in the second. It must exist before "Fonts" is created, because that relative path
        // has to land inside it.
        TempFolder folder;
        std::filesystem::create_directory("Fonts");
        auto own = std::make_unique<FontDrivers>(hasFonts);
        // Taken before the pointer is moved away. The object itself stays where it is, owned by
        // drivers, so the reference is good for as long as drivers lives.
        FontDrivers& set = *own;
        plat::Drivers drivers(std::move(own));
        plat::gfx::RecordingDevice device;
        Font font("Arial", 12, kFontBold);
        EXPECT_EQ(font.InitDeviceObjects(&device), hasFonts);
        // Exactly one request in both passes: a null rasteriser is not asked for again.
        ASSERT_EQ(set.requests.size(), 1u);
        EXPECT_EQ(set.requests[0].face, "Arial");
        // A point is 1/72 inch, so 12 * 96 / 72 = 16 pixels.
        EXPECT_EQ(set.requests[0].ppem, 16) << "12 points at 96 dots an inch";
        EXPECT_TRUE(set.requests[0].bold);
        EXPECT_EQ(folder.Exists("Fonts/Arial_12"), hasFonts) << "no cache without a rasteriser";
        if (hasFonts) {
            EXPECT_EQ(font.GlyphWidth('A'), 6.0f) << "the box cell and its one-pixel gap";
            EXPECT_EQ(font.LineHeight(), 10.0f);
        }
    }
}

}  // namespace
