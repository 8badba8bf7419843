#pragma once
#include "platform/api/Gfx.h"

// A queued screen draw. A transient command belongs to the queue once queued and is deleted
// after it has run; any other stays with its creator, who keeps it alive until it has run.
class RenderCommand {
  public:
    virtual ~RenderCommand() = default;
    virtual void Execute(plat::gfx::Device& device) = 0;
    virtual bool IsTransient() { return transient; }

    bool transient = true;
};
