/*
 * Hands out shared textures by integer slot and can drop idle ones and bring them back under the
 * same number. The map by name owns the records, while the slot array owns the textures and points
 * at those records, so both must change together. Load fills a slot or adds a reference; in reload
 * mode 1 GetTexture stamps each use and loads a lost texture again. PurgeUnused frees textures by
 * the age of that stamp but keeps their records, and Release ends a record when its count reaches
 * zero.
 */
#include "render/TextureManager.h"

#include "base/Debug.h"
#include "render/Renderer.h"

TextureManager* TextureManagerInstance = nullptr;

TextureManager::TextureManager(plat::gfx::Device* d, int mode, uint32_t s, uint32_t age)
    : reloadMode(mode), maxAge(age), stamp(s), device(d) {
    loader = [](plat::gfx::Device& dev, const std::string& name, plat::gfx::Format f, plat::gfx::Pool p,
                uint32_t key,
                plat::img::ImageInfo* info) { return plat::img::LoadTexture(dev, name, f, p, key, info); };
}

TextureManager::~TextureManager() {
    for (auto& [name, record] : byName) {
        if (record->slot >= 0 && record->slot < kTextureSlots) {
            slots[static_cast<size_t>(record->slot)].texture.reset();
            slots[static_cast<size_t>(record->slot)].record = nullptr;
        }
        delete record;
    }
    byName.clear();
    freeSlots.clear();
}

// For a new name the slot argument is ignored: the most recently freed slot is taken first, then
// the next unused one. After slots 3 and 7 are released in that order, the next new name gets 7.
int TextureManager::Load(const std::string& name, plat::gfx::Format format, int filter, uint32_t colorKey,
                         int mipLevels, int slot) {
    auto found = byName.find(name);
    TextureRecord* record = nullptr;
    bool takenHere = false;
    if (found != byName.end()) {
        record = found->second;
        if (slot < 0) {
            record->refCount += 1;
            return record->slot;
        }
        if (slot >= kTextureSlots) {
            return -1;
        }
    } else {
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else if (nextSlot < kTextureSlots) {
            slot = nextSlot++;
        } else {
            return -1;
        }
        takenHere = true;
    }

    plat::img::ImageInfo info;
    plat::gfx::Pool pool =
        RendererSettings.e_managed_textures != 0 ? plat::gfx::Pool::Managed : plat::gfx::Pool::Default;
    std::unique_ptr<plat::gfx::Texture> texture;
    if (device && loader) {
        texture = loader(*device, name, format, pool, colorKey, &info);
    }
    if (!texture) {
        if (takenHere) {
            freeSlots.push_back(slot);
        }
        if (device && loader) {
            ReportFailure(name);
        }
        return -1;
    }
    // The slot is touched only once a texture exists, so a failed reload leaves its record, count
    // and lost mark as they were. A successful reload adds no reference.
    Slot& entry = slots[static_cast<size_t>(slot)];
    entry.texture = std::move(texture);
    if (!record) {
        record = new TextureRecord();
        record->slot = slot;
        record->refCount = 1;
        record->lastUse = stamp;
        record->mipLevels = mipLevels;
        record->format = format;
        record->filter = filter;
        record->colorKey = colorKey;
        record->name = name;
        byName[name] = record;
        loadedCount += 1;
    }
    record->lost = false;
    record->imageWidth = static_cast<int>(info.width);
    record->imageHeight = static_cast<int>(info.height);
    entry.record = record;
    return slot;
}

void TextureManager::ReportFailure(const std::string& name) {
    if (!reportedFailures.insert(name).second) {
        return;
    }
    ReportUnloadedFile("Texture", name, "drawn without it");
}

// The slot keeps ownership of the returned texture, so the pointer goes stale after a purge, a
// reload or the last Release.
plat::gfx::Texture* TextureManager::GetTexture(int slot) {
    if (slot < 0 || slot >= kTextureSlots) {
        return nullptr;
    }
    Slot& entry = slots[static_cast<size_t>(slot)];
    if (reloadMode == 1 && entry.record) {
        TextureRecord* r = entry.record;
        if (r->lost) {
            Load(r->name, r->format, r->filter, r->colorKey, r->mipLevels, slot);
        }
        r->lastUse = stamp;
    }
    return entry.texture.get();
}

void TextureManager::GetTextureSize(int slot, int& width, int& height) const {
    const TextureRecord* r = GetRecord(slot);
    if (r) {
        width = r->imageWidth;
        height = r->imageHeight;
    }
}

const TextureRecord* TextureManager::GetRecord(int slot) const {
    if (slot < 0 || slot >= kTextureSlots) {
        return nullptr;
    }
    return slots[static_cast<size_t>(slot)].record;
}

bool TextureManager::Release(int slot) {
    if (slot < 0 || slot >= kTextureSlots || !slots[static_cast<size_t>(slot)].record) {
        return false;
    }
    Slot& entry = slots[static_cast<size_t>(slot)];
    TextureRecord* r = entry.record;
    r->refCount -= 1;
    if (r->refCount > 0) {
        return false;
    }
    entry.texture.reset();
    // The record holds the name used as the key, so it must be erased from the map before it is
    // deleted.
    byName.erase(r->name);
    entry.record = nullptr;
    freeSlots.push_back(slot);
    delete r;
    return true;
}

int TextureManager::PurgeUnused() {
    int count = 0;
    for (auto& [name, r] : byName) {
        // The age is an unsigned difference, so it stays right when the stamp wraps past zero.
        // With maxAge 100 and stamp 500, a last use of 399 is purged and one of 400 is kept.
        if (!r->lost && stamp - r->lastUse > maxAge) {
            r->lost = true;
            slots[static_cast<size_t>(r->slot)].texture.reset();
            ++count;
        }
    }
    return count;
}
