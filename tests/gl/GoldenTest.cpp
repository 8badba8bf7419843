// A few pixels of real frames drawn by the OpenGL device under Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "platform/api/Drivers.h"
#include "platform/api/Gfx.h"
#include "platform/formats/Image.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/RenderCommand.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "render/TextureManager.h"
#include "support/TempFolder.h"

using namespace plat::gfx;

namespace {

// Checks real drawing by reading single pixels back: the fixture opens an 800 x 600 window,
// creates a renderer, sets the starting render states and centres a camera on the world origin,
// which therefore lands at pixel (400, 300). A test loads small images, queues sprites or screen
// quads, runs a frame and compares colours. The picture read back is cached, so a test that draws
// straight to the device must empty the cache before it looks again. Others drive the device alone
// for depth, culling and texture copies, or read the window itself to see how the picture is
// stretched. Colours are 0xAARRGGBB throughout.
uint32_t R(uint32_t p) {
    return (p >> 16) & 0xFF;
}
uint32_t G(uint32_t p) {
    return (p >> 8) & 0xFF;
}
uint32_t B(uint32_t p) {
    return p & 0xFF;
}

// Untextured pre-transformed quad in screen pixels, drawn as the interface's quads are.
struct FlatQuad : RenderCommand {
    // The right and bottom edges are exclusive: a quad from (390, 290) to (410, 310) fills pixels
    // 390 to 409 across and 290 to 309 down.
    FlatQuad(float l, float t, float r, float b, uint32_t c)
        : left(l), top(t), right(r), bottom(b), colour(c) {}
    // Sets the states it relies on itself, because it runs after passes that leave their own
    // behind. The vertices carry z 0 and rhw 1: no camera moves them, and z 0 passes a LessEqual
    // test against any depth from 0 to 1.
    void Execute(Device& d) override {
        XyzRhwVertex v[4] = {{left, top, 0, 1, colour, 0, 0},
                             {left, bottom, 0, 1, colour, 0, 1},
                             {right, top, 0, 1, colour, 1, 0},
                             {right, bottom, 0, 1, colour, 1, 1}};
        // The strip runs top left, bottom left, top right, bottom right, which is
        // counter-clockwise on screen, so a cull mode left on by an earlier draw could drop the
        // quad.
        d.SetRenderState(RS::CullMode, Cull::None);
        d.SetVertexFormat(VertexFormat::XyzRhwDiffuseTex1);
        // Colour is the vertex diffuse times the texture, and no texture is bound below. The tests
        // expect the exact vertex colour back, so an empty stage has to count as white.
        d.SetTextureStageState(0, TSS::ColorOp, TexOp::Modulate);
        d.SetTextureStageState(0, TSS::ColorArg1, TexArg::Diffuse);
        d.SetTextureStageState(0, TSS::ColorArg2, TexArg::Texture);
        d.SetTextureStageState(0, TSS::AlphaOp, TexOp::Modulate);
        d.SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        d.SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
        d.SetTexture(0, nullptr);
        d.DrawPrimitiveUP(Prim::TriangleStrip, 2, v, sizeof(XyzRhwVertex));
    }
    float left, top, right, bottom;
    uint32_t colour;
};

// Owns everything a test draws with. Sprites stay in the fixture until TearDown, so the raw
// pointers handed to the sprite batch remain valid for the whole test.
class Golden : public InTempFolder {
  protected:
    // A failed ASSERT leaves this method early and skips the test body, but TearDown still runs,
    // so it must cope with a renderer that is still null.
    void SetUp() override {
        bool focused = false;
        ASSERT_TRUE(plat::CurrentShell().CreateMainWindow("golden", 0, 0, 800, 600, maximiseBox, focused));
        renderer = Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        Device& d = *renderer->GetDevice();
        // The start-up states of the whole run.
        d.SetRenderState(RS::Clipping, false);
        d.SetRenderState(RS::ZEnable, true);
        d.SetRenderState(RS::ZFunc, Cmp::LessEqual);
        d.SetRenderState(RS::ZWriteEnable, true);
        d.SetRenderState(RS::StencilEnable, false);
        // With GreaterEqual, 254 lets through alpha 254 and 255 alone. Drawing a frame replaces
        // this value, as the alpha test below shows by getting alpha 17 onto the screen, so a test
        // that needs 254 afterwards sets it again.
        d.SetRenderState(RS::AlphaRef, 254u);
        d.SetRenderState(RS::AlphaTestEnable, true);
        d.SetRenderState(RS::AlphaFunc, Cmp::GreaterEqual);
        d.SetRenderState(RS::ShadeMode, Shade::Gouraud);
        d.SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        d.SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
        d.SetRenderState(RS::AlphaBlendEnable, true);
        d.SetRenderState(RS::AmbientMaterialSource, MaterialSource::Color1);
        d.SetTextureStageState(0, TSS::AlphaOp, TexOp::SelectArg1);
        d.SetTextureStageState(0, TSS::AlphaArg1, TexArg::Texture);
        d.SetRenderState(RS::Ambient, 0xFFFFFFFFu);
        d.SetRenderState(RS::SpecularEnable, false);
        d.SetTextureStageState(0, TSS::MinFilter, TexFilter::Linear);
        d.SetTextureStageState(0, TSS::MagFilter, TexFilter::Linear);
        camera.Init(800, 600);
        // World units map one to one to pixels here, with the origin at (400, 300). A sprite 64
        // wide at x 0 therefore covers pixels 368 to 431.
        camera.CenterOn(Vec3(0, 0, 0));
        ActiveCamera = &camera;
    }
    // Runs before the fixture's members are destroyed. The global camera pointer is dropped first
    // because it points into this object, and the sprites go while the renderer still exists.
    void TearDown() override {
        ActiveCamera = nullptr;
        sprites.clear();
        delete renderer;
    }
    // A solid image file of one colour, loaded as a 1 x 1 sheet.
    AnimationSheet* Solid(const std::string& name, uint32_t argb, int size = 32) {
        std::vector<uint32_t> px(static_cast<size_t>(size * size), argb);
        // EXPECT is used because ASSERT returns without a value and so compiles in void functions
        // alone; a failed save is reported and the caller's own null check stops the test.
        EXPECT_TRUE(plat::img::SavePng(name, px.data(), size, size));
        // Sheets take texture slots in the order they are loaded, and the slot decides what lies
        // on top, so the order of Solid calls in a test is part of what it checks.
        return GetSheet(name, 1, 1, false);
    }
    // Creates a sprite the fixture owns and returns a plain pointer to it. Growing the vector
    // moves the owning pointers, not the sprites, so earlier results stay valid. Depth is applied
    // last, and must be applied again if a test changes position.z later.
    Sprite* Put(AnimationSheet* sheet, float x, float y, float scale) {
        sprites.push_back(CreateSprite(Vec3(x, y, 0), sheet));
        Sprite* s = sprites.back().get();
        s->SetScaleRaw(scale, scale);
        s->ApplyDepth();
        return s;
    }
    // Reads the back buffer on the first call after the cache was emptied and answers later calls
    // from that copy. x must lie in 0 to 799 and y in 0 to 599, since the index is not checked:
    // (400, 300) is element 240400.
    uint32_t Pixel(int x, int y) {
        if (frame.empty()) {
            int w = 0, h = 0;
            EXPECT_TRUE(renderer->GetDevice()->ReadBackBuffer(frame, w, h));
            EXPECT_EQ(w, 800);
        }
        return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
    }
    // Empties the cache before drawing, so the next Pixel call reads the new picture and not the
    // one before.
    void Frame() {
        frame.clear();
        renderer->RenderFrame();
    }

