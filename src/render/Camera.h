#pragma once
#include "base/VecMath.h"
#include "platform/api/Gfx.h"

// The 2D view: the world point at the screen centre, half the view in world units and the
// transforms drawn with. World y grows upwards, screen y downwards; one pixel is one unit.
class Camera {
  public:
    void Init(int width, int height);
    void CenterOn(const Vec3& position);
    void ScreenToWorld(Vec3& out, int screenX, int screenY) const;
    void Apply(plat::gfx::Device& device) const;

    int halfWidth = 0;
    int halfHeight = 0;
    Vec3 centre;
    plat::gfx::Matrix world = plat::gfx::MatrixIdentity();
    plat::gfx::Matrix view = plat::gfx::MatrixIdentity();
    plat::gfx::Matrix projection = plat::gfx::MatrixIdentity();
};

// The camera frames are drawn with; null before the first level load.
extern Camera* ActiveCamera;

// Camera::Apply of the active camera, when there is one.
void ApplyActiveCamera(plat::gfx::Device& device);

// A new camera with a zero centre and the given view, stored in holder and returned. The holder
// owns it.
Camera* CreateCamera(Camera*& holder, int width, int height);
