/*
 * Starts the program twice in one folder to show that the second start takes its glyph data from
 * the font caches that the first one wrote. The first run checks the four fonts and their file
 * sizes. The files are then altered on disk, and the second run must show the alteration.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/Program.h"
#include "render/Renderer.h"
#include "support/ProgramFixture.h"

namespace {

class FontStartup : public OnRecordDrivers {
  protected:
    void SetUp() override { std::filesystem::create_directory("Fonts"); }
};

// The order counts: entry i is compared with the font at index i.
const struct {
    const char* face;
    int height;
    int flags;
    const char* file;
    uintmax_t bytes;
} kGameFonts[] = {{"Arial", 12, 1, "Fonts/Arial_12", 132720},
                  {"Signboard", 22, 0, "Fonts/Signboard_22", 525936},
                  {"Arial", 8, 1, "Fonts/Arial_8", 132720},
                  {"Signboard", 10, 0, "Fonts/Signboard_10", 132720}};

// Byte offset of the left texture coordinate of 'A' in a cache file.
constexpr size_t kGlyphA = 112 + 16 * ('A' - 32);

}  // namespace

TEST_F(FontStartup, FirstStartRasterisesAndWritesTheCachesTheNextLoadsThem) {
    {
        ProgramObjects objects(drivers);
        ASSERT_TRUE(objects.app.Init());
        FontManager* fonts = objects.app.renderer->fontManager;
        ASSERT_NE(fonts, nullptr);
        ASSERT_EQ(fonts->Count(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kGameFonts[i].file);
            EXPECT_STREQ(fonts->Get(i)->FaceName(), kGameFonts[i].face);
            EXPECT_EQ(fonts->Get(i)->Height(), kGameFonts[i].height);
            EXPECT_EQ(fonts->GetFlags(i), kGameFonts[i].flags);
            EXPECT_EQ(std::filesystem::file_size(kGameFonts[i].file), kGameFonts[i].bytes);
        }
        objects.app.Shutdown();
    }
    // Mark each cache: a font read from it carries the mark, a rasterised one would not.
    for (const auto& f : kGameFonts) {
        std::string bytes = folder.Read(f.file);
        const float mark = 0.25f;
        // 'A' is glyph 65 - 32 = 33, so the mark lands at byte 112 + 16 * 33 = 640. It overwrites
        // four bytes in place, and the file keeps its size.
        std::memcpy(bytes.data() + kGlyphA, &mark, 4);
        folder.Write(f.file, bytes);
    }
    ProgramObjects objects(drivers);
    ASSERT_TRUE(objects.app.Init());
    FontManager* fonts = objects.app.renderer->fontManager;
    ASSERT_EQ(fonts->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kGameFonts[i].file);
        // 0.25 has an exact float form, so it can be compared without a tolerance.
        EXPECT_EQ(fonts->Get(i)->Glyph('A' - 32).left, 0.25f);
    }
    objects.app.Shutdown();
}
