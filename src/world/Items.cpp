/*
 * Holds items in fixed slots and does the arithmetic and byte conversion of their stat blocks. One
 * table of member pointers and offsets drives summing, subtracting, the save form and the
 * clean-up, while a second finds a bonus by its number. The store keeps a free flag beside each
 * slot, and record and flag have to move together. It changes a bonus block owned elsewhere when a
 * swap alters what is equipped, so that block must outlive the store.
 */
#include "world/Items.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/FixedText.h"
#include "platform/pure/ByteIo.h"

namespace {

struct FloatWord {
    float ItemStats::*member;
    int offset;
};

// The float words with their byte offsets; Spare sits at 56.
constexpr FloatWord kFloatWords[] = {
    {&ItemStats::Bonus1, 0},   {&ItemStats::Bonus2, 4},   {&ItemStats::Bonus3, 8},
    {&ItemStats::Bonus4, 12},  {&ItemStats::Bonus5, 16},  {&ItemStats::Bonus6, 20},
    {&ItemStats::Bonus7, 24},  {&ItemStats::Bonus8, 28},  {&ItemStats::Bonus9, 32},
    {&ItemStats::Bonus10, 36}, {&ItemStats::Bonus11, 40}, {&ItemStats::Bonus12, 44},
    {&ItemStats::Value, 48},   {&ItemStats::Bonus13, 52}, {&ItemStats::Bonus14, 60},
    {&ItemStats::Bonus15, 64}, {&ItemStats::Bonus16, 68}, {&ItemStats::Bonus17, 72},
    {&ItemStats::Bonus18, 76}, {&ItemStats::Bonus19, 80}, {&ItemStats::Quality, 84},
};
// 21 float rows plus Spare make the 22 words. A row lost from the table stops the build instead of
// silently dropping a word from sums and saves.
static_assert(std::size(kFloatWords) == kItemStatsWords - 1);
constexpr int kSpareOffset = 56;

// Entry k - 1 is bonus k, whatever the byte layout: bonus 13 is entry 12, though it lies at byte
// 52, behind Value.
constexpr float ItemStats::*kBonusWords[kItemBonusCount] = {
    &ItemStats::Bonus1,  &ItemStats::Bonus2,  &ItemStats::Bonus3,  &ItemStats::Bonus4,  &ItemStats::Bonus5,
    &ItemStats::Bonus6,  &ItemStats::Bonus7,  &ItemStats::Bonus8,  &ItemStats::Bonus9,  &ItemStats::Bonus10,
    &ItemStats::Bonus11, &ItemStats::Bonus12, &ItemStats::Bonus13, &ItemStats::Bonus14, &ItemStats::Bonus15,
    &ItemStats::Bonus16, &ItemStats::Bonus17, &ItemStats::Bonus18, &ItemStats::Bonus19,
};

// Spare wraps like the 32-bit word it is.
int32_t WrapAdd(int32_t a, int32_t b) {
    // Signed overflow is undefined, so the sum is taken unsigned: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Undoes WrapAdd exactly, even across the wrap: -2147483648 - 1 gives 2147483647.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

float ItemStats::GetBonus(int k) const {
    if (k < 1 || k > kItemBonusCount) {
        return 0.0f;
    }
    return this->*kBonusWords[k - 1];
}

void ItemStats::SetBonus(int k, float value) {
    if (k < 1 || k > kItemBonusCount) {
        return;
    }
    this->*kBonusWords[k - 1] = value;
}

void ItemStats::Add(const ItemStats& other) {
    for (const FloatWord& w : kFloatWords) {
        this->*w.member += other.*w.member;
    }
    Spare = WrapAdd(Spare, other.Spare);
}

void ItemStats::Subtract(const ItemStats& other) {
    for (const FloatWord& w : kFloatWords) {
        this->*w.member -= other.*w.member;
    }
    Spare = WrapSub(Spare, other.Spare);
}

void ItemStats::WriteTo(plat::ByteWriter& out, size_t at) const {
    for (const FloatWord& w : kFloatWords) {
        out.PutF32(at + w.offset, this->*w.member);
    }
    out.PutI32(at + kSpareOffset, Spare);
}

void ItemStats::ReadFrom(const plat::ByteReader& in, size_t at) {
    for (const FloatWord& w : kFloatWords) {
        this->*w.member = in.F32(at + w.offset);
    }
    Spare = in.I32(at + kSpareOffset);
}

// Catches NaN and both infinities. Spare is left out because an integer has no such values.
bool ItemStats::ClearNonFinite() {
    bool any = false;
    for (const FloatWord& w : kFloatWords) {
        if (!std::isfinite(this->*w.member)) {
            this->*w.member = 0.0f;
            any = true;
        }
    }
    return any;
}

void ItemRecord::SetName(std::string_view name) {
    CopyBounded(Name, name);
}

std::string_view ItemRecord::NameText() const {
    return FieldText(Name);
}

// The flag arrays have no initialisers of their own, so they are filled here. The bonus block is
// taken as it stands, not zeroed.
ItemStorage::ItemStorage(ItemStats& equipmentBonus) : bonus(equipmentBonus) {
    std::fill(std::begin(InventoryFree), std::end(InventoryFree), true);
    std::fill(std::begin(EquipmentFree), std::end(EquipmentFree), true);
}

bool ItemStorage::StoreItem(ItemHolder& chest) {
    // The flag alone decides; whatever record a free slot still holds is overwritten.
    bool* slot = std::find(std::begin(InventoryFree), std::end(InventoryFree), true);
    if (slot == std::end(InventoryFree)) {
        return false;
    }
    size_t i = static_cast<size_t>(slot - std::begin(InventoryFree));
    // Physics off first: it clears the item's InWorld, which is stored with it.
    chest.SetPhysicsEnabled(false);
    const ItemRecord& item = chest.HeldItem();
    ItemRecord& into = Inventory[i];
    into.Stats = item.Stats;
    into.LabelHalfWidth = item.LabelHalfWidth;
    std::copy(std::begin(item.Name), std::end(item.Name), std::begin(into.Name));
    // A name filling all 256 bytes loses its last one, so the text always ends inside the array.
    into.Name[kItemNameSize - 1] = '\0';
    into.BaseType = item.BaseType;
    into.LootTag = item.LootTag;
    into.InWorld = item.InWorld;
    InventoryFree[i] = false;
    return true;
}

bool ItemStorage::SwapWithEquipment(int equipmentSlot, int inventorySlot) {
    if (equipmentSlot < 0 || equipmentSlot >= kEquipmentSlots || inventorySlot < 0 ||
        inventorySlot >= kInventorySlots) {
        return false;
    }
    size_t e = static_cast<size_t>(equipmentSlot);
    size_t i = static_cast<size_t>(inventorySlot);
    // Must come before the swap, while the slot still holds the outgoing item. With Bonus5 summing
    // to 40, trading a worn 10 for a 25 goes 40, 30, 55. Free slots take part like taken ones, so
    // equipping and unequipping are the same call.
    bonus.Subtract(Equipment[e].Stats);
    std::swap(EquipmentFree[e], InventoryFree[i]);
    std::swap(Equipment[e], Inventory[i]);
    bonus.Add(Equipment[e].Stats);
    return true;
}

bool ItemStorage::SwapEquipment(int a, int b) {
    if (a < 0 || a >= kEquipmentSlots || b < 0 || b >= kEquipmentSlots) {
        return false;
    }
    std::swap(Equipment[static_cast<size_t>(a)], Equipment[static_cast<size_t>(b)]);
    std::swap(EquipmentFree[static_cast<size_t>(a)], EquipmentFree[static_cast<size_t>(b)]);
    return true;
}
