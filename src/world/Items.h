#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {
class ByteReader;
class ByteWriter;
}  // namespace plat

constexpr int kInventorySlots = 36;
constexpr int kEquipmentSlots = 8;
constexpr int kItemBonusCount = 19;
constexpr int kItemStatsWords = 22;
constexpr int kItemStatsBytes = 88;
constexpr int kItemNameSize = 256;
// Base item types index the 16 x 16 icon sheet.
constexpr int kMaxBaseType = 255;

// An item's stat block: 22 four-byte words. Every word is a float but Spare, an integer that is
// carried along and summed as an integer.
struct ItemStats {
    float Bonus1 = 0.0f;   // fire damage percent
    float Bonus2 = 0.0f;   // ice damage percent
    float Bonus3 = 0.0f;   // damage percent
    float Bonus4 = 0.0f;   // speed
    float Bonus5 = 0.0f;   // maximum-health bonus
    float Bonus6 = 0.0f;   // temperature centre
    float Bonus7 = 0.0f;   // drift percent
    float Bonus8 = 0.0f;   // regeneration
    float Bonus9 = 0.0f;   // magic
    float Bonus10 = 0.0f;  // fire
    float Bonus11 = 0.0f;  // polish
    float Bonus12 = 0.0f;  // cold
    float Value = 0.0f;
    float Bonus13 = 0.0f;  // blessing
    int32_t Spare = 0;
    float Bonus14 = 0.0f;  // loot chance
    float Bonus15 = 0.0f;  // cooldown percent off warming casts
    float Bonus16 = 0.0f;  // cooldown percent off cooling casts
    float Bonus17 = 0.0f;  // cooldown percent off every cast
    float Bonus18 = 0.0f;
    float Bonus19 = 0.0f;
    float Quality = 0.0f;

    // Bonus word k, 1..19; any other k reads 0 and writes nothing.
    float GetBonus(int k) const;
    void SetBonus(int k, float value);

    // Word by word: the floats as floats, Spare as a wrapping 32-bit integer.
    void Add(const ItemStats& other);
    void Subtract(const ItemStats& other);

    // The 88-byte little-endian form of the save file.
    void WriteTo(plat::ByteWriter& out, size_t at) const;
    void ReadFrom(const plat::ByteReader& in, size_t at);

    // Non-finite float words become 0, the value of a new block. True when any did.
    bool ClearNonFinite();

    bool operator==(const ItemStats&) const = default;
};

struct ItemRecord {
    ItemStats Stats;
    int32_t LabelHalfWidth = 0;  // half the pixel width of Name in font 0
    char Name[kItemNameSize] = {};
    int32_t BaseType = 0;  // also the icon frame
    uint32_t LootTag = 0;  // carried as raw bits; nothing reads it
    bool InWorld = false;  // the item's chest has a physics body

    void SetName(std::string_view name);
    std::string_view NameText() const;
};

// What the store needs of a treasure chest: the item inside, and switching the chest's physics
// off, which also clears the item's InWorld.
class ItemHolder {
  public:
    virtual ~ItemHolder() = default;
    virtual const ItemRecord& HeldItem() const = 0;
    virtual void SetPhysicsEnabled(bool on) = 0;
};

// The hero's items: 36 inventory slots and 8 equipment slots. The stat blocks of the equipped
// items are kept summed in the bonus block the store was made with.
class ItemStorage {
  public:
    explicit ItemStorage(ItemStats& equipmentBonus);
    ItemStorage(const ItemStorage&) = delete;
    ItemStorage& operator=(const ItemStorage&) = delete;

    // Into the lowest free inventory slot; false, and nothing touched, when all are taken.
    bool StoreItem(ItemHolder& chest);
    // Exchange equipment slot e (0..7) with inventory slot i (0..35), keeping the bonus sum.
    // False for a slot out of range, and nothing changes.
    bool SwapWithEquipment(int equipmentSlot, int inventorySlot);
    // Exchange two equipment slots; the sum does not change. False for a slot out of range.
    bool SwapEquipment(int a, int b);

    ItemRecord Inventory[kInventorySlots];
    ItemRecord Equipment[kEquipmentSlots];
    bool InventoryFree[kInventorySlots];
    bool EquipmentFree[kEquipmentSlots];

  private:
    ItemStats& bonus;
};
