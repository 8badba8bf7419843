#pragma once
#include <cstdint>
#include <string_view>

#include "base/SoundId.h"
#include "world/Items.h"
#include "world/objects/Movable.h"

// A chest holding one generated item. A click on it while the hero touches it puts the item in
// the inventory; when that cannot be done the hero carries the chest like any loose object.
class TreasureChest : public Movable, public ItemHolder {
  public:
    static constexpr float kLabelReach = 32.0f;
    static constexpr int kTreasureSound = kSoundTreasure;

    // The item is generated for level (the third argument is not used).
    TreasureChest(float depth, int level, int quality);

    int GetTypeId() override { return SAVE_TREASURE; }
    int GetCategory() override { return kCategoryTreasureChest; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;
    bool Render() override;
    // Dies with the hero's cry of joy.
    void Kill() override;

    // The name is cut to the item's field.
    void SetItemName(std::string_view text);

    const ItemRecord& HeldItem() const override { return item; }
    // Off: the body and its sphere go for good and the item is out of the world.
    void SetPhysicsEnabled(bool on) override;

    ItemRecord item;
    // The icon frame the chest shows; a chest whose sheet did not load still writes it back.
    int32_t iconFrame = 0;
    bool leftWasHeld = false;
    bool showLabel = false;

  private:
    void MeasureLabel();
    // Stores the item, or takes the chest into the hero's mouth when it cannot be stored.
    void OnClicked();
};

// The label colour of an item of quality q.
uint32_t QualityColour(float q);
