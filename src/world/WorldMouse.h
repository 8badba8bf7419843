#pragma once
#include "base/VecMath.h"

class Camera;

// The cursor in world units (z = 0), refreshed once a frame from the cursor and the camera.
extern Vec3 WorldMouse;

// x = cursor x + camera centre x - half width; y = camera centre y - cursor y + half height.
void RefreshWorldMouse(float cursorX, float cursorY, const Camera& cam);
