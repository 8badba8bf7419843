/*
 * Checks the renderer's animated water, backscreen and ocean floor, which UpdateBackdrop creates
 * on its first call and moves, tints and animates on later ones. Pictures come from a fake image
 * source whose load counter shows when files are read. The tint depends on the global ColourMap,
 * looked up by the position passed in, so tests that need a certain colour fill the map first.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"

class Backdrop : public RendererFixture {};

TEST_F(Backdrop, FirstCallBuildsTheThreeSpritesInLoadOrderAndLaterCallsLoadNothing) {
    AddBackdropFiles();
    ASSERT_TRUE(Make());
    renderer->UpdateBackdrop(Vec3(), 0, 0);
    ASSERT_NE(renderer->waterSprite, nullptr);
    ASSERT_NE(renderer->backscreenSprite, nullptr);
    ASSERT_NE(renderer->floorSprite, nullptr);
    TextureManager& tm = *renderer->GetTextureManager();
    EXPECT_EQ(renderer->waterSprite->sheet->currentTexture, 0);
    // The water's 32 frames take texture slots 0 to 31, so the next two loads land in 32 and 33. A
    // change in load order would shift these numbers.
    EXPECT_EQ(renderer->backscreenSprite->sheet->currentTexture, 32);
    EXPECT_EQ(tm.GetRecord(32)->format, plat::gfx::Format::A8R8G8B8)
        << "the backscreen keeps its first format";
    EXPECT_EQ(renderer->floorSprite->sheet->currentTexture, 33);
    EXPECT_TRUE(renderer->waterSprite->sheet->additive);
    EXPECT_FLOAT_EQ(renderer->waterSprite->scale[0], 3.75f);
    EXPECT_FLOAT_EQ(renderer->floorSprite->scale[1], 3.15f);
    EXPECT_EQ(renderer->waterSprite->GetVertices()[0].colour, 0x4696AAFFu);
    EXPECT_EQ(renderer->floorSprite->GetVertices()[0].colour, 0xFF87DCFFu);
    int loads = images.loads;
    renderer->UpdateBackdrop(Vec3(500, 500, 0), 0, 0);
    EXPECT_EQ(images.loads, loads);
    EXPECT_FLOAT_EQ(renderer->floorSprite->position.x, 500.0f);
}

TEST_F(Backdrop, MissingTexturesLeaveTheirSpriteOutAndNothingBreaks) {
    const char* missing[] = {"Textures/water_1.jpg", "Textures/backscreen2.png",
                             "Textures/sandy_ocean_floor.tga"};
    for (const char* name : missing) {
        SCOPED_TRACE(name);
        // Each round needs a new renderer, because one that has already tried its textures does
        // not try them again.
        delete renderer;
        renderer = nullptr;
        images.files.clear();
        AddBackdropFiles();
        images.files.erase(name);
        ASSERT_TRUE(Make());
        renderer->UpdateBackdrop(Vec3(), 0.2f, 0.02f);
        renderer->backscreenOn = true;
        renderer->SetTintColor(0x00001E);
        ColourMap.assign(4, std::vector<uint32_t>(4, 0xFF102030u));
        renderer->UpdateBackdrop(Vec3(200, 200, 0), 0.2f, 0.02f);
        renderer->RenderFrame();
        // The map is global and would otherwise carry over into the next round.
        ColourMap.clear();
        int present = (renderer->waterSprite ? 1 : 0) + (renderer->backscreenSprite ? 1 : 0) +
                      (renderer->floorSprite ? 1 : 0);
        // One texture is absent per round, so exactly two of the three sprites must exist.
        EXPECT_EQ(present, 2);
        int loads = images.loads;
        renderer->UpdateBackdrop(Vec3(), 0, 0);
        EXPECT_EQ(images.loads, loads) << "a missing texture is not retried every step";
    }
}

TEST_F(Backdrop, TintDriftsTowardTheColourMapCell) {
    AddBackdropFiles();
    ASSERT_TRUE(Make());
    renderer->UpdateBackdrop(Vec3(), 0, 0);
    ColourMap.assign(4, std::vector<uint32_t>(8, 0));
    ColourMap[1][2] = 0xFF0A64FFu;  // (10, 100, 255)
    renderer->SetTintColorRGB(10, 200, 90);
    // The position is rounded to a whole number and then divided by 128 without rounding: 127.6
    // becomes 128 and gives column 1, while 300 gives row 2. The map is indexed by column first.
    renderer->UpdateBackdrop(Vec3(127.6f, 300, 0), 0, 0.02f);  // nearest 128: column 1, row 2
    // At rate 0.02 each channel moves by one. Red 10 against 10 goes down to 9, green 200 against
    // 100 goes down to 199, and blue 90 against 255 goes up to 91. The floor colour 0xFF09C75B
    // holds these three in hexadecimal.
    EXPECT_NEAR(renderer->tint[0], 9.0f, 1e-4f) << "equal counts as not below";
    EXPECT_NEAR(renderer->tint[1], 199.0f, 1e-4f);
    EXPECT_NEAR(renderer->tint[2], 91.0f, 1e-4f);
    EXPECT_EQ(renderer->floorSprite->GetVertices()[0].colour, 0xFF09C75Bu);

    renderer->SetTintColorRGB(300, 10, 10);
    renderer->UpdateBackdrop(Vec3(127.6f, 300, 0), 0, 0);
    EXPECT_FLOAT_EQ(renderer->tint[0], 255.0f) << "rate 0 still clamps";

    renderer->SetTintColorRGB(1, 2, 3);
    renderer->UpdateBackdrop(Vec3(100, 500, 0), 0, 0.02f);  // column 0
    // In this cell the floor gets a fixed colour instead of the tint, and the tint itself stays as
    // it was set.
    EXPECT_EQ(renderer->floorSprite->GetVertices()[0].colour, 0xFFB4DCFFu);
    EXPECT_FLOAT_EQ(renderer->tint[2], 3.0f);
    renderer->UpdateBackdrop(Vec3(-300, 300, 0), 0, 0.02f);
    EXPECT_EQ(renderer->floorSprite->GetVertices()[0].colour, 0xFFB4DCFFu) << "negative cells are outside";
}

TEST_F(Backdrop, WaterAnimatesEveryTwentiethOfASecondAndWraps) {
    AddBackdropFiles();
    ASSERT_TRUE(Make());
    renderer->UpdateBackdrop(Vec3(), 0.12f, 0);
    // 0.12 seconds hold two whole steps of 0.05, and the remaining 0.02 is kept for the next call.
    EXPECT_EQ(renderer->waterAnimation.frame, 2);
    EXPECT_NEAR(renderer->waterAnimation.time, 0.02f, 1e-5f);
    EXPECT_EQ(renderer->waterSprite->sheet->currentTexture, 2);
    renderer->waterAnimation.frame = 31;
    // The kept 0.02 plus 0.04 makes 0.06, enough for one step, which takes the last frame, 31,
    // back to 0.
    renderer->UpdateBackdrop(Vec3(), 0.04f, 0);
    EXPECT_EQ(renderer->waterAnimation.frame, 0);
    EXPECT_EQ(renderer->waterSprite->sheet->currentTexture, 0);
}
