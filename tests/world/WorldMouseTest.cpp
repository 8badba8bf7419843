/*
 * Checks that a cursor position with its origin at the top left becomes a world point around the
 * camera centre, with y flipped and z set to zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/Camera.h"
#include "world/WorldMouse.h"

namespace {

TEST(WorldMouse, CursorBecomesAWorldPointAroundTheCameraCentre) {
    struct Case {
        float cx, cy;  // cursor in the 800 x 600 screen
        Vec3 centre;
        Vec3 world;
    };
    // In the last row the cursor is 10 right of and 20 above (400, 300), so -50 + 10 = -40 and 75
    // + 20 = 95.
    const Case cases[] = {
        {400, 300, Vec3(3000, 3000, 0), Vec3(3000, 3000, 0)},  // the screen centre is the camera's
        {0, 0, Vec3(3000, 3000, 0), Vec3(2600, 3300, 0)},      // top left: world y grows upwards
        {800, 600, Vec3(0, 0, 0), Vec3(400, -300, 0)},
        {410, 280, Vec3(-50, 75, 7), Vec3(-40, 95, 0)},
    };
    Camera cam;
    cam.Init(800, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + ", " + std::to_string(c.cy));
        cam.centre = c.centre;
        RefreshWorldMouse(c.cx, c.cy, cam);
        EXPECT_FLOAT_EQ(WorldMouse.x, c.world.x);
        EXPECT_FLOAT_EQ(WorldMouse.y, c.world.y);
        EXPECT_FLOAT_EQ(WorldMouse.z, 0.0f);
    }
}

}  // namespace
