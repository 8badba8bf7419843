/*
 * Checks how items move from a chest into the inventory, between inventory and equipment, and how
 * the stats of worn items are summed. The store keeps an item array and a matching array of free
 * flags for both places. It writes the sum into the ItemStats given to its constructor, so each
 * test reads its own bonus variable, which must outlive the store. SwapWithEquipment takes the
 * equipment slot first and the inventory slot second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "world/Items.h"
#include "world/PlayerState.h"

namespace {

// A chest as the store sees it: turning its physics off clears the item's InWorld.
class FakeChest : public ItemHolder {
  public:
    explicit FakeChest(const ItemRecord& r) : item(r) {}
    const ItemRecord& HeldItem() const override { return item; }
    void SetPhysicsEnabled(bool on) override {
        // Counted so that a test can tell a chest that was left alone from one that was touched.
        physicsCalls += 1;
        if (!on) {
            item.InWorld = false;
        }
    }
    ItemRecord item;
    int physicsCalls = 0;
};

ItemRecord Item(const char* name, float health, int32_t spare) {
    ItemRecord r;
    r.SetName(name);
    r.Stats.Bonus5 = health;
    r.Stats.Bonus17 = 0.1f;
    r.Stats.Value = 7.3f;
    r.Stats.Quality = 41.0f;
    r.Stats.Spare = spare;
    r.LabelHalfWidth = 20;
    r.BaseType = 17;
    r.LootTag = 0x3F800000u;
    // Starts out true, so that turning the physics off makes a visible difference.
    r.InWorld = true;
    return r;
}

TEST(ItemStorage, StoringFillsTheLowestFreeInventorySlot) {
    ItemStats bonus;
    ItemStorage store(bonus);
    // Only the flags are set and no items are placed: the search for a free slot goes by the
    // flags, so slot 2 is the first it can use.
    store.InventoryFree[0] = false;
    store.InventoryFree[1] = false;
    FakeChest chest(Item("Pearl Crown", 40.0f, 3));
    ASSERT_TRUE(store.StoreItem(chest));
    EXPECT_EQ(chest.physicsCalls, 1);
    EXPECT_FALSE(store.InventoryFree[2]);
    const ItemRecord& got = store.Inventory[2];
    EXPECT_EQ(got.NameText(), "Pearl Crown");
    EXPECT_EQ(got.Stats, chest.item.Stats);
    EXPECT_EQ(got.BaseType, 17);
    EXPECT_EQ(got.LabelHalfWidth, 20);
    EXPECT_EQ(got.LootTag, 0x3F800000u);
    EXPECT_FALSE(got.InWorld);  // the physics went off before the copy
    for (bool free : store.EquipmentFree) {
        EXPECT_TRUE(free);
    }
    // Storing an item does not wear it, so the sum stays at zero until something is equipped.
    EXPECT_EQ(bonus, ItemStats());
}

TEST(ItemStorage, FullInventoryRefusesAndLeavesTheChestAlone) {
    ItemStats bonus;
    ItemStorage store(bonus);
    FakeChest first(Item("Shell", 1.0f, 0));
    for (int i = 0; i < kInventorySlots; ++i) {
        // The same chest can fill every slot because each call stores a copy of its item.
        ASSERT_TRUE(store.StoreItem(first)) << i;
    }
    FakeChest chest(Item("Pearl Crown", 40.0f, 3));
    EXPECT_FALSE(store.StoreItem(chest));
    // A full inventory has to be noticed before the chest's physics is turned off, or a refused
    // item would be left changed.
    EXPECT_EQ(chest.physicsCalls, 0);
    EXPECT_TRUE(chest.item.InWorld);
    EXPECT_EQ(store.Inventory[35].NameText(), "Shell");
}

TEST(ItemStorage, EquipUnequipAndReequipKeepTheBonusSum) {
    ItemStats bonus;
    ItemStorage store(bonus);
    // The largest integer as Spare makes the next addition overflow.
    FakeChest worn(Item("Old Fin", 12.0f, std::numeric_limits<int32_t>::max()));
    FakeChest crown(Item("Pearl Crown", 40.0f, 5));
    ASSERT_TRUE(store.StoreItem(worn));   // slot 0
    ASSERT_TRUE(store.StoreItem(crown));  // slot 1
    ASSERT_TRUE(store.SwapWithEquipment(6, 0));
    // A snapshot with only the fin worn, compared later to show that taking the crown off undoes
    // exactly what putting it on added.
    const ItemStats withFin = bonus;
    EXPECT_EQ(withFin.Bonus5, 12.0f);
    EXPECT_TRUE(store.InventoryFree[0]);
    EXPECT_FALSE(store.EquipmentFree[6]);

    ASSERT_TRUE(store.SwapWithEquipment(2, 1));  // equip the crown
    EXPECT_EQ(bonus.Bonus5, 52.0f);
    // Spare is summed as a wrapping integer.
    EXPECT_EQ(bonus.Spare, std::numeric_limits<int32_t>::min() + 4);
    // The same call works in both directions: with the equipment slot taken and the inventory slot
    // free, the item comes off.
    ASSERT_TRUE(store.SwapWithEquipment(2, 9));  // off into an empty cell
    EXPECT_TRUE(store.EquipmentFree[2]);
    EXPECT_FALSE(store.InventoryFree[9]);
    EXPECT_EQ(store.Inventory[9].NameText(), "Pearl Crown");
    EXPECT_EQ(bonus.Bonus5, withFin.Bonus5);
    EXPECT_EQ(bonus.Spare, withFin.Spare);
    ASSERT_TRUE(store.SwapWithEquipment(2, 9));  // and on again
    EXPECT_EQ(bonus.Bonus5, 52.0f);
    // Two worn items give 0.1 twice. The sum has been through an addition and a subtraction that
    // may round, so it is compared with a tolerance, while the whole numbers above are exact.
    EXPECT_NEAR(bonus.Bonus17, 0.2f, 1e-6f);
    EXPECT_NEAR(bonus.Quality, 82.0f, 1e-4f);

    // An equipped item swapped straight for another: out goes one, in comes the other.
    FakeChest ring(Item("Coral Ring", -5.0f, 0));
    ASSERT_TRUE(store.StoreItem(ring));  // slot 0 again
    ASSERT_TRUE(store.SwapWithEquipment(2, 0));
    // The crown's 40 goes out and the ring's -5 comes in: 52 - 40 - 5 = 7. The crown lands in the
    // slot the ring came from.
    EXPECT_EQ(bonus.Bonus5, 7.0f);
    EXPECT_EQ(store.Inventory[0].NameText(), "Pearl Crown");
}

TEST(ItemStorage, SwappingEquipmentSlotsKeepsTheSum) {
    ItemStats bonus;
    ItemStorage store(bonus);
    FakeChest crown(Item("Pearl Crown", 40.0f, 5));
    ASSERT_TRUE(store.StoreItem(crown));
    ASSERT_TRUE(store.SwapWithEquipment(1, 0));
    const ItemStats before = bonus;
    ASSERT_TRUE(store.SwapEquipment(1, 7));
    // Both slots are equipment, so moving the crown neither adds nor removes any stats.
    EXPECT_EQ(bonus, before);
    EXPECT_TRUE(store.EquipmentFree[1]);
    EXPECT_FALSE(store.EquipmentFree[7]);
    EXPECT_EQ(store.Equipment[7].NameText(), "Pearl Crown");
}

TEST(ItemStorage, SlotsOutOfRangeAreRefused) {
    ItemStats bonus;
    ItemStorage store(bonus);
    FakeChest crown(Item("Pearl Crown", 40.0f, 5));
    ASSERT_TRUE(store.StoreItem(crown));
    // Equipment slots run from 0 to 7 and inventory slots from 0 to 35. One bad index is enough to
    // refuse the swap, even when the other is good.
    const int withInventory[][2] = {{-1, 0}, {8, 0}, {0, -1}, {0, 36}, {1000, 1000}};
    for (const auto& c : withInventory) {
        EXPECT_FALSE(store.SwapWithEquipment(c[0], c[1])) << c[0] << "," << c[1];
    }
    const int pairs[][2] = {{-1, 0}, {0, 8}, {8, 8}};
    for (const auto& c : pairs) {
        EXPECT_FALSE(store.SwapEquipment(c[0], c[1])) << c[0] << "," << c[1];
    }
    // The crown is still in its slot and nothing was summed, so a refused swap changes nothing.
    EXPECT_FALSE(store.InventoryFree[0]);
    EXPECT_EQ(bonus, ItemStats());
}

TEST(ItemStorage, BonusWordsByNumber) {
    ItemStats s;
    for (int k = 1; k <= kItemBonusCount; ++k) {
        // Each bonus holds its own number, so a number that led to the wrong field would show up
        // as a wrong value.
        s.SetBonus(k, static_cast<float>(k));
    }
    EXPECT_EQ(s.Bonus13, 13.0f);
    EXPECT_EQ(s.Bonus14, 14.0f);
    EXPECT_EQ(s.Bonus19, 19.0f);
    // Value, Quality and Spare cannot be reached by number, so the loop leaves them at zero.
    EXPECT_EQ(s.Value, 0.0f);
    EXPECT_EQ(s.Quality, 0.0f);
    EXPECT_EQ(s.Spare, 0);
    s.SetBonus(0, 5.0f);
    s.SetBonus(20, 5.0f);
    // Numbers outside the bonus range are ignored when writing and read as zero.
    EXPECT_EQ(s.GetBonus(20), 0.0f);
    EXPECT_EQ(s.GetBonus(12), 12.0f);
}

TEST(ItemStorage, PlayerStateMakesItsStoreOnFirstNeed) {
    PlayerState s;
    EXPECT_EQ(s.Storage, nullptr);
    FakeChest crown(Item("Pearl Crown", 40.0f, 5));
    EXPECT_TRUE(s.StoreItem(crown));
    ASSERT_NE(s.Storage, nullptr);
    // The first item went into inventory slot 0, from where it is put on.
    ASSERT_TRUE(s.Storage->SwapWithEquipment(0, 0));
    EXPECT_EQ(s.EquipmentBonus.Bonus5, 40.0f);  // the store sums into the state's bonus
    s.FreeItemStorage();
    EXPECT_EQ(s.Storage, nullptr);
}

TEST(ItemStorage, SavingWithoutAStoreWritesEmptyRecords) {
    PlayerState s;
    std::string b = s.EncodeSave();
    ASSERT_EQ(b.size(), kSaveFileBaseBytes);
    for (size_t r = 0; r < kSaveItemRecordCount; ++r) {
        size_t at = kSaveImageBytes + r * kSaveItemRecordBytes;
        // An empty record is a single 1 followed by zeros, so it is not simply a block of zeros.
        // The records follow the save image one after another, each kSaveItemRecordBytes long.
        EXPECT_EQ(b[at], 1) << "record " << r;
        EXPECT_EQ(b.substr(at + 1, kSaveItemRecordBytes - 1), std::string(kSaveItemRecordBytes - 1, '\0'))
            << "record " << r;
    }
}

}  // namespace
