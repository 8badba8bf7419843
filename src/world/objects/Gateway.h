#pragma once
#include <cstdint>

#include "base/SoundId.h"
#include "world/objects/PlacedObject.h"

class AnimationSheet;
class Movable;

// A gate in the scenery, drawn as a clam: solid while closed. The hero opens it by touching it
// and, within a moment, holding the right key on it; another key closes it, and so does a
// drifting bubble of ice-life.
class Gateway : public PlacedObject {
  public:
    static constexpr float kUseWindow = 1.5f;
    static constexpr float kKeyReach = 50.0f;
    // The gate opens to the clam shutting and closes to the clam opening.
    static constexpr int kOpenSound = kSoundClamShut;
    static constexpr int kCloseSound = kSoundClamOpen;

    explicit Gateway(float depth);

    int GetTypeId() override { return SAVE_NONE; }
    int GetCategory() override { return kCategoryGateway; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;

    // Frame 1 (closed) and a sphere of half the cell's diagonal; a null sheet leaves it unseen.
    void SetTexture(AnimationSheet* sheet);
    void SetOpen(bool o);
    // Each value cut to its low byte.
    void SetTint(int red, int green, int blue, int alpha);
    // Keys as level records hold them, unsigned: 4294967295 is the chest's key, -1.
    void SetKeysFromRecord(uint32_t openKeyWord, uint32_t closeKeyWord);

    // The keys that stayed on the gate; compared, never followed.
    const Movable* closedBy = nullptr;
    const Movable* openedBy = nullptr;
    float useWindow = 0.0f;
    bool open = false;
    int openKey = 0;
    int closeKey = 0;
    uint32_t tint = 0;

  private:
    // Takes the carried key k onto the gate.
    const Movable* TakeKey(Movable& k);
    void ShowFrame();
};

// Every gate of a level.
class ClamGateway : public Gateway {
  public:
    using Gateway::Gateway;
    int GetTypeId() override { return SAVE_GATEWAY_CLAM; }
};
