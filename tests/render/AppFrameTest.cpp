#include <gtest/gtest.h>

#include "app/Program.h"
#include "platform/RecordingDevice.h"
#include "render/Renderer.h"
#include "support/TempFolder.h"

class AppFrame : public InTempFolder {};

TEST_F(AppFrame, StartUpMakesTheRendererAndEveryFrameEndsInIt) {
    ProgramObjects objects(false);
    ASSERT_TRUE(objects.app.Init());
    ASSERT_NE(objects.app.renderer, nullptr);
    EXPECT_EQ(objects.app.timer, objects.app.renderer->GetTimer());
    auto& d = *static_cast<plat::gfx::RecordingDevice*>(objects.app.renderer->GetDevice());
    EXPECT_EQ(objects.app.RunFrame(), 0);
    EXPECT_EQ(objects.app.RunFrame(), 0);
    EXPECT_EQ(d.presents, 2);
    EXPECT_EQ(d.GetRenderState(plat::gfx::RS::CullMode), static_cast<uint32_t>(plat::gfx::Cull::None));
}

TEST_F(AppFrame, NoDeviceEndsStartUp) {
    ProgramObjects objects(false);
    plat::gfx::SetSystemFactory([] {
        auto s = std::make_unique<plat::gfx::RecordingSystem>();
        s->failCreates = 2;
        return s;
    });
    EXPECT_FALSE(objects.app.Init());
    EXPECT_EQ(objects.app.renderer, nullptr);
    EXPECT_EQ(RendererInstance, nullptr);
}
