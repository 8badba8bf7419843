/*
 * Pins down the vertices a sprite derives from its sheet, scale, position, frame and tiling, and
 * the arithmetic of the camera. A sprite keeps a pointer to its sheet, so the tests hold the sheet
 * in a local declared before the sprite, and a change to the sheet reaches the sprites that share
 * it.
 */
#include <gtest/gtest.h>

#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Sprite.h"

namespace {
AnimationSheet Cells(float w, float h) {
    AnimationSheet s;
    s.cellWidth = w;
    s.cellHeight = h;
    s.frameCount = 1;
    s.frames.resize(1);
    // Left, top, width and height, so the single frame covers the whole texture.
    s.frames[0].Set(0, 0, 1, 1);
    return s;
}
}  // namespace

TEST(SpriteTest, ScaleGivesHalfExtentsFromTheCells) {
    AnimationSheet sheet = Cells(64, 32);
    auto s = CreateSprite(Vec3(10, 20, 3), &sheet);
    // A new sprite is scaled by 0.75: 64 * 0.75 / 2 = 24 and 32 * 0.75 / 2 = 12. Vertex 0 then
    // lies at x = 10 - 24 = -14.
    EXPECT_FLOAT_EQ(s->halfWidth, 24.0f);
    EXPECT_FLOAT_EQ(s->halfHeight, 12.0f);
    EXPECT_FLOAT_EQ(s->GetVertices()[0].x, -14.0f);
    EXPECT_FLOAT_EQ(s->GetVertices()[3].y, 32.0f);
    EXPECT_FLOAT_EQ(s->GetVertices()[1].u, 0.0f);
    EXPECT_FLOAT_EQ(s->GetVertices()[1].v, 1.0f);
    s->SetScaleRaw(2, 2);
    EXPECT_FLOAT_EQ(s->halfWidth, 64.0f);
    EXPECT_FLOAT_EQ(s->halfHeight, 32.0f);
    s->position.z = 10;
    s->ApplyDepth();
    EXPECT_FLOAT_EQ(s->GetVertices()[2].z, 35.0f);
}

TEST(SpriteTest, QuarterTurnSwapsAxesAndMovesOnlyTranslate) {
    AnimationSheet sheet = Cells(40, 20);
    auto s = CreateSprite(Vec3(0, 0, 0), &sheet);
    s->SetScaleRaw(1, 1);  // half extents 20 x 10
    Orientation o;
    o.FromAngle(90.0f);
    s->SetOrientation(o);
    s->UpdateVertices();
    // The column-vector product turns the corner (20, -10) of vertex 2 clockwise.
    EXPECT_NEAR(s->GetVertices()[2].x, -10.0f, 1e-4f);
    EXPECT_NEAR(s->GetVertices()[2].y, -20.0f, 1e-4f);
    s->SetPosition(Vec3(100, 50, 9));
    EXPECT_FLOAT_EQ(s->position.z, 0.0f) << "SetPosition keeps the depth";
    s->UpdateVertices();
    // The turned corner (-10, -20) plus the position (100, 50).
    EXPECT_NEAR(s->GetVertices()[2].x, 90.0f, 1e-4f);
    EXPECT_NEAR(s->GetVertices()[2].y, 30.0f, 1e-4f);
}

TEST(SpriteTest, FramesTurnedFlippedAndOutOfRange) {
    AnimationSheet sheet = Cells(32, 32);
    sheet.frameCount = 2;
    sheet.frames.resize(2);
    sheet.frames[1].Set(0.5f, 0.0f, 0.5f, 1.0f);
    auto s = CreateSprite(Vec3(), &sheet);
    // With two frames, 2 and -1 are both out of range and leave frame 0 in place.
    s->SetFrame(2, false);
    s->SetFrame(-1, false);
    EXPECT_EQ(s->frame, 0);
    EXPECT_FLOAT_EQ(s->GetVertices()[2].u, 1.0f);
    s->turned = true;
    s->SetFrame(1, false);
    // Turned: vertex 0 takes pair 2 (right, top), 1 pair 0, 2 pair 3, 3 pair 1.
    EXPECT_FLOAT_EQ(s->GetVertices()[0].u, 1.0f);
    EXPECT_FLOAT_EQ(s->GetVertices()[0].v, 0.0f);
    EXPECT_FLOAT_EQ(s->GetVertices()[2].v, 1.0f);
    EXPECT_FLOAT_EQ(s->GetVertices()[3].u, 0.5f);
    // On a turned sprite vertices 0 and 2 share the right edge and 1 and 3 the left, so the u
    // values come out unchanged.
    s->FlipHorizontal();
    EXPECT_FLOAT_EQ(s->GetVertices()[0].u, 1.0f);  // swapped with vertex 2's u (1.0)
    EXPECT_FLOAT_EQ(s->GetVertices()[1].u, 0.5f);
    EXPECT_FLOAT_EQ(s->GetVertices()[3].u, 0.5f);
}