    bool maximiseBox = false;
    // Members are built in the order declared, so the drivers must stay above the objects that are
    // constructed from them, and they are destroyed after those objects.
    plat::Drivers drivers{"sdl"};
    ProgramObjects objects{drivers};
    Renderer* renderer = nullptr;
    Camera camera;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<uint32_t> frame;
};

TEST_F(Golden, TheHigherSlotLiesUnderneathAndQuadEdgesFollowPixelCentres) {
    AnimationSheet* red = Solid("red.png", 0xFFFF0000u);    // slot 0
    AnimationSheet* blue = Solid("blue.png", 0xFF0000FFu);  // slot 1
    ASSERT_TRUE(red && blue);
    // Guards the premise of the test: if blue were not in slot 1, the overlap below would prove
    // nothing about slot order.
    ASSERT_EQ(blue->currentTexture, 1);
    // 64 x 64 quads: red over x -32..32, blue over 0..64 (world), queued blue last.
    renderer->GetSpriteBatch()->AddSorted(Put(red, 0, 0, 2));
    // Red covers pixels 368 to 431 and blue 400 to 463, so they share 400 to 431. Drawn in queue
    // order, blue would win there; the red expected at 420 shows that the slot decides.
    renderer->GetSpriteBatch()->AddSorted(Put(blue, 32, 0, 2));
    Frame();
    EXPECT_EQ(Pixel(420, 300), 0xFFFF0000u) << "the overlap shows the lower slot";
    EXPECT_EQ(Pixel(450, 300), 0xFF0000FFu);
    EXPECT_EQ(Pixel(380, 300), 0xFFFF0000u);
    // The pairs from here on straddle an edge by one pixel: 367 and 368 on the left, 463 and 464
    // on the right, then 267 and 268, 331 and 332 vertically. A half-pixel error in the projection
    // would break one of them.
    EXPECT_EQ(Pixel(367, 300), 0xFF000000u);
    EXPECT_EQ(Pixel(368, 300), 0xFFFF0000u);
    EXPECT_EQ(Pixel(463, 300), 0xFF0000FFu);
    EXPECT_EQ(Pixel(464, 300), 0xFF000000u);
    EXPECT_EQ(Pixel(380, 268), 0xFFFF0000u);
    EXPECT_EQ(Pixel(380, 267), 0xFF000000u);
    EXPECT_EQ(Pixel(380, 331), 0xFFFF0000u);
    EXPECT_EQ(Pixel(380, 332), 0xFF000000u);
}

TEST_F(Golden, AdditiveSpritesBrightenWhatIsUnder) {
    AnimationSheet* glow = Solid("glow.png", 0xFFFFFFFFu);  // the lower slot: drawn over the grey
    AnimationSheet* grey = Solid("grey.png", 0xFF606060u);
    ASSERT_TRUE(grey && glow);
    glow->additive = true;
    renderer->GetSpriteBatch()->AddSorted(Put(grey, 0, 0, 4));
    Sprite* g = Put(glow, 0, 0, 2);
    // White at alpha 0x46 adds 255 * 70 / 255 = 70 to the grey's 96, giving 166. Ordinary alpha
    // blending would give about 140, outside the tolerance.
    g->SetColor(0x46FFFFFFu);  // the water's alpha
    renderer->GetSpriteBatch()->AddSorted(g);
    Frame();
    // The grey is 128 pixels wide and starts at 336, the glow is 64 wide and starts at 368: x 340
    // is grey alone, x 400 is both.
    uint32_t under = Pixel(340, 300), over = Pixel(400, 300);
    EXPECT_NEAR(static_cast<int>(R(under)), 0x60, 1);
    EXPECT_NEAR(static_cast<int>(R(over)), 0x60 + 0x46, 2) << "source times its alpha, added";
    EXPECT_NEAR(static_cast<int>(B(over)), 0x60 + 0x46, 2);
}

TEST_F(Golden, AlphaTestAtTwoAndAt254) {
    // Texel alpha 17 (the least a DXT3 texel keeps above 0) and 238 (the most below 255).
    std::vector<uint32_t> px(64 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Four bands of 16 texels. A 4-bit alpha n expands to n * 17, so 0x11 and 0xEE are the
            // steps 1 and 14 and survive unchanged, while 4 falls below the first step.
            uint32_t a = x < 16 ? 0x04u : x < 32 ? 0x11u : x < 48 ? 0xEEu : 0xFFu;
            px[static_cast<size_t>(y * 64 + x)] = a << 24 | 0xFFFFFFu;
        }
    }
    ASSERT_TRUE(plat::img::SavePng("steps.png", px.data(), 64, 32));
    AnimationSheet* steps = GetSheet("steps.png", 1, 1, false);
    ASSERT_NE(steps, nullptr);
    renderer->GetSpriteBatch()->AddSorted(Put(steps, 0, 0, 4));  // 256 x 128 on screen, 64 px a band
    Frame();
    // The bands start at x 272, 336, 400 and 464. The samples at 300, 360, 430 and 500 sit well
    // inside them, because linear filtering mixes neighbouring alphas near a border.
    EXPECT_EQ(Pixel(300, 300), 0xFF000000u) << "alpha 4 cuts to 0 and fails the test at 2";
    // White blended over black leaves the alpha as the grey level, 255 * 17 / 255 = 17, so the
    // green channel tells how much alpha reached the blend.
    EXPECT_NEAR(static_cast<int>(G(Pixel(360, 300))), 17, 1) << "alpha 17 passes at 2";
    EXPECT_NEAR(static_cast<int>(G(Pixel(430, 300))), 238, 1);

