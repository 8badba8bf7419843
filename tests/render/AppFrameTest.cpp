/*
 * Drives the program's start-up and frames on recording drivers and reads the device's log instead
 * of a screen. Init has to succeed before RunFrame, as it makes the renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Program.h"
#include "platform/record/RecordingDevice.h"
#include "render/Renderer.h"
#include "support/ProgramFixture.h"

class AppFrame : public OnRecordDrivers {};

TEST_F(AppFrame, StartUpMakesTheRendererAndEveryFrameEndsInIt) {
    ProgramObjects objects(drivers);
    ASSERT_TRUE(objects.app.Init());
    ASSERT_NE(objects.app.renderer, nullptr);
    EXPECT_EQ(objects.app.timer, objects.app.renderer->GetTimer());
    auto& d = *static_cast<plat::gfx::RecordingDevice*>(objects.app.renderer->GetDevice());
    int afterStartUp = d.presents;
    EXPECT_EQ(objects.app.RunFrame(), 0);
    // Emptied between the frames so that log[0] is the second frame's first entry; the presents
    // counter runs on.
    d.ClearLog();
    EXPECT_EQ(objects.app.RunFrame(), 0);
    EXPECT_EQ(d.presents - afterStartUp, 2);
    // The frame turns culling off before anything is drawn, then the renderer presents.
    ASSERT_GE(d.log.size(), 2u);
    EXPECT_EQ(d.log[0], "RS CullMode 0");
    EXPECT_NE(std::find(d.log.begin(), d.log.end(), "Present"), d.log.end());
}

TEST_F(AppFrame, NoDeviceEndsStartUp) {
    ProgramObjects objects(drivers);
    // Two refused creates are enough for Init to give up, with both renderer pointers null.
    fakes.graphics.failCreates = 2;
    EXPECT_FALSE(objects.app.Init());
    EXPECT_EQ(objects.app.renderer, nullptr);
    EXPECT_EQ(RendererInstance, nullptr);
}
