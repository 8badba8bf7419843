/*
 * Checks how textures are loaded into numbered slots, shared by name, released, purged and
 * reloaded, and how animation sheets are built on top of them. Most tests register names and sizes
 * in a fake image source, so no picture files are needed; one test uses real files and the real
 * decoder. A sheet refers to its textures by slot number, so the sheet tests look up the texture
 * manager's records to confirm reference counts and formats.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/api/Debug.h"
#include "support/TempFolder.h"

using plat::gfx::Format;

class TextureSlots : public TexturesFixture {};

TEST_F(TextureSlots, SameNameSharesOneSlotAndTheFirstFormatWins) {
    images.files["Textures/a.png"] = {64, 32};
    int first = textures.Load("Textures/a.png", Format::A8R8G8B8);
    int again = textures.Load("Textures/a.png", Format::DXT3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(again, 0);
    // One load for two requests: the second finds the name in the table and raises the reference
    // count, and the DXT3 it asks for is ignored.
    EXPECT_EQ(images.loads, 1);
    const TextureRecord* r = textures.GetRecord(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->refCount, 2);
    EXPECT_EQ(r->format, Format::A8R8G8B8);
    EXPECT_EQ(textures.GetTexture(0)->GetLevelDesc().format, Format::A8R8G8B8);
    EXPECT_EQ(r->imageWidth, 64);
    EXPECT_EQ(r->imageHeight, 32);
}

TEST_F(TextureSlots, SpellingsAreDistinctKeysAndFailuresTakeNoSlot) {
    // Names are compared character by character. Slash direction and letter case are not evened
    // out, so three spellings of one path take three slots.
    for (const char* n : {"Textures/a/b.png", "Textures\\a\\b.png", "Textures/A/b.png", "good1", "good2"}) {
        images.files[n] = {8, 8};
    }
    EXPECT_EQ(textures.Load("Textures/a/b.png", Format::DXT3), 0);
    EXPECT_EQ(textures.Load("Textures\\a\\b.png", Format::DXT3), 1);
    EXPECT_EQ(textures.Load("Textures/A/b.png", Format::DXT3), 2);
    EXPECT_EQ(textures.Load("good1", Format::DXT3), 3);
    EXPECT_EQ(textures.Load("missing", Format::DXT3), -1);
    EXPECT_EQ(textures.Load("good2", Format::DXT3), 4) << "the failed load gave its slot back";
    EXPECT_EQ(textures.Load("missing", Format::DXT3), -1) << "a failed name is tried again, and fails again";
    EXPECT_EQ(textures.loadedCount, 5);
}

TEST_F(TextureSlots, EachMissingOrUndecodableTextureIsNamedInOneDebugLine) {
    TempFolder folder;
    // The file exists but holds no image, so it reaches the decoder and fails there, unlike
    // gone.png, which is not found at all.
    folder.Write("Textures/bad.png", "not a picture at all");
    const uint32_t pixels[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    ASSERT_TRUE(plat::img::SavePng("Textures/good.png", pixels, 2, 2));
    TextureManager files(&device, 0, 0, 0);  // the image decoder, not the fake
    std::vector<std::string> lines;
    plat::CaptureDebugOutput(&lines);
    // The failures repeat in each round, yet the expected list holds one line per name, so a
    // texture asked for again and again does not flood the debug output.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(files.Load("Textures\\gone.png", Format::A8R8G8B8), -1);
        EXPECT_EQ(files.Load("Textures/bad.png", Format::A8R8G8B8), -1);
        EXPECT_EQ(files.Load("Textures/good.png", Format::A8R8G8B8), 0);
    }
    plat::CaptureDebugOutput(nullptr);
    const std::vector<std::string> expected = {
        "Texture \"Textures\\gone.png\" is missing; drawn without it",
        "Texture \"Textures/bad.png\" could not be decoded; drawn without it",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TextureSlots, The513thNameGetsNoSlotUntilOneIsReleased) {
    // The bound is inclusive to register one name more than there are slots: t0 to t512 for slots
    // 0 to 511.
    for (int i = 0; i <= kTextureSlots; ++i) {
        images.files["t" + std::to_string(i)] = {4, 4};
    }
    for (int i = 0; i < kTextureSlots; ++i) {
        ASSERT_EQ(textures.Load("t" + std::to_string(i), Format::DXT3), i);
    }
    EXPECT_EQ(textures.Load("t512", Format::DXT3), -1);
    EXPECT_EQ(textures.Load("t7", Format::DXT3), 7) << "known names still answer";
    // Release returns true when the last reference goes and the slot becomes free. The next new
    // name then takes that slot, which is why t512 ends up in 7.
    EXPECT_FALSE(textures.Release(7)) << "loaded twice: the first release keeps it";
    EXPECT_TRUE(textures.Release(7));
    EXPECT_EQ(textures.GetTexture(7), nullptr);
    EXPECT_EQ(textures.Load("t512", Format::DXT3), 7);
}

TEST_F(TextureSlots, LookupsOutsideTheTableAndReloadsOutsideItAreRefused) {
    images.files["a"] = {4, 4};
    ASSERT_EQ(textures.Load("a", Format::DXT3), 0);
    EXPECT_EQ(textures.GetTexture(-1), nullptr);
    EXPECT_EQ(textures.GetTexture(512), nullptr);
    // The last argument names the slot to load into. The count below is still 1, so a refused slot
    // number adds no reference even though the name is already known.
    EXPECT_EQ(textures.Load("a", Format::DXT3, kFilterNone, 0, 1, 512), -1);
    EXPECT_EQ(textures.Load("a", Format::DXT3, kFilterNone, 0, 1, 100000), -1);
    EXPECT_EQ(textures.GetRecord(0)->refCount, 1);
}

TEST_F(TextureSlots, PurgedTexturesComeBackInReloadMode) {
    TextureManager reloading(&device, 1, 5, 2);
    reloading.SetLoader(images.Loader());
    images.files["a"] = {4, 4};
    ASSERT_EQ(reloading.Load("a", Format::DXT3), 0);
    // The texture was last used at stamp 5 and may stay unused for 2; at 8 its age is 3, so it is
    // purged.
    reloading.stamp = 8;  // 8 - 5 > 2
    EXPECT_EQ(reloading.PurgeUnused(), 1);
    EXPECT_TRUE(reloading.GetRecord(0)->lost);
    // This lookup has an effect: it loads the purged texture again and stamps it with 8. The lost
    // flag must therefore be checked before it, and the purge that follows finds an age of 0 and
    // removes nothing.
    EXPECT_NE(reloading.GetTexture(0), nullptr);
    EXPECT_FALSE(reloading.GetRecord(0)->lost);
    EXPECT_EQ(reloading.GetRecord(0)->lastUse, 8u);
    EXPECT_EQ(reloading.PurgeUnused(), 0);
}

TEST_F(TextureSlots, DefaultPoolSettingMakesUnlockableTextures) {
    images.files["a"] = {4, 4};
    images.files["b"] = {4, 4};
    textures.Load("a", Format::A8R8G8B8);
    // The setting is read at each load, so the texture loaded earlier stays lockable and the one
    // loaded after the change does not.
    RendererSettings.e_managed_textures = 0;
    textures.Load("b", Format::A8R8G8B8);
    plat::gfx::LockedRect r;
    EXPECT_TRUE(textures.GetTexture(0)->LockRect(r, true));
    textures.GetTexture(0)->UnlockRect();
    EXPECT_FALSE(textures.GetTexture(1)->LockRect(r, true));
}

class Sheets : public TexturesFixture {};

TEST_F(Sheets, GridCellsAndFramesComeFromTheImageSize) {
    images.files["grid.png"] = {256, 64};
    AnimationSheet* s = GetSheet("grid.png", 4, 2, false);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->cellWidth, 64.0f);
    EXPECT_FLOAT_EQ(s->cellHeight, 32.0f);
    EXPECT_EQ(s->frameCount, 8);
    // Frames are numbered row by row. In a grid of 4 x 2, frame 5 is column 1 of row 1, so it runs
    // from 1/4 to 2/4 across and from 1/2 to 2/2 down; uv[0] and uv[3] are its opposite corners.
    const FrameTexCoords& f = s->frames[5];
    EXPECT_FLOAT_EQ(f.uv[0][0], 0.25f);
    EXPECT_FLOAT_EQ(f.uv[0][1], 0.5f);
    EXPECT_FLOAT_EQ(f.uv[3][0], 0.5f);
    EXPECT_FLOAT_EQ(f.uv[3][1], 1.0f);
    EXPECT_EQ(GetSheet("grid.png", 1, 1, true), s) << "the first request's grid wins";
    // The repeated request returns the same sheet but still counts as a second reference to its
    // texture.
    EXPECT_EQ(textures.GetRecord(s->currentTexture)->refCount, 2);
    EXPECT_EQ(textures.GetRecord(s->currentTexture)->format, Format::DXT3);
}

TEST_F(Sheets, SquareCellsAndBadRequests) {
    images.files["sq.png"] = {256, 64};
    AnimationSheet* s = GetSheet("sq.png", 4, 2, true);
    ASSERT_NE(s, nullptr);
    // Square cells take their height from the width, 256 / 4 = 64, where two rows would have given
    // 32.
    EXPECT_FLOAT_EQ(s->cellHeight, 64.0f);
    EXPECT_EQ(GetSheet("nothing.png", 1, 1, false), nullptr);
    // Zero columns are refused even though a sheet of this name exists already.
    EXPECT_EQ(GetSheet("sq.png", 0, 1, false), nullptr);
}

TEST_F(Sheets, NumberedAnimationsLoadEveryFrameInItsOwnSlot) {
    for (int i = 1; i <= 32; ++i) {
        // Frame numbers start at 1 and stand between the name and its extension.
        images.files["Textures/water_" + std::to_string(i) + ".jpg"] = {128, 128};
    }
    images.files["x"] = {4, 4};
    // Occupies slot 0, so the frames start at slot 1 and a frame's index cannot be mistaken for
    // its slot.
    textures.Load("x", Format::DXT3);
    auto water = LoadNumberedAnimation("Textures/water.jpg", 32);
    ASSERT_TRUE(water);
    ASSERT_EQ(water->frameTextures.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(water->frameTextures[static_cast<size_t>(i)], i + 1);
    }
    EXPECT_EQ(water->currentTexture, 1);
    EXPECT_FLOAT_EQ(water->cellWidth, 128.0f);
    EXPECT_EQ(water->frameCount, 32);
    EXPECT_EQ(cache.Size(), 0u) << "numbered animations are not cached";

    images.files["plain_1.png"] = {4, 4};
    // Two frames are asked for and one exists. The animation survives with -1 in the gap, whereas
    // one with no frames at all gives null.
    auto plain = LoadNumberedAnimation("plain.png", 2);
    ASSERT_TRUE(plain) << "a path without a folder uses the working folder";
    EXPECT_EQ(plain->frameTextures[1], -1) << "a missing later frame keeps -1";
    EXPECT_EQ(LoadNumberedAnimation("none.png", 3), nullptr);
}