TEST(SpriteTest, TextureOnlyFramesChangeTheSharedSheet) {
    AnimationSheet sheet = Cells(32, 32);
    sheet.frameCount = 3;
    sheet.frameTextures = {7, 8, 9};
    sheet.currentTexture = 7;
    auto a = CreateSprite(Vec3(), &sheet);
    auto b = CreateSprite(Vec3(), &sheet);
    // Writes frameTextures[2], which is 9, into the sheet and not the sprite, so b sees it as
    // well.
    a->SetFrame(2, true);
    EXPECT_EQ(b->sheet->currentTexture, 9);
    AnimationSheet grid = Cells(32, 32);
    grid.currentTexture = 4;
    auto c = CreateSprite(Vec3(), &grid);
    c->SetFrame(0, true);
    EXPECT_EQ(grid.currentTexture, 4) << "a grid sheet ignores texture-only frames";
}

TEST(SpriteTest, TileUVKeepsTheRemaindersSign) {
    AnimationSheet sheet = Cells(400, 400);
    auto s = CreateSprite(Vec3(), &sheet);
    s->SetScaleRaw(1, 1);  // quarters of 100
    // -250 leaves a remainder of -50 against a quarter of 100, so u starts at -0.5; 130 leaves 30,
    // so v starts at 0.3. The far edges add 4, as four quarters span the sprite: 3.5 and 4.3.
    s->SetTileUV(Vec3(-250, 130, 0));
    EXPECT_FLOAT_EQ(s->GetVertices()[0].u, -0.5f);
    EXPECT_FLOAT_EQ(s->GetVertices()[0].v, 0.3f);
    EXPECT_FLOAT_EQ(s->GetVertices()[2].u, 3.5f);
    EXPECT_FLOAT_EQ(s->GetVertices()[2].v, 0.3f);
    EXPECT_FLOAT_EQ(s->GetVertices()[3].v, 4.3f);

    AnimationSheet thin = Cells(2, 400);  // a quarter of 0.5 units across
    auto t = CreateSprite(Vec3(), &thin);
    t->SetScaleRaw(1, 1);
    // -250 is a whole number of 0.5 steps, so no remainder is left and u starts at 0.
    t->SetTileUV(Vec3(-250, 130, 0));
    EXPECT_FLOAT_EQ(t->GetVertices()[0].u, 0.0f);
    EXPECT_FLOAT_EQ(t->GetVertices()[0].v, 0.3f);
}

TEST(CameraTest, ViewHalvesAndScreenToWorld) {
    Camera c;
    c.Init(801, 601);
    EXPECT_EQ(c.halfWidth, 400);
    EXPECT_EQ(c.halfHeight, 300);
    c.CenterOn(Vec3(1000, 2000, 7));
    EXPECT_FLOAT_EQ(c.centre.z, 0.0f);
    Vec3 w;
    // Screen y runs down and world y up, so the top left corner is 1000 - 400 = 600 and 2000 + 300
    // = 2300.
    c.ScreenToWorld(w, 0, 0);
    EXPECT_FLOAT_EQ(w.x, 600.0f);
    EXPECT_FLOAT_EQ(w.y, 2300.0f);
    c.ScreenToWorld(w, 800, 600);
    EXPECT_FLOAT_EQ(w.x, 1400.0f);
    EXPECT_FLOAT_EQ(w.y, 1700.0f);
    EXPECT_EQ(c.view, plat::gfx::MatrixTranslation(-1000, -2000, 0));
    EXPECT_EQ(c.projection, plat::gfx::MatrixOrthoLH(801, 601, 0, 50));
}
