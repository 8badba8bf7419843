/*
 * Holds the transforms that frames are drawn with and turns screen pixels back into world points.
 * CenterOn sets centre and view together, so drawing and ScreenToWorld agree; Init has to supply
 * the half sizes first.
 */
#include "render/Camera.h"

Camera* ActiveCamera = nullptr;

void Camera::Init(int width, int height) {
    halfWidth = width >> 1;
    halfHeight = height >> 1;
    world = plat::gfx::MatrixIdentity();
    projection = plat::gfx::MatrixOrthoLH(static_cast<float>(width), static_cast<float>(height), 0.0f, 50.0f);
}

void Camera::CenterOn(const Vec3& position) {
    centre = Vec3(position.x, position.y, 0.0f);
    view = plat::gfx::MatrixTranslation(-position.x, -position.y, 0.0f);
}

void Camera::ScreenToWorld(Vec3& out, int screenX, int screenY) const {
    // In an 800 by 600 view centred on (1000, 500), pixel (0, 0) gives the world point (600, 800).
    out.x = static_cast<float>(screenX) + centre.x - static_cast<float>(halfWidth);
    out.y = centre.y - static_cast<float>(screenY) + static_cast<float>(halfHeight);
    out.z = 0.0f;
}

void Camera::Apply(plat::gfx::Device& device) const {
    device.SetTransform(plat::gfx::TransformType::World, world);
    device.SetTransform(plat::gfx::TransformType::Projection, projection);
    device.SetTransform(plat::gfx::TransformType::View, view);
}

void ApplyActiveCamera(plat::gfx::Device& device) {
    if (ActiveCamera) {
        ActiveCamera->Apply(device);
    }
}

Camera* CreateCamera(Camera*& holder, int width, int height) {
    auto* camera = new Camera();
    camera->Init(width, height);
    holder = camera;
    return camera;
}