    // At 254, as the first frame's floor is drawn, only opaque texels pass.
    Device& d = *renderer->GetDevice();
    d.SetRenderState(RS::AlphaRef, 254u);
    // Depth can no longer reject the quad, which leaves the alpha test as the one thing deciding
    // which bands show.
    d.SetRenderState(RS::ZFunc, Cmp::Always);
    renderer->GetSpriteBatch()->AddSorted(sprites.back().get());
    d.Clear(true, true, 0xFF000000u, 1.0f);
    d.SetStreamSource(nullptr, 0);
    renderer->GetSpriteBatch()->FlushList();  // nothing unsorted: draws nothing
    renderer->GetSpriteBatch()->ClearUnsorted();
    renderer->GetSpriteBatch()->AddUnsorted(sprites.back().get());
    renderer->GetSpriteBatch()->FlushList();
    renderer->GetSpriteBatch()->Clear();
    // The sprites above were flushed by hand and not through Frame, so the cached picture is still
    // the one drawn at the lower threshold.
    frame.clear();
    EXPECT_EQ(Pixel(360, 300), 0xFF000000u);
    EXPECT_EQ(Pixel(430, 300), 0xFF000000u) << "238 fails at 254";
    EXPECT_EQ(Pixel(500, 300), 0xFFFFFFFFu);
}

