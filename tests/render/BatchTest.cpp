/*
 * Checks how queued sprites become draw calls. Sprites enter a sorted queue, drawn by Render, or
 * an unsorted list, drawn by FlushList; neighbours with the same texture slot share one draw. Each
 * sprite is written as two triangles, six vertices, into a vertex buffer that is locked, filled,
 * unlocked and drawn. The tests read the results from the recording device's draws and log, so the
 * log is emptied once the set-up is done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "RenderFixture.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"

using namespace plat::gfx;

class Batch : public TexturesFixture {
  protected:
    void SetUp() override {
        TexturesFixture::SetUp();
        for (int i = 0; i < 8; ++i) {
            images.files["t" + std::to_string(i)] = {16, 16};
            // The textures load in order into slots 0 to 7, so a test can name a texture by its
            // slot number.
            textures.Load("t" + std::to_string(i), Format::DXT3);
        }
        ASSERT_TRUE(batch.CreateVertexBuffer(device, &textures));
        device.ClearLog();
    }
    // The fixture owns the sheet through a unique_ptr, so the returned pointer stays valid when
    // the vector grows.
    AnimationSheet* Sheet(int slot, bool additive = false) {
        auto s = std::make_unique<AnimationSheet>();
        s->currentTexture = slot;
        s->cellWidth = s->cellHeight = 16;
        s->frameCount = 1;
        s->frames.resize(1);
        s->additive = additive;
        sheets.push_back(std::move(s));
        return sheets.back().get();
    }
    // The batch is given plain pointers, so the fixture keeps the sprites alive until the test is
    // over.
    Sprite* Make(AnimationSheet* sheet, float x) {
        sprites.push_back(CreateSprite(Vec3(x, 0, 0), sheet));
        return sprites.back().get();
    }
    SpriteBatch batch;
    std::vector<std::unique_ptr<AnimationSheet>> sheets;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

TEST_F(Batch, HigherSlotsDrawFirstAndEqualSlotsKeepTheirOrder) {
    AnimationSheet* five = Sheet(5);
    AnimationSheet* two = Sheet(2);
    batch.AddSorted(Make(five, 100));
    batch.AddSorted(Make(two, 200));
    batch.AddSorted(Make(five, 300));
    batch.Render();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].texture, textures.GetTexture(5));
    // Two sprites of two triangles each; the sprite of slot 2 queued between them does not split
    // the run.
    EXPECT_EQ(device.draws[0].primCount, 4);
    EXPECT_FLOAT_EQ(device.draws[0].Xyz(0).x, 100 - 6.0f);  // the first queued of slot 5
    // Vertex 6 is the first one of the second sprite.
    EXPECT_FLOAT_EQ(device.draws[0].Xyz(6).x, 300 - 6.0f);
    EXPECT_EQ(device.draws[1].texture, textures.GetTexture(2));
    // The second run follows the 12 vertices of the first in the same buffer, which is why one
    // lock is enough.
    EXPECT_EQ(device.draws[1].firstVertex, 12);
    EXPECT_EQ(device.LogLines("Lock").size(), 1u);
    // Triangles (0, 1, 2) and (1, 2, 3) of the quad.
    const DrawRecord& d = device.draws[1];
    // The six vertices are the corners 0, 1, 2, 1, 2, 3, so vertex 3 repeats vertex 1 and vertex 4
    // repeats vertex 2.
    EXPECT_FLOAT_EQ(d.Xyz(3).y, d.Xyz(1).y);
    EXPECT_FLOAT_EQ(d.Xyz(4).x, d.Xyz(2).x);
}

TEST_F(Batch, NoSheetSlotDrawsFirstUntexturedAndDuplicatesDrawTwice) {
    // As an unsigned number -1 is the largest slot, which puts it before slot 7.
    AnimationSheet* none = Sheet(-1);
    AnimationSheet* seven = Sheet(7);
    Sprite* s = Make(seven, 0);
    batch.AddSorted(s);
    batch.AddSorted(Make(none, 0));
    batch.AddSorted(s);
    batch.Render();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].texture, nullptr);
    EXPECT_EQ(device.draws[1].primCount, 4);
}

TEST_F(Batch, AFullBufferFlushesAndLocksAgain) {
    AnimationSheet* one = Sheet(1);
    // One sprite more than the buffer holds: 1364 fit, giving 2728 triangles, and the last one
    // needs a second lock and draws from vertex 0.
    for (int i = 0; i < 1365; ++i) {
        batch.AddSorted(Make(one, static_cast<float>(i)));
    }
    batch.Render();
    EXPECT_EQ(device.locks, 2);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].primCount, 1364 * 2);
    EXPECT_EQ(device.draws[1].firstVertex, 0);
    EXPECT_EQ(device.draws[1].primCount, 2);
    EXPECT_FLOAT_EQ(device.draws[1].Xyz(0).x, 1364 - 6.0f);
    std::vector<std::string> order;
    for (const std::string& l : device.log) {
        // State changes are left out so that the order of locking and drawing can be compared
        // alone; each draw must come after its unlock.
        if (l == "Lock" || l == "Unlock" || l.rfind("Draw", 0) == 0) {
            order.push_back(l);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Lock", "Unlock", "Draw TriangleList 0 2728", "Lock", "Unlock",
                                               "Draw TriangleList 0 2"}));
}

TEST_F(Batch, AdditiveRunsBlendOntoTheSceneAndTheNextRunRestores) {
    // Slot 6 sorts before slot 3, so the additive run is the first draw and the normal one has to
    // undo its blending.
    batch.AddSorted(Make(Sheet(6, true), 0));
    batch.AddSorted(Make(Sheet(3), 0));
    batch.Render();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].State(RS::DestBlend), static_cast<uint32_t>(Blend::One));
    EXPECT_EQ(device.draws[1].State(RS::DestBlend), static_cast<uint32_t>(Blend::InvSrcAlpha));
    EXPECT_EQ(device.draws[0].Stage(TSS::ColorArg1), static_cast<uint32_t>(TexArg::Diffuse));
    EXPECT_EQ(device.draws[0].Stage(TSS::AlphaArg2), static_cast<uint32_t>(TexArg::Diffuse));
    EXPECT_EQ(device.draws[0].State(RS::CullMode), static_cast<uint32_t>(Cull::None));
    // The device must also be left with normal blending once the batch is done.
    EXPECT_EQ(device.GetRenderState(RS::DestBlend), static_cast<uint32_t>(Blend::InvSrcAlpha));
}

TEST_F(Batch, SortedOnlyRenderAndTheFloorList) {
    Sprite* a = Make(Sheet(4, true), 0);
    Sprite* b = Make(Sheet(4), 0);
    Sprite* c = Make(Sheet(1), 0);
    // The first two share slot 4 and form one run, though only the first is additive.
    batch.AddUnsorted(a);
    batch.AddUnsorted(b);
    batch.AddUnsorted(c);
    batch.Render();
    EXPECT_TRUE(device.draws.empty()) << "with nothing sorted, Render draws nothing";
    batch.FlushList();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].primCount, 4);
    // A single additive sprite switches the blending of its whole run, including the plain sprite
    // drawn with it.
    EXPECT_EQ(device.draws[0].State(RS::DestBlend), static_cast<uint32_t>(Blend::One))
        << "one additive sprite";
    // FlushList starts each run at the beginning of the buffer, unlike Render, which continues
    // after the run before.
    EXPECT_EQ(device.draws[1].firstVertex, 0);
    EXPECT_EQ(device.draws[1].State(RS::DestBlend), static_cast<uint32_t>(Blend::InvSrcAlpha));
    EXPECT_EQ(device.draws[0].Stage(TSS::ColorArg1), static_cast<uint32_t>(TexArg::Texture));
    EXPECT_EQ(batch.UnsortedCount(), 3u) << "drawing does not empty the list";
}

// The draw order is the queue's, stably ordered by slot as an unsigned number, highest first:
// near slots, slot -1, slots far apart, and a sheet that changes frame after its sprite queued.
TEST_F(Batch, DrawOrderIsTheQueueStablyByDescendingSlot) {
    struct Case {
        const char* name;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"near slots", {3, 1, 3, 7, 1, 0, 7, 3}},
        {"with no texture", {2, -1, 5, -1, 2}},
        {"far apart", {1, 9000, 4, 1, 70000, 9000, -1}},
        {"one slot", {6, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        // Render leaves the queue filled, as the count at the end of the round shows, so the last
        // case's sprites must be cleared out.
        batch.Clear();
        std::vector<std::pair<uint32_t, float>> expected;
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const float x = static_cast<float>(i) * 100.0f;
            batch.AddSorted(Make(Sheet(c.slots[i]), x));
            // The sprites stand 100 apart, so the x of the first vertex tells which one was drawn.
            expected.push_back({static_cast<uint32_t>(c.slots[i]), sprites.back()->GetVertices()[0].x});
        }
        // This is the reference order. Slots 2, -1, 5, -1, 2 give the queue positions 1, 3, 2, 0,
        // 4: both -1 first, then 5, then both 2, with equal slots in the order they came.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        batch.Render();
        std::vector<float> drawn;
        for (const DrawRecord& d : device.draws) {
            // Steps from sprite to sprite, since each takes six vertices, whatever way they were
            // split into draws.
            for (int v = 0; v < d.VertexCount(); v += 6) {
                drawn.push_back(d.Xyz(v).x);
            }
        }
        std::vector<float> want;
        for (const auto& e : expected) {
            want.push_back(e.second);
        }
        EXPECT_EQ(drawn, want);
        EXPECT_EQ(batch.SortedCount(), c.slots.size());
    }
    // The key is the slot at queue time; the texture is the slot at draw time.
    batch.Clear();
    device.ClearLog();
    AnimationSheet* turning = Sheet(1);
    batch.AddSorted(Make(Sheet(2), 0));
    batch.AddSorted(Make(turning, 100));
    // The sprite was queued under slot 1, so it still draws after slot 2 although its sheet now
    // shows slot 5.
    turning->currentTexture = 5;
    batch.Render();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].texture, textures.GetTexture(2));
    EXPECT_EQ(device.draws[1].texture, textures.GetTexture(5));
}
