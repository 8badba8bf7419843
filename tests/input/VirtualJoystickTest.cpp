/*
 * Runs the SDL joystick backend against a virtual controller: raw axis values go in, Poll brings
 * ranged ones out, and a detach follows. The test skips where no virtual controller can be made.
 */
#include <gtest/gtest.h>

#include "app/InputManager.h"
#include "platform/api/Input.h"
#include "platform/sdl/SdlInput.h"

namespace {

TEST(VirtualJoystick, TheSdlControllerPathReadsRangedAxes) {
    std::unique_ptr<plat::input::Backend> sdl = plat::input::CreateSdlBackend();
    ASSERT_EQ(sdl->Init(), plat::input::Result::Ok);
    EXPECT_EQ(sdl->OpenFirstJoystick(-1000, 1000), nullptr);  // nothing attached yet
    if (!plat::input::AttachVirtualJoystick(3, 4, 1)) {
        GTEST_SKIP() << "this SDL cannot make a virtual controller";
    }
    JoystickInput joy;
    joy.device = sdl->OpenFirstJoystick(-1000, 1000);
    ASSERT_NE(joy.device, nullptr);

    struct AxisCase {
        int16_t raw;
        int32_t ranged;
    };
    for (AxisCase c :
         {AxisCase{32767, 1000}, AxisCase{-32768, -1000}, AxisCase{0, 0}, AxisCase{16384, 500}}) {
        ASSERT_TRUE(plat::input::SetVirtualJoystickAxis(1, c.raw));
        joy.Poll();
        // Raw 16384 is half of 32767 and gives 500; both raw ends reach the range ends exactly.
        EXPECT_EQ(joy.state.axes[1], c.ranged) << c.raw;
    }
    EXPECT_EQ(joy.state.pov[0], 0xFFFFFFFFu);  // hat centred

    plat::input::DetachVirtualJoystick();
    joy.Poll();  // gone: one re-acquisition attempt, no crash, the last state kept
    // This 500 is left from the last case of the loop, so reordering the cases changes it.
    EXPECT_EQ(joy.state.axes[1], 500);
    joy.device.reset();
}

}  // namespace
