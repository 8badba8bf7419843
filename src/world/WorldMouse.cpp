/*
 * Turns the cursor into a world point, and separately reads the raw screen mouse.
 */
#include "world/WorldMouse.h"

#include "base/Services.h"
#include "render/Camera.h"

Vec3 WorldMouse;

void RefreshWorldMouse(float cursorX, float cursorY, const Camera& cam) {
    WorldMouse.x = cursorX + cam.centre.x - static_cast<float>(cam.halfWidth);
    // Screen y is subtracted: with centre 0 and half height 300, cursor y 100 gives 200.
    WorldMouse.y = cam.centre.y - cursorY + static_cast<float>(cam.halfHeight);
    WorldMouse.z = 0.0f;
}

ScreenMouse ReadScreenMouse() {
    ScreenMouse m;
    if (gServices) {
        gServices->GetCursorPosition(m.x, m.y);
        m.leftHeld = gServices->IsMouseButtonHeld(0);
    }
    return m;
}
