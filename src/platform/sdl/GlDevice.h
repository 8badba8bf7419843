#pragma once
#include <memory>
#include <vector>

#include "platform/api/Gfx.h"

namespace plat::gfx {

// OpenGL on the game window.
std::unique_ptr<System> CreateGlSystem();

// The plainest way to draw textured quads on the OpenGL device, for measuring the device against
// it: one buffer filled per call, one draw per run of equal texture, fixed blending. Null on
// other devices.
class BareQuadLoop {
  public:
    virtual ~BareQuadLoop() = default;
    struct Run {
        Texture* texture;
        int vertexCount;
    };
    // Vertices as triangle lists, in run order, drawn with the device's current transforms.
    virtual void Draw(const XyzVertex* vertices, const std::vector<Run>& runs) = 0;
};
std::unique_ptr<BareQuadLoop> CreateBareQuadLoop(Device& device);

// The plainest frame on the OpenGL device's window, for measuring the device's own empty frame
// against it: the window's buffer cleared and presented, nothing else. Null on other devices.
class BareClearPresent {
  public:
    virtual ~BareClearPresent() = default;
    virtual void Frame(uint32_t argb) = 0;
};
std::unique_ptr<BareClearPresent> CreateBareClearPresent(Device& device);

}  // namespace plat::gfx