TEST_F(Golden, ScreenQuadsLieOverTheWorldOnWholePixels) {
    AnimationSheet* red = Solid("red.png", 0xFFFF0000u);
    ASSERT_NE(red, nullptr);
    renderer->GetSpriteBatch()->AddSorted(Put(red, 0, 0, 2));
    FlatQuad quad(390, 290, 410, 310, 0xFF00FF00u);
    quad.transient = false;
    // The queue receives the address of a local object, so the quad has to stay in scope until
    // Frame has run.
    renderer->QueueRenderCommand(&quad);
    Frame();
    EXPECT_EQ(Pixel(400, 300), 0xFF00FF00u);
    EXPECT_EQ(Pixel(390, 290), 0xFF00FF00u);
    EXPECT_EQ(Pixel(409, 309), 0xFF00FF00u);
    EXPECT_EQ(Pixel(389, 300), 0xFFFF0000u);
    EXPECT_EQ(Pixel(410, 300), 0xFFFF0000u);
    EXPECT_EQ(Pixel(400, 310), 0xFFFF0000u);
}

TEST_F(Golden, DepthsOutsideTheViewAreClampedNotClipped) {
    AnimationSheet* red = Solid("red.png", 0xFFFF0000u);
    ASSERT_NE(red, nullptr);
    Sprite* near = Put(red, 0, 0, 2);
    // The sprite was given its depth at z 0 by Put, so the new z has no effect on the vertices
    // until ApplyDepth runs again.
    near->position.z = 60;  // vertex z -15
    near->ApplyDepth();
    renderer->GetSpriteBatch()->AddSorted(near);
    Frame();
    EXPECT_EQ(Pixel(400, 300), 0xFFFF0000u);
}

TEST_F(Golden, TheBackdropTilesUnderTheWorldAndACapturedFrameSavesAsPng) {
    std::vector<uint32_t> sand(64 * 64, 0xFFC0A060u);
    for (int i = 1; i <= 32; ++i) {
        std::vector<uint32_t> w(64 * 64, 0xFF204080u);
        // For the first image the folder does not exist yet: the save fails, the folder is created
        // and the save is tried again. From the second on the first save succeeds and the rest is
        // not evaluated.
        ASSERT_TRUE(
            plat::img::SaveJpeg("Textures/water_" + std::to_string(i) + ".jpg", w.data(), 64, 64, 90) ||
            (std::filesystem::create_directory("Textures") &&
             plat::img::SaveJpeg("Textures/water_" + std::to_string(i) + ".jpg", w.data(), 64, 64, 90)));
    }
    ASSERT_TRUE(plat::img::SavePng("Textures/backscreen2.png", sand.data(), 64, 64));
    ASSERT_TRUE(plat::img::SavePng("Textures/sandy_ocean_floor.tga.png", sand.data(), 64, 64));
    std::filesystem::rename("Textures/sandy_ocean_floor.tga.png", "Textures/sandy_ocean_floor.tga");
    ActiveCamera = nullptr;  // the loading frames draw in the device's identity space
    renderer->UpdateBackdrop(Vec3(), 0, 0);
    ASSERT_NE(renderer->floorSprite, nullptr) << "a PNG under a .tga name still decodes by its content";
    // Blue is the one channel set in this tint, which is why the floor is checked by its blue
    // byte.
    renderer->SetTintColor(0x00001E);
    Frame();
    uint32_t floor = Pixel(400, 300);
    EXPECT_GT(B(floor), 0u) << "the tinted floor covers the screen";
    // The request has to come before the frame whose presentation it captures, and TakeCapture
    // after it. Nothing in the scene changes between the two frames, so the pixel read from the
    // first is the value expected in the second.
    renderer->CaptureNextPresent("shot.png");
    Frame();
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->TakeCapture(shot, w, h));
    EXPECT_EQ(shot[300 * 800 + 400], floor) << "the capture holds the picture presented";
    plat::img::Image back;
    ASSERT_TRUE(plat::img::Decode("shot.png", back));
    EXPECT_EQ(back.argb[300 * 800 + 400], floor);
}

