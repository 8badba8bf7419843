#pragma once
#include "base/VecMath.h"

class Camera;

// The cursor in world units (z = 0), refreshed once a frame from the cursor and the camera.
extern Vec3 WorldMouse;

// x = cursor x + camera centre x - half width; y = camera centre y - cursor y + half height.
void RefreshWorldMouse(float cursorX, float cursorY, const Camera& cam);

// The mouse on the screen as the program read it this frame; outside the screen and no button
// held when there is no program.
struct ScreenMouse {
    int x = -1;
    int y = -1;
    bool leftHeld = false;
};
ScreenMouse ReadScreenMouse();
