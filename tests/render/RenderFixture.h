/*
 * Provides fixtures for render tests that need neither a screen nor image files: one wires a
 * texture manager to a recording device, the other builds a whole renderer. In both, a FakeImages
 * answers the loads, so a test lists names and sizes there before anything asks for them. The
 * renderer settings are global and go back to their defaults in each SetUp. With RendererFixture,
 * a test first adjusts the caps and fail flags and then calls Make.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/record/FakeClock.h"
#include "platform/record/RecordingDevice.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "render/TextureManager.h"
#include "support/ProgramFixture.h"
#include "support/StandIns.h"

// Image "files" for the texture manager: name -> size. Loads of other names fail.
struct FakeImages {
    std::map<std::string, std::pair<int, int>> files;
    int loads = 0;

    // The returned loader points back at this object, which must neither move nor go away while a
    // manager can still load.
    TextureManager::Loader Loader() {
        return [this](plat::gfx::Device& d, const std::string& name, plat::gfx::Format f, plat::gfx::Pool p,
                      uint32_t, plat::img::ImageInfo* info) -> std::unique_ptr<plat::gfx::Texture> {
            auto it = files.find(name);
            if (it == files.end()) {
                return nullptr;
            }
            // Counts only names that were found, so a failed load leaves the number as it was.
            ++loads;
            if (info) {
                // Reports the listed size, while the texture is rounded up: an image of 100 by 60
                // gets a texture of 128 by 64.
                info->width = static_cast<uint32_t>(it->second.first);
                info->height = static_cast<uint32_t>(it->second.second);
            }
            return d.CreateTexture(plat::img::NextPowerOfTwo(static_cast<uint32_t>(it->second.first)),
                                   plat::img::NextPowerOfTwo(static_cast<uint32_t>(it->second.second)), f, p);
        };
    }
};

// A texture manager on a recording device, published with a sheet cache of its own.
class TexturesFixture : public WithProgramObjects {
  protected:
    void SetUp() override {
        RendererSettings = RendererSettingsData{};
        textures.SetLoader(images.Loader());
        standIns.Use(textures);
    }
    // Declared before textures, which takes its address: members are built in this order and
    // destroyed in reverse.
    plat::gfx::RecordingDevice device;
    TextureManager textures{&device, 0, 0, 0};
    SheetCache& cache = objects.sheetCache;
    FakeImages images;
    StandIns standIns;
};

// A whole renderer on the recording system, under a fake clock.
class RendererFixture : public WithProgramObjects {
  protected:
    void SetUp() override { RendererSettings = RendererSettingsData{}; }
    void TearDown() override {
        // Deleting null is harmless, so tests whose Make failed or never ran are covered. The
        // camera pointer and colour map are global and would otherwise carry over into the next
        // test.
        delete renderer;
        renderer = nullptr;
        ActiveCamera = nullptr;
        ColourMap.clear();
    }
    // Creates the renderer with the fake images installed before anything loads.
    bool Make() {
        renderer = Renderer::Create();
        if (!renderer) {
            return false;
        }
        renderer->GetTextureManager()->SetLoader(images.Loader());
        return true;
    }
    // Needs a successful Make, and relies on the renderer having been made on the recording
    // system.
    plat::gfx::RecordingDevice& Device() {
        return *static_cast<plat::gfx::RecordingDevice*>(renderer->GetDevice());
    }
    void AddBackdropFiles() {
        // The numbers run from 1 to 32 without leading zeros; lookups match names exactly.
        for (int i = 1; i <= 32; ++i) {
            images.files["Textures/water_" + std::to_string(i) + ".jpg"] = {256, 256};
        }
        images.files["Textures/backscreen2.png"] = {256, 256};
        images.files["Textures/sandy_ocean_floor.tga"] = {256, 256};
    }

    plat::FakeClock& clock = fakes.clock;
    SheetCache& cache = objects.sheetCache;
    FakeImages images;
    // Every system the renderer makes starts from these.
    plat::gfx::Caps& caps = fakes.graphics.caps;
    // These refer into fakes, so they have to be set before Make to affect the renderer it
    // creates.
    int& failCreates = fakes.graphics.failCreates;
    bool& failVertexBuffers = fakes.graphics.failVertexBuffers;
    bool& failDisplayMode = fakes.graphics.failDisplayMode;
    // Bound to the pointer itself and not to its present value, so it follows when a new system is
    // recorded there.
    plat::gfx::RecordingSystem*& lastSystem = fakes.lastGraphics;
    Renderer* renderer = nullptr;
};
