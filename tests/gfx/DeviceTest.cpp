/*
 * Checks the matrix helpers, then drives a RecordingDevice and a RecordingSystem and looks at what
 * they kept. The device holds state that can be read back, writes calls as text to log, and adds
 * an entry to draws for a draw call, through which that draw's state and vertices can be read. A
 * test therefore makes its calls first and inspects those lists afterwards. The device tests each
 * build their own device, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/api/Gfx.h"
#include "platform/record/RecordingDevice.h"

using namespace plat::gfx;

TEST(Matrices, OrthoMapsTheViewAndDepthRange) {
    Matrix p = MatrixOrthoLH(800, 600, 0, 50);
    auto apply = [](const Matrix& m, float x, float y, float z) {
        float in[4] = {x, y, z, 1};
        float out[4] = {};
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                // A point is a row vector multiplied from the left, so in a product the left
                // matrix is applied first.
                out[j] += in[k] * m.m[k][j];
            }
        }
        return std::array<float, 4>{out[0], out[1], out[2], out[3]};
    };
    // Half the view is 400 by 300, so this corner lands on x 1 and y -1, and the far depth 50
    // lands on 1.
    auto a = apply(p, 400, -300, 50);
    EXPECT_FLOAT_EQ(a[0], 1.0f);
    EXPECT_FLOAT_EQ(a[1], -1.0f);
    EXPECT_FLOAT_EQ(a[2], 1.0f);
    // The translation has to stand on the left: the point moves to the origin and is then scaled.
    // Swapped, x would come out as 1000 * 2 / 800 - 1000 = -997.5.
    auto b = apply(MatrixMultiply(MatrixTranslation(-1000, -2000, 0), p), 1000, 2000, 0);
    EXPECT_FLOAT_EQ(b[0], 0.0f);
    EXPECT_FLOAT_EQ(b[1], 0.0f);
    EXPECT_FLOAT_EQ(b[2], 0.0f);
}

TEST(Device, StartsWithTheFixedFunctionDefaults) {
    RecordingDevice d;
    EXPECT_EQ(d.GetRenderState(RS::ZFunc), static_cast<uint32_t>(Cmp::LessEqual));
    EXPECT_EQ(d.GetRenderState(RS::CullMode), static_cast<uint32_t>(Cull::CCW));
    EXPECT_EQ(d.GetRenderState(RS::AlphaBlendEnable), 0u);
    // Lighting starts on and blending off, so code that wants unlit, blended drawing has to set
    // both.
    EXPECT_EQ(d.GetRenderState(RS::Lighting), 1u);
    EXPECT_EQ(d.GetTextureStageState(TSS::ColorOp), static_cast<uint32_t>(TexOp::Modulate));
    EXPECT_EQ(d.GetTextureStageState(TSS::AlphaOp), static_cast<uint32_t>(TexOp::SelectArg1));
    EXPECT_EQ(d.GetTransform(TransformType::Projection), MatrixIdentity());
}

TEST(Device, DrawsRecordTheStateTheyWereMadeUnder) {
    RecordingDevice d;
    auto vb = d.CreateVertexBuffer(24 * 6);
    ASSERT_TRUE(vb);
    d.SetStreamSource(vb.get(), 24);
    auto* v = static_cast<XyzVertex*>(vb->LockDiscard());
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 6; ++i) {
        // x holds the vertex's own index, which lets the checks below tell which vertices a draw
        // took.
        v[i] = XyzVertex{static_cast<float>(i), 0, 0, 0xFF00FF00u, 0, 0};
    }
    vb->Unlock();
    d.SetRenderState(RS::DestBlend, Blend::One);
    // Start vertex 3 and one triangle take vertices 3 to 5, so the draw's vertex 0 has x 3.
    d.DrawPrimitive(Prim::TriangleList, 3, 1);
    d.SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    d.DrawPrimitive(Prim::TriangleList, 0, 2);

    ASSERT_EQ(d.draws.size(), 2u);
    // The first draw must still report One although the state was changed after it.
    EXPECT_EQ(d.draws[0].State(RS::DestBlend), static_cast<uint32_t>(Blend::One));
    EXPECT_EQ(d.draws[1].State(RS::DestBlend), static_cast<uint32_t>(Blend::InvSrcAlpha));
    EXPECT_EQ(d.draws[0].VertexCount(), 3);
    EXPECT_FLOAT_EQ(d.draws[0].Xyz(0).x, 3.0f);
    EXPECT_FLOAT_EQ(d.draws[1].Xyz(5).x, 5.0f);
    // The whole log is compared, so an extra, missing or reordered call fails the test too. 144 is
    // six vertices of 24 bytes.
    std::vector<std::string> expect = {
        "CreateVertexBuffer 144", "Stream buffer 24",      "Lock",           "Unlock",
        "RS DestBlend 1",         "Draw TriangleList 3 1", "RS DestBlend 3", "Draw TriangleList 0 2"};
    EXPECT_EQ(d.log, expect);
}

TEST(Device, UserMemoryDrawsUnsetTheStream) {
    RecordingDevice d;
    auto vb = d.CreateVertexBuffer(240);
    d.SetStreamSource(vb.get(), 24);
    XyzRhwVertex quad[4] = {};
    quad[3].x = 7;
    // A strip of two triangles takes four vertices. Afterwards no stream is set, so a later draw
    // from the buffer needs SetStreamSource again.
    d.DrawPrimitiveUP(Prim::TriangleStrip, 2, quad, sizeof(XyzRhwVertex));
    EXPECT_EQ(d.GetStreamSource(), nullptr);
    ASSERT_EQ(d.draws.size(), 1u);
    EXPECT_EQ(d.draws[0].VertexCount(), 4);
    EXPECT_FLOAT_EQ(d.draws[0].XyzRhw(3).x, 7.0f);
}

TEST(Textures, ManagedLockKeepsACopyAndDefaultPoolRefuses) {
    RecordingDevice d;
    uint32_t texels[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    auto managed = d.CreateTexture(2, 2, Format::A8R8G8B8, Pool::Managed, texels);
    auto pooled = d.CreateTexture(2, 2, Format::A8R8G8B8, Pool::Default, texels);
    LockedRect r;
    ASSERT_TRUE(managed->LockRect(r, true));
    // Two texels of four bytes make a row of 8 bytes.
    EXPECT_EQ(r.pitch, 8);
    EXPECT_EQ(static_cast<uint32_t*>(r.bits)[3], 0xFF000004u);
    LockedRect again;
    EXPECT_FALSE(managed->LockRect(again, true)) << "a texture locks once at a time";
    managed->UnlockRect();
    // The one upload counted here is from creating the texture with its texels.
    EXPECT_EQ(static_cast<RecordingTexture*>(managed.get())->uploads, 1)
        << "a read-only lock uploads nothing";
    ASSERT_TRUE(managed->LockRect(r, false));
    managed->UnlockRect();
    // Unlocking a writable lock counts as an upload even though no texel was changed.
    EXPECT_EQ(static_cast<RecordingTexture*>(managed.get())->uploads, 2);
    EXPECT_FALSE(pooled->LockRect(r, false));
    EXPECT_EQ(pooled->GetLevelDesc().format, Format::A8R8G8B8);
    // This format has two bytes a texel: 16 * 2 = 32.
    EXPECT_EQ(d.CreateTexture(16, 16, Format::A4R4G4B4, Pool::Managed)->Pitch(), 32);
}

TEST(Textures, StageStatesOtherThanStageZeroAreIgnored) {
    RecordingDevice d;
    d.SetTextureStageState(1, TSS::ColorOp, TexOp::SelectArg2);
    EXPECT_EQ(d.GetTextureStageState(TSS::ColorOp), static_cast<uint32_t>(TexOp::Modulate));
    // The call leaves no trace in the log either, so a log comparison won't show it.
    EXPECT_TRUE(d.log.empty());
}

TEST(System, RecordingSystemFailsOnRequest) {
    RecordingSystem s;
    // One failure is used up by the first call, so the second succeeds. Both requests are listed,
    // the failed one included.
    s.failCreates = 1;
    PresentParams p;
    EXPECT_EQ(s.CreateDevice(p, true), nullptr);
    EXPECT_NE(s.CreateDevice(p, false), nullptr);
    EXPECT_EQ(s.hardwareRequests, (std::vector<bool>{true, false}));
}
