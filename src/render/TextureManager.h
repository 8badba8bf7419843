#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/api/Gfx.h"
#include "platform/formats/Image.h"

// Load parameters the game passes: no filtering, no colour key, one level.
constexpr int kFilterNone = 1;
constexpr int kTextureSlots = 512;

struct TextureRecord {
    bool lost = false;
    int slot = -1;
    int refCount = 0;
    uint32_t lastUse = 0;
    int mipLevels = 1;
    plat::gfx::Format format = plat::gfx::Format::DXT3;
    int filter = kFilterNone;
    uint32_t colorKey = 0;
    int imageWidth = 0, imageHeight = 0;  // the file's size; the texture may be larger
    std::string name;
};

// Textures by integer slot 0..511, one per distinct file name (compared exactly: case and
// slash direction count), shared and counted. Slots go out in the order of first loads, and
// that order is the layering of the world.
class TextureManager {
  public:
    using Loader = std::function<std::unique_ptr<plat::gfx::Texture>(
        plat::gfx::Device&, const std::string& name, plat::gfx::Format, plat::gfx::Pool, uint32_t colorKey,
        plat::img::ImageInfo*)>;

    TextureManager(plat::gfx::Device* device, int reloadMode, uint32_t stamp, uint32_t maxAge);
    virtual ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The slot, or -1 when the file cannot be loaded or every slot is taken. A known name with
    // a negative slot only adds a reference; with a slot 0..511 it loads the file again there.
    int Load(const std::string& name, plat::gfx::Format format, int filter = kFilterNone,
             uint32_t colorKey = 0, int mipLevels = 1, int slot = -1);
    plat::gfx::Texture* GetTexture(int slot);
    void GetTextureSize(int slot, int& width, int& height) const;
    const TextureRecord* GetRecord(int slot) const;
    bool Release(int slot);
    int PurgeUnused();

    // Replaces the image loader (tests).
    void SetLoader(Loader l) { loader = std::move(l); }

    struct Slot {
        std::unique_ptr<plat::gfx::Texture> texture;
        TextureRecord* record = nullptr;
    };

    int reloadMode;
    uint32_t maxAge;
    uint32_t stamp;
    int loadedCount = 0;
    plat::gfx::Device* device;
    int nextSlot = 0;
    std::map<std::string, TextureRecord*> byName;
    std::deque<int> freeSlots;
    std::array<Slot, kTextureSlots> slots;

  private:
    // One debug line for each name that fails to load, however often it is asked for.
    void ReportFailure(const std::string& name);

    Loader loader;
    std::set<std::string> reportedFailures;
};

extern TextureManager* TextureManagerInstance;