// With nothing in view the world pass queues no sprite; the floor under it and the interface
// over it still show, on the first frame and on those after, whose states the text pass left.
TEST_F(Golden, AFrameWithNoSpriteInViewStillDrawsTheFloorAndWhatComesAfter) {
    std::vector<uint32_t> sand(64 * 64, 0xFFC0A060u);
    ASSERT_TRUE(std::filesystem::create_directory("Textures"));
    ASSERT_TRUE(plat::img::SavePng("Textures/sandy_ocean_floor.tga", sand.data(), 64, 64));
    renderer->UpdateBackdrop(Vec3(), 0, 0);
    ASSERT_NE(renderer->floorSprite, nullptr);
    ASSERT_EQ(renderer->waterSprite, nullptr) << "the floor alone: no overlay sprite in the frame";
    renderer->SetTintColor(0xFFFFFF);  // the floor keeps its texels; the clear colour is white
    // The first pass starts from the set-up states and the later ones from whatever the previous
    // frame left. The quad is queued anew in each, and the trace names the frame that failed.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        FlatQuad quad(0, 0, 40, 40, 0xFFFF0000u);
        quad.transient = false;
        renderer->QueueRenderCommand(&quad);
        Frame();
        EXPECT_EQ(Pixel(400, 300), 0xFFC0A060u) << "the sand at the centre";
        EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u) << "the quad queued after the floor";
    }
}

}  // namespace

