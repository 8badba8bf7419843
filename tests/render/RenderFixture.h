#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/RecordingDevice.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "render/TextureManager.h"
#include "support/TempFolder.h"

// Image "files" for the texture manager: name -> size. Loads of other names fail.
struct FakeImages {
    std::map<std::string, std::pair<int, int>> files;
    int loads = 0;

    TextureManager::Loader Loader() {
        return [this](plat::gfx::Device& d, const std::string& name, plat::gfx::Format f, plat::gfx::Pool p,
                      uint32_t, plat::img::ImageInfo* info) -> std::unique_ptr<plat::gfx::Texture> {
            auto it = files.find(name);
            if (it == files.end()) {
                return nullptr;
            }
            ++loads;
            if (info) {
                info->width = static_cast<uint32_t>(it->second.first);
                info->height = static_cast<uint32_t>(it->second.second);
            }
            return d.CreateTexture(plat::img::NextPowerOfTwo(static_cast<uint32_t>(it->second.first)),
                                   plat::img::NextPowerOfTwo(static_cast<uint32_t>(it->second.second)), f, p);
        };
    }
};

// A texture manager on a recording device, published with a sheet cache of its own.
class TexturesFixture : public InTempFolder {
  protected:
    void SetUp() override {
        RendererSettings = RendererSettingsData{};
        textures.SetLoader(images.Loader());
        TextureManagerInstance = &textures;
        gSheetCache = &cache;
    }
    void TearDown() override {
        TextureManagerInstance = nullptr;
        gSheetCache = nullptr;
    }
    plat::gfx::RecordingDevice device;
    TextureManager textures{&device, 0, 0, 0};
    SheetCache cache;
    FakeImages images;
};

// A whole renderer on the recording system, under a fake clock.
class RendererFixture : public InTempFolder {
  protected:
    void SetUp() override {
        RendererSettings = RendererSettingsData{};
        plat::SetCurrentClock(&clock);
        gSheetCache = &cache;
        plat::gfx::SetSystemFactory([this] {
            auto s = std::make_unique<plat::gfx::RecordingSystem>();
            s->caps = caps;
            s->failCreates = failCreates;
            s->failVertexBuffers = failVertexBuffers;
            s->failDisplayMode = failDisplayMode;
            lastSystem = s.get();
            return s;
        });
    }
    void TearDown() override {
        delete renderer;
        renderer = nullptr;
        plat::gfx::SetSystemFactory(nullptr);
        plat::SetCurrentClock(nullptr);
        gSheetCache = nullptr;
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
    plat::gfx::RecordingDevice& Device() {
        return *static_cast<plat::gfx::RecordingDevice*>(renderer->GetDevice());
    }
    void AddBackdropFiles() {
        for (int i = 1; i <= 32; ++i) {
            images.files["Textures/water_" + std::to_string(i) + ".jpg"] = {256, 256};
        }
        images.files["Textures/backscreen2.png"] = {256, 256};
        images.files["Textures/sandy_ocean_floor.tga"] = {256, 256};
    }

    plat::FakeClock clock;
    SheetCache cache;
    FakeImages images;
    plat::gfx::Caps caps;
    int failCreates = 0;
    bool failVertexBuffers = false;
    bool failDisplayMode = false;
    plat::gfx::RecordingSystem* lastSystem = nullptr;
    Renderer* renderer = nullptr;
};
