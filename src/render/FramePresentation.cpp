#include "base/Debug.h"
#include "base/Timer.h"
#include "platform/api/Clock.h"
#include "platform/formats/Image.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/RenderCommand.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"

using namespace plat::gfx;

void Renderer::LimitFrameRate() {
    FrameLimiterState& l = frameLimiter;
    if (!l.timer) {
        l.timer = std::make_unique<Timer>();
    }
    // The time since the previous pass ended, measured afresh every frame: a delta left over
    // from an earlier update would be counted again and again and the wait never run.
    l.timer->Update();
    float elapsed = l.timer->GetDelta();
    if (l.targetFrameTime < 0.9f * elapsed) {
        l.slowFrameCount += 1;
        if (l.slowFrameCount == 5) {
            l.targetFrameTime = elapsed;
            l.slowFrameCount = 0;
        }
    } else {
        l.slowFrameCount = 0;
        while (elapsed <= l.targetFrameTime) {
            // Far from the end of the wait, sleep a little instead of spinning.
            if (l.targetFrameTime - elapsed > 0.002f) {
                plat::SleepMilliseconds(1);
            } else {
                plat::CurrentClock().Idle();
            }
            l.timer->Update();
            elapsed += l.timer->GetDelta();
        }
        l.targetFrameTime -= 0.001f;
    }
    if (l.targetFrameTime > 0.05f) {
        l.targetFrameTime = 0.05f;
    }
    if (l.targetFrameTime < 0.016f) {
        l.targetFrameTime = 0.016f;
    }
}

void Renderer::PresentPrevious() {
    // The back buffer is read before Present, since a discarding swap leaves its contents
    // undefined afterwards. A failed read empties capture, which makes TakeCapture return false.
    auto present = [this]() {
        if (captureRequested) {
            captureRequested = false;
            if (!device->ReadBackBuffer(capture, captureW, captureH)) {
                capture.clear();
            } else if (!capturePath.empty() &&
                       !plat::img::SavePng(capturePath, capture.data(), captureW, captureH)) {
                DebugPrint(("Could not write the screenshot " + capturePath).c_str());
            }
            capturePath.clear();
        }
        device->Present();
    };
    if (!rasterSync.enabled) {
        present();
        return;
    }
    // Wait for the scan line to pass near the bottom of the display, for at most one refresh
    // period: a display that never reports a line in the window must not hang the game.
    Timer waited;
    const float period = 1.0f / static_cast<float>(rasterSync.refreshHz > 0 ? rasterSync.refreshHz : 60);
    const uint32_t last = rasterSync.lastScanLine;
    for (;;) {
        if (!device->GetRasterStatus(rasterSync.status)) {
            return;  // this frame goes unpresented
        }
        uint32_t line = rasterSync.status.scanLine;
        if (last - 50u < line && line < last - 30u) {
            present();
            return;
        }
        plat::CurrentClock().Idle();
        if (waited.Update() > period) {
            present();
            return;
        }
    }
}

int Renderer::RenderFrame() {
    if (!device) {
        return -1;
    }
    LimitFrameRate();
    PresentPrevious();
    uint32_t colour = 0xFF000000u | ChannelByte(clearColour[0]) << 16 | ChannelByte(clearColour[1]) << 8 |
                      ChannelByte(clearColour[2]);
    device->Clear(true, true, colour, 1.0f);
    device->BeginScene();
    if (ActiveCamera) {
        device->SetTransform(TransformType::World, ActiveCamera->world);
        device->SetTransform(TransformType::Projection, ActiveCamera->projection);
        device->SetTransform(TransformType::View, ActiveCamera->view);
    }

    if (floorSprite) {
        floorSprite->position.z = 50.0f;
        floorSprite->SetDepth(49.0f);
        spriteBatch->AddUnsorted(floorSprite);
    }
    // The floor is drawn without depth writes, so it leaves the depth buffer as the clear set it.
    device->SetRenderState(RS::ZWriteEnable, false);
    spriteBatch->FlushList();
    spriteBatch->ClearUnsorted();
    device->SetRenderState(RS::ZWriteEnable, true);

    // From here the depth test passes every pixel, so the order of drawing decides what covers
    // what.
    device->SetRenderState(RS::ZFunc, Cmp::Always);
    device->SetRenderState(RS::AlphaRef, 2u);
    spriteBatch->Render();

    // Emptied so that the second Render draws just the water and the backscreen, over the sprites
    // already drawn.
    spriteBatch->Clear();
    if (waterSprite) {
        spriteBatch->AddSorted(waterSprite);
    }
    if (backscreenOn && backscreenSprite) {
        spriteBatch->AddSorted(backscreenSprite);
    }
    spriteBatch->Render();
    spriteBatch->Clear();

    // Last chance to queue commands and text for this frame, as both queues are drained right
    // after it.
    if (onQueuesReady) {
        onQueuesReady(*this);
    }
    RunRenderCommands();
    DrawQueuedText();
    return device->EndScene() ? 0 : -1;
}