namespace {

struct DepthQuad : FlatQuad {
    DepthQuad(float z, uint32_t c) : FlatQuad(300, 200, 500, 400, c), depth(z) {}
    // Selects the diffuse colour outright, so no texture takes part, and leaves culling, blending
    // and the depth states alone. The base version forces Cull::None, which would defeat the
    // culling checks below.
    void Execute(Device& d) override {
        XyzRhwVertex v[4] = {{left, top, depth, 1, colour, 0, 0},
                             {left, bottom, depth, 1, colour, 0, 1},
                             {right, top, depth, 1, colour, 1, 0},
                             {right, bottom, depth, 1, colour, 1, 1}};
        d.SetVertexFormat(VertexFormat::XyzRhwDiffuseTex1);
        d.SetTextureStageState(0, TSS::ColorOp, TexOp::SelectArg1);
        d.SetTextureStageState(0, TSS::ColorArg1, TexArg::Diffuse);
        d.SetTextureStageState(0, TSS::AlphaOp, TexOp::SelectArg1);
        d.SetTextureStageState(0, TSS::AlphaArg1, TexArg::Diffuse);
        d.SetTexture(0, nullptr);
        d.DrawPrimitiveUP(Prim::TriangleStrip, 2, v, sizeof(XyzRhwVertex));
    }
    float depth;
};

TEST_F(Golden, ClearResetsDepthWhateverTheDepthWriteStateAndCullingFollowsScreenWinding) {
    Device& d = *renderer->GetDevice();
    d.SetRenderState(RS::CullMode, Cull::None);  // the strip winds counter-clockwise on screen
    d.SetRenderState(RS::AlphaTestEnable, false);
    d.SetRenderState(RS::ZFunc, Cmp::LessEqual);
    d.SetRenderState(RS::ZWriteEnable, true);
    d.Clear(true, true, 0xFF000000u, 1.0f);
    // Executed directly, not queued, so the states set above are exactly those in force. Red
    // writes depth 0.2; green at 0.5 then fails LessEqual and leaves red in place.
    DepthQuad(0.2f, 0xFFFF0000u).Execute(d);
    DepthQuad(0.5f, 0xFF00FF00u).Execute(d);
    EXPECT_EQ(Pixel(400, 300), 0xFFFF0000u) << "the farther quad fails the depth test";
    d.SetRenderState(RS::CullMode, Cull::CCW);
    d.Clear(true, true, 0xFF000000u, 1.0f);
    DepthQuad(0.5f, 0xFF00FF00u).Execute(d);
    frame.clear();
    EXPECT_EQ(Pixel(400, 300), 0xFF000000u) << "counter-clockwise on screen: culled";
    d.SetRenderState(RS::CullMode, Cull::CW);
    // No clear is needed here: the culled quad wrote neither colour nor depth, so the buffer still
    // holds 1.0 and 0.5 passes.
    DepthQuad(0.5f, 0xFF00FF00u).Execute(d);
    frame.clear();
    EXPECT_EQ(Pixel(400, 300), 0xFF00FF00u);
    d.SetRenderState(RS::CullMode, Cull::None);
    d.Clear(true, true, 0xFF000000u, 1.0f);
    DepthQuad(0.2f, 0xFFFF0000u).Execute(d);
    d.SetRenderState(RS::ZWriteEnable, false);
    // OpenGL's own depth clear obeys the depth write mask, so the device has to lift it for the
    // clear. Otherwise 0.2 would stay, the green quad at 0.5 would fail and the pixel would be
    // black.
    d.Clear(true, true, 0xFF000000u, 1.0f);
    DepthQuad(0.5f, 0xFF00FF00u).Execute(d);
    frame.clear();
    EXPECT_EQ(Pixel(400, 300), 0xFF00FF00u) << "the clear reset the depth written before";
}

// The game's own window, with its maximise box.
class GoldenWindow : public Golden {
  protected:
    // Set in the constructor because SetUp, which passes it to the window, runs after
    // construction.
    GoldenWindow() { maximiseBox = true; }
    // Pumps the window's events until its client area is w x h (bounded: a window that never
    // gets there fails the size checks below).
    void PumpUntilClientIs(int w, int h) {
        // The window system may apply a resize some time after it is asked for. The wait is 400
        // rounds of 5 ms, about two seconds, and then it returns without reporting anything.
        for (int i = 0; i < 400; ++i) {
            plat::Event e;
            while (plat::CurrentShell().PollEvent(e)) {
            }
            plat::Rect r = plat::CurrentShell().MainWindowRect();
            // The window rectangle includes the caption, so its height is taken off before
            // comparing with the client height.
            if (r.right - r.left == w && r.bottom - r.top - plat::kCaptionHeight == h) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The picture as the window shows it.
    uint32_t Shown(const std::vector<uint32_t>& window, int w, int x, int y) {
        // Rows are w pixels long, unlike in Pixel, because a maximised window is wider than 800.
        return window[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
};

TEST_F(GoldenWindow, MaximisedThePictureStretchesOverTheClientAreaAndRestoredItIs800x600Again) {
    // Left half red, right half blue, a green square in the bottom-right corner.
    FlatQuad left(0, 0, 400, 600, 0xFFFF0000u), right(400, 0, 800, 600, 0xFF0000FFu);
    FlatQuad corner(700, 500, 800, 600, 0xFF00FF00u);
    for (FlatQuad* q : {&left, &right, &corner}) {
        q->transient = false;
    }
    auto draw = [&] {
        // The queue runs last in, first out: the corner goes over the blue.
        for (FlatQuad* q : {&corner, &right, &left}) {
            renderer->QueueRenderCommand(q);
        }
        // The quads are queued again for every frame drawn, so each call gives the complete
        // picture.
        Frame();
    };

    plat::CurrentShell().SetMaximised(true);
    plat::Rect desktop = plat::CurrentShell().DesktopRect();
    int fullW = desktop.right - desktop.left;
    int fullH = desktop.bottom - desktop.top - plat::kCaptionHeight;
    // On a desktop no wider than 800 the picture would not be stretched across and the checks
    // below would show nothing.
    ASSERT_GT(fullW, 800) << "the test screen must be larger than the window";
    PumpUntilClientIs(fullW, fullH);
    draw();
    draw();
    std::vector<uint32_t> window;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->GetDevice()->ReadWindow(window, w, h));
    EXPECT_EQ(w, fullW);
    EXPECT_EQ(h, fullH);
    EXPECT_EQ(Shown(window, w, w / 4, h / 2), 0xFFFF0000u);
    EXPECT_EQ(Shown(window, w, w * 3 / 4, h / 2), 0xFF0000FFu);
    EXPECT_EQ(Shown(window, w, w - 2, h - 2), 0xFF00FF00u) << "the corner reaches the client area's corner";
    // The green square starts at 700 of 800 and 500 of 600, which is 7/8 and 5/6 of the client
    // area. In a client area of 1600 x 900 that is (1400, 750), so (1396, 746) must be blue and
    // (1404, 754) green; the four pixels of margin keep clear of filtered edges.
    EXPECT_EQ(Shown(window, w, w * 7 / 8 - 4, h * 5 / 6 - 4), 0xFF0000FFu);
    EXPECT_EQ(Shown(window, w, w * 7 / 8 + 4, h * 5 / 6 + 4), 0xFF00FF00u);
    EXPECT_EQ(Pixel(799, 599), 0xFF00FF00u) << "the back buffer itself stays 800 x 600";

    plat::CurrentShell().SetMaximised(false);
    PumpUntilClientIs(800, 600);
    draw();
    draw();
    ASSERT_TRUE(renderer->GetDevice()->ReadWindow(window, w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Without stretching the edges are exact again: red ends at 399, and blue at 699 meets the
    // square that starts at 700.
    EXPECT_EQ(Shown(window, w, 399, 300), 0xFFFF0000u);
    EXPECT_EQ(Shown(window, w, 400, 300), 0xFF0000FFu);
    EXPECT_EQ(Shown(window, w, 699, 599), 0xFF0000FFu);
    EXPECT_EQ(Shown(window, w, 700, 500), 0xFF00FF00u);
    std::vector<uint32_t> back;
    ASSERT_TRUE(renderer->GetDevice()->ReadBackBuffer(back, w, h));
    // Vector equality compares length and every pixel, so a filtered or shifted copy fails even
    // where the single samples above agree.
    EXPECT_TRUE(back == window) << "at 800 x 600 the window shows the back buffer pixel for pixel";
}

}  // namespace

// Managed textures hold no CPU copy until one is asked for; the copy then made from the driver's
// is exactly what went in, in every texel layout, and what a lock changes stays in it.
TEST_F(Golden, AManagedTexturesCopyComesBackFromTheDriverTexelForTexel) {
    Device& d = *renderer->GetDevice();
    struct Case {
        Format format;
        std::vector<uint8_t> texels;
    };
    // 64 bytes for four bytes a texel and 32 for two. DXT3 shares the wide pattern, so its data
    // goes in here as 64 bytes of texels, not as a packed 16-byte block.
    std::vector<uint8_t> wide(4 * 4 * 4), narrow(4 * 4 * 2);
    for (size_t i = 0; i < wide.size(); ++i) {
        // An odd step modulo 256 gives 64 different values (11, 48, 85, 122 and on), so swapped
        // channels, rows or texels cannot compare equal.
        wide[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    for (size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = static_cast<uint8_t>(i * 53 + 7);
    }
    const Case cases[] = {
        {Format::A8R8G8B8, wide}, {Format::X8R8G8B8, wide}, {Format::DXT3, wide}, {Format::A4R4G4B4, narrow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        auto t = d.CreateTexture(4, 4, c.format, Pool::Managed, c.texels.data());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Texels(), c.texels);
        LockedRect r;
        ASSERT_TRUE(t->LockRect(r, false));
        // Flips every bit of the first byte, 11 to 244 in the wide pattern, so the change shows
        // whatever the value was. The pointer is used between lock and unlock only.
        static_cast<uint8_t*>(r.bits)[0] ^= 0xFF;
        t->UnlockRect();
        auto again = d.CreateTexture(4, 4, c.format, Pool::Managed);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Texels(), std::vector<uint8_t>(c.texels.size(), 0)) << "a new texture is clear";
        std::vector<uint8_t> changed = c.texels;
        changed[0] ^= 0xFF;
        // Compares the whole texture, so both the changed byte and the untouched rest must have
        // survived the unlock.
        EXPECT_EQ(t->Texels(), changed);
    }
}
