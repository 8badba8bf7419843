// The save file's bytes. Every field is written and read at its own offset: the links to live
// objects and the pad bytes are written as 0 and never read, so files from any build load alike.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/FixedText.h"
#include "platform/pure/ByteIo.h"
#include "world/PlayerState.h"

namespace {

// Offsets in the image.
constexpr size_t kHealth = 0;
// Three floats, x, y and z, at 4, 8 and 12.
constexpr size_t kHeroPosition = 4;
constexpr size_t kMoveRequest = 16;
constexpr size_t kCastingFlag = 17;
// Byte 19 after this flag is padding, which puts the charm slots on a multiple of 4.
constexpr size_t kForceMoveRequest = 18;
constexpr size_t kCharmSlots = 20;
constexpr size_t kSelectedSlot = 40;
constexpr size_t kComboMeter = 44;
constexpr size_t kComboTimer = 48;
constexpr size_t kTemperature = 52;
constexpr size_t kSize = 56;
constexpr size_t kMealsEaten = 60;
constexpr size_t kAppliedSize = 64;
constexpr size_t kLungeCooldown = 68;
constexpr size_t kReserved = 72;
constexpr size_t kFireShards = 76;
constexpr size_t kIceCrystals = 80;
constexpr size_t kLevelRunning = 84;
constexpr size_t kDragging = 85;
constexpr size_t kAutoConsumeFactor = 88;
constexpr size_t kAutoConsumeOn = 92;
constexpr size_t kAutoConsumeMode = 96;
// 100, 104, 108, 112: DraggedItem, DragCallback, Hero, LastTarget links
constexpr size_t kHoverLabel = 116;
constexpr size_t kHoverHealthRatio = 372;
constexpr size_t kHoverIsFriend = 376;
constexpr size_t kQuests = 380;
// 128 bytes of name, 1024 of text and 4 of id. The id of quest 3, for example, lies at 380 + 3 *
// 1156 + 1152 = 5000.
constexpr size_t kQuestBytes = 1156;
constexpr size_t kQuestText = 128;
constexpr size_t kQuestId = 1152;
constexpr size_t kQuestCount = 14252;
// 14256: the completed-quest set link
constexpr size_t kCompletedQuestCount = 14260;
constexpr size_t kGrottoFlag = 14264;
constexpr size_t kHasSavedPosition = 14265;
constexpr size_t kSavedX = 14268;
constexpr size_t kSavedY = 14272;
constexpr size_t kSavedLevelPath = 14276;
constexpr size_t kLevel = 14536;
constexpr size_t kExperience = 14540;
constexpr size_t kSkillPoints = 14544;
constexpr size_t kSkillPointsSpent = 14548;
constexpr size_t kHoverIsElite = 14552;
constexpr size_t kMusicVolume = 14556;
constexpr size_t kSoundVolume = 14560;
constexpr size_t kSkillLevels = 14564;
// The stat block takes 88 bytes, up to the store link at 14700; an item record gives its stats the
// same width, from 1 to 89.
constexpr size_t kEquipmentBonus = 14612;
// 14700: the item store link
constexpr size_t kCharmCooldown = 14704;
// These two checks tie the offsets to the array size and the image size: 380 + 12 * 1156 = 14252.
// Changing kMaxQuests alone stops the build instead of shifting every later field.
static_assert(kQuests + kMaxQuests * kQuestBytes == kQuestCount);
static_assert(kCharmCooldown + 4 == kSaveImageBytes);

// Offsets in an item record.
constexpr size_t kItemFree = 0;
// Item records have no padding, so the numbers after the first flag sit at odd offsets. They have
// to be moved through the byte reader and writer, not by casting a pointer into the file's bytes.
constexpr size_t kItemStatsAt = 1;
constexpr size_t kItemLabelHalfWidth = 89;
constexpr size_t kItemName = 93;
constexpr size_t kItemBaseType = 349;
constexpr size_t kItemLootTag = 353;
constexpr size_t kItemInWorld = 357;
static_assert(kItemInWorld + 1 == kSaveItemRecordBytes);

// The text up to its NUL, the rest of the field zero; a field without a NUL keeps its last byte
// for one.
template <size_t N>
void PutText(plat::ByteWriter& w, size_t at, const char (&field)[N]) {
    // The zeroed copy keeps whatever an earlier, longer text left behind the NUL out of the file.
    // A 4-byte field holding "ab", NUL, "x" is written as "ab" and two zeros; one holding "abcd"
    // is written as "abc" and a zero.
    char text[N] = {};
    std::memcpy(text, field, strnlen(field, N - 1));
    w.PutBytes(at, text, N);
}

// The last byte is forced to NUL because the file's text may have none, and later readers of the
// field would run past its end.
template <size_t N>
void GetText(const plat::ByteReader& r, size_t at, char (&field)[N]) {
    r.Bytes(at, field, N);
    field[N - 1] = '\0';
}

// Holds references to the reader and the notes, so both must outlive it. It replaces only NaN and
// the infinities; a finite value passes however large it is, and limits are left to the caller.
class FloatReader {
  public:
    FloatReader(const plat::ByteReader& image, std::vector<std::string>& notes) : r(image), notes(notes) {}
    float operator()(size_t at, float resetValue, const char* name) {
        float v = r.F32(at);
        if (std::isfinite(v)) {
            return v;
        }
        notes.push_back(std::string(name) + " is not a number; reset");
        return resetValue;
    }

  private:
    const plat::ByteReader& r;
    std::vector<std::string>& notes;
};

}  // namespace

std::string PlayerState::EncodeSave() {
    // Taken from the set just before writing, so the stored count agrees with the number of ids
    // that follow the image.
    CompletedQuestCount = static_cast<int32_t>(CompletedQuests.size());
    // The zero fill is what writes the pad bytes and the link slots, as no line below touches
    // them. With 3 completed quests the size is 30460 + 12 = 30472 bytes.
    std::string out(kSaveFileBaseBytes + 4 * CompletedQuests.size(), '\0');
    plat::ByteWriter w(out);

    w.PutF32(kHealth, Health);
    w.PutF32(kHeroPosition, HeroPosition.x);
    w.PutF32(kHeroPosition + 4, HeroPosition.y);
    w.PutF32(kHeroPosition + 8, HeroPosition.z);
    w.PutBool(kMoveRequest, MoveRequest);
    w.PutBool(kCastingFlag, CastingFlag);
    w.PutBool(kForceMoveRequest, ForceMoveRequest);
    for (size_t i = 0; i < kCharmSlotCount; ++i) {
        w.PutI32(kCharmSlots + 4 * i, CharmSlots[i]);
    }
    w.PutI32(kSelectedSlot, SelectedSlot);
    w.PutF32(kComboMeter, ComboMeter);
    w.PutF32(kComboTimer, ComboTimer);
    w.PutF32(kTemperature, Temperature);
    w.PutF32(kSize, Size);
    w.PutF32(kMealsEaten, MealsEaten);
    w.PutF32(kAppliedSize, AppliedSize);
    w.PutF32(kLungeCooldown, LungeCooldown);
    w.PutF32(kReserved, Reserved);
    w.PutI32(kFireShards, FireShards);
    w.PutI32(kIceCrystals, IceCrystals);
    w.PutBool(kLevelRunning, LevelRunning);
    w.PutBool(kDragging, Dragging);
    w.PutF32(kAutoConsumeFactor, AutoConsumeFactor);
    w.PutBool(kAutoConsumeOn, AutoConsumeOn);
    w.PutI32(kAutoConsumeMode, AutoConsumeMode);
    PutText(w, kHoverLabel, HoverLabel);
    w.PutF32(kHoverHealthRatio, HoverHealthRatio);
    w.PutBool(kHoverIsFriend, HoverIsFriend);
    // All twelve records are written whatever QuestCount says, as the image has a fixed size.
    for (size_t q = 0; q < kMaxQuests; ++q) {
        size_t rec = kQuests + q * kQuestBytes;
        PutText(w, rec, Quests[q].Name);
        PutText(w, rec + kQuestText, Quests[q].Text);
        w.PutI32(rec + kQuestId, Quests[q].Id);
    }
    w.PutI32(kQuestCount, QuestCount);
    w.PutI32(kCompletedQuestCount, CompletedQuestCount);
    w.PutBool(kGrottoFlag, GrottoFlag);
    w.PutBool(kHasSavedPosition, HasSavedPosition);
    w.PutF32(kSavedX, SavedX);
    w.PutF32(kSavedY, SavedY);
    PutText(w, kSavedLevelPath, SavedLevelPath);
    w.PutI32(kLevel, Level);
    w.PutI32(kExperience, Experience);
    w.PutI32(kSkillPoints, SkillPoints);
    w.PutI32(kSkillPointsSpent, SkillPointsSpent);
    w.PutBool(kHoverIsElite, HoverIsElite);
    w.PutI32(kMusicVolume, MusicVolume);
    w.PutI32(kSoundVolume, SoundVolume);
    for (size_t i = 0; i < kSkillCellCount; ++i) {
        w.PutI32(kSkillLevels + 4 * i, SkillLevels[i]);
    }
    EquipmentBonus.WriteTo(w, kEquipmentBonus);
    w.PutF32(kCharmCooldown, CharmCooldown);

    // The set keeps its ids in ascending order.
    size_t ids = kSaveImageBytes;
    for (int32_t id : CompletedQuests) {
        w.PutI32(ids, id);
        ids += 4;
    }
    // The items have no fixed offset: they start right after the last id, at 14720 when there are
    // 3 ids.
    SaveItems(w, ids);
    return out;
}

// Writes one record for every slot, free ones included, so the block is always 44 * 358 = 15752
// bytes. The store is made if there is none, which gives the loops below slots to read.
void PlayerState::SaveItems(plat::ByteWriter& w, size_t at) {
    ItemStorage& store = GetItemStorage();
    // The lambda holds the offset by reference and moves it one record on at each call, so the
    // order of the calls is the order in the file.
    auto put = [&w, &at](const ItemRecord& item, bool free) {
        w.PutBool(at + kItemFree, free);
        item.Stats.WriteTo(w, at + kItemStatsAt);
        w.PutI32(at + kItemLabelHalfWidth, item.LabelHalfWidth);
        PutText(w, at + kItemName, item.Name);
        w.PutI32(at + kItemBaseType, item.BaseType);
        w.PutU32(at + kItemLootTag, item.LootTag);
        w.PutBool(at + kItemInWorld, item.InWorld);
        at += kSaveItemRecordBytes;
    };
    for (size_t i = 0; i < kInventorySlots; ++i) {
        put(store.Inventory[i], store.InventoryFree[i]);
    }
    for (size_t e = 0; e < kEquipmentSlots; ++e) {
        put(store.Equipment[e], store.EquipmentFree[e]);
    }
}

namespace {

// How many completed ids to read: the stored count when the file holds that many. A count the
// file cannot hold is one bad word, not a lost save: when the size is the image, the items and
// a whole number of ids, that number is taken. False when the size fits no save.
bool CompletedIdsHeld(std::string_view bytes, int32_t& count, std::vector<std::string>* notes) {
    // The size comes first: a shorter file may not even reach the count at 14260. Past this check
    // the image and all 44 item records are known to fit.
    if (bytes.size() < kSaveFileBaseBytes) {
        if (notes) {
            notes->push_back("the file is too short (" + std::to_string(bytes.size()) + " bytes)");
        }
        return false;
    }
    int32_t stored = plat::ByteReader(bytes).I32(kCompletedQuestCount);
    size_t extra = bytes.size() - kSaveFileBaseBytes;
    // The division drops a part of an id: 14 extra bytes have room for 3 ids, with 2 bytes left
    // over.
    size_t room = extra / 4;
    // The sign is tested before the cast, which would turn a negative count into a huge one. A
    // count below the room is taken as it stands: with 12 extra bytes and a count of 2, two ids
    // are read, the items follow them and the last 4 bytes are ignored.
    if (stored >= 0 && static_cast<size_t>(stored) <= room) {
        count = stored;
        if (notes && extra != 4 * static_cast<size_t>(stored)) {
            notes->push_back("the file has bytes after its items; they are ignored");
        }
        return true;
    }
    // Reached only when the stored count cannot be right, so the size must decide alone. A count
    // of 900 with 12 extra bytes gives 3 ids; with 14 extra bytes no whole number fits and the
    // file is refused. The second test keeps the cast below from overflowing.
    if (extra % 4 != 0 || room > static_cast<size_t>(INT32_MAX)) {
        if (notes) {
            notes->push_back("the file claims " + std::to_string(stored) +
                             " completed quests but holds at most " + std::to_string(room));
        }
        return false;
    }
    count = static_cast<int32_t>(room);
    if (notes) {
        notes->push_back("the file claims " + std::to_string(stored) + " completed quests but holds " +
                         std::to_string(room) + "; those are read");
    }
    return true;
}

}  // namespace

// Runs the very test DecodeSave starts with, only without notes, so Save and Load agree on which
// files are damaged.
bool PlayerState::HoldsASave(std::string_view bytes) {
    int32_t count = 0;
    return CompletedIdsHeld(bytes, count, nullptr);
}

// The only refusal comes before any field is read. From then on a bad value is replaced or bounded
// with a note, and the rest of the save is still used.
bool PlayerState::DecodeSave(std::string_view bytes, std::vector<std::string>& notes) {
    int32_t completed = 0;
    if (!CompletedIdsHeld(bytes, completed, &notes)) {
        Reset();
        return false;
    }
    const plat::ByteReader r(bytes);
    // Returns the nearest allowed value and adds a note only when that changed something: a volume
    // of 14 becomes 10 with a note, while 10 passes silently.
    auto bounded = [&notes](int32_t v, int32_t lo, int32_t hi, const std::string& what) {
        const int32_t b = std::clamp(v, lo, hi);
        if (b != v) {
            notes.push_back(what + " " + std::to_string(v) + " out of range; bounded");
        }
        return b;
    };
    // std::clamp needs a value that is not NaN, so the callers pass theirs through f first. A NaN
    // Size becomes 1 there and then lies in range, while a Size of 9 is cut to 5 here.
    auto boundedFloat = [&notes](float v, float lo, float hi, const char* what) {
        const float b = std::clamp(v, lo, hi);
        if (b != v) {
            notes.push_back(std::string(what) + " out of range; bounded");
        }
        return b;
    };

    FloatReader f(r, notes);
    Health = f(kHealth, 800.0f, "Health");
    HeroPosition.x = f(kHeroPosition, 0.0f, "HeroPosition");
    HeroPosition.y = f(kHeroPosition + 4, 0.0f, "HeroPosition");
    HeroPosition.z = f(kHeroPosition + 8, 0.0f, "HeroPosition");
    MoveRequest = r.Bool(kMoveRequest);
    CastingFlag = r.Bool(kCastingFlag);
    ForceMoveRequest = r.Bool(kForceMoveRequest);
    for (size_t i = 0; i < kCharmSlotCount; ++i) {
        int32_t charm = r.I32(kCharmSlots + 4 * i);
        // A number that is no charm empties this one slot and leaves the others as they were read.
        if (charm < 0 || charm >= kCharmCount) {
            notes.push_back("charm slot " + std::to_string(i) + " holds " + std::to_string(charm) +
                            "; emptied");
            charm = kEmptyCharm;
        }
        CharmSlots[i] = charm;
    }
    SelectedSlot = r.I32(kSelectedSlot);
    // A bad slot goes back to the first one rather than to the nearest: 7 gives 0, not 4.
    if (SelectedSlot < 0 || SelectedSlot >= kCharmSlotCount) {
        notes.push_back("selected slot " + std::to_string(SelectedSlot) + " is out of range; slot 0 taken");
        SelectedSlot = 0;
    }
    ComboMeter = f(kComboMeter, 0.0f, "ComboMeter");
    ComboTimer = f(kComboTimer, 0.0f, "ComboTimer");
    Temperature = f(kTemperature, 200.0f, "Temperature");
    Size = boundedFloat(f(kSize, 1.0f, "Size"), 1.0f, 5.0f, "Size");
    MealsEaten = boundedFloat(f(kMealsEaten, 0.0f, "MealsEaten"), 0.0f, kMaxMealsCounted, "MealsEaten");
    AppliedSize = f(kAppliedSize, 1.0f, "AppliedSize");
    LungeCooldown = f(kLungeCooldown, 0.0f, "LungeCooldown");
    Reserved = f(kReserved, 20.0f, "Reserved");
    FireShards = bounded(r.I32(kFireShards), 0, kMaxCarriedCrystals, "FireShards");
    IceCrystals = bounded(r.I32(kIceCrystals), 0, kMaxCarriedCrystals, "IceCrystals");
    LevelRunning = r.Bool(kLevelRunning);
    Dragging = r.Bool(kDragging);
    AutoConsumeFactor =
        boundedFloat(f(kAutoConsumeFactor, 0.5f, "AutoConsumeFactor"), 0.0f, 1.0f, "AutoConsumeFactor");
    AutoConsumeOn = r.Bool(kAutoConsumeOn);
    AutoConsumeMode = r.I32(kAutoConsumeMode);
    GetText(r, kHoverLabel, HoverLabel);
    HoverHealthRatio = f(kHoverHealthRatio, 1.0f, "HoverHealthRatio");
    HoverIsFriend = r.Bool(kHoverIsFriend);
    // Every record is read, also those past the quest count, so no quest of the previous state
    // stays behind.
    for (size_t q = 0; q < kMaxQuests; ++q) {
        size_t rec = kQuests + q * kQuestBytes;
        GetText(r, rec, Quests[q].Name);
        GetText(r, rec + kQuestText, Quests[q].Text);
        Quests[q].Id = r.I32(rec + kQuestId);
    }
    QuestCount = bounded(r.I32(kQuestCount), 0, kMaxQuests, "quest count");
    // The number settled by the size check is used, not the word in the file, which may be the
    // wrong one.
    CompletedQuestCount = completed;
    GrottoFlag = r.Bool(kGrottoFlag);
    HasSavedPosition = r.Bool(kHasSavedPosition);
    SavedX = f(kSavedX, 0.0f, "SavedX");
    SavedY = f(kSavedY, 0.0f, "SavedY");
    GetText(r, kSavedLevelPath, SavedLevelPath);
    // The level must be bounded before the experience, whose upper limit depends on it: 10300 at
    // level 50, but 10100 + 10300 = 20400 at level 49.
    Level = bounded(r.I32(kLevel), 1, kMaxCharacterLevel, "level");
    Experience = bounded(r.I32(kExperience), 0, ExperienceToTop(Level), "Experience");
    SkillPoints = bounded(r.I32(kSkillPoints), 0, kMaxSkillPoints, "SkillPoints");
    // The limit is one above that of the unspent points, 99 against 98, because the spent count
    // starts at 1.
    SkillPointsSpent = bounded(r.I32(kSkillPointsSpent), 0, kMaxSkillLevel, "SkillPointsSpent");
    HoverIsElite = r.Bool(kHoverIsElite);
    // Ten steps are the whole scale, as each one is turned into 10 percent when the volumes are
    // handed over.
    MusicVolume = bounded(r.I32(kMusicVolume), 0, 10, "MusicVolume");
    SoundVolume = bounded(r.I32(kSoundVolume), 0, 10, "SoundVolume");
    for (size_t i = 0; i < kSkillCellCount; ++i) {
        SkillLevels[i] = bounded(r.I32(kSkillLevels + 4 * i), 0, kMaxSkillLevel, "skill level");
    }
    EquipmentBonus.ReadFrom(r, kEquipmentBonus);
    if (EquipmentBonus.ClearNonFinite()) {
        notes.push_back("EquipmentBonus is not a number; reset");
    }
    CharmCooldown = f(kCharmCooldown, 0.0f, "CharmCooldown");

    // Emptied first, so ids from the state before the load do not mix with those of the file.
    CompletedQuests.clear();
    size_t ids = kSaveImageBytes;
    // The count fits the file, so these reads and the item records after them stay inside the
    // bytes. An id that occurs twice is kept once; CompletedQuestCount then stays above the size
    // of the set until EncodeSave refreshes it.
    for (int32_t i = 0; i < completed; ++i) {
        CompletedQuests.insert(r.I32(ids));
        ids += 4;
    }
    // By now the offset stands just past the last id read, where the items begin.
    LoadItems(r, ids, notes);
    return true;
}

// Starts from a new store, so nothing of the old one survives. The store is built from
// EquipmentBonus, which DecodeSave has already read at this point. The caller must have checked
// the size, as there is no length test here.
void PlayerState::LoadItems(const plat::ByteReader& r, size_t at, std::vector<std::string>& notes) {
    FreeItemStorage();
    ItemStorage& store = GetItemStorage();
    auto get = [&r, &at, &notes](ItemRecord& item, bool& free) {
        free = r.Bool(at + kItemFree);
        item = ItemRecord();
        // A free slot's leftovers are dropped, so no stray stat block can reach the bonus sum.
        if (!free) {
            item.Stats.ReadFrom(r, at + kItemStatsAt);
            if (item.Stats.ClearNonFinite()) {
                notes.push_back("an item's stats are not numbers; cleared");
            }
            item.LabelHalfWidth = r.I32(at + kItemLabelHalfWidth);
            GetText(r, at + kItemName, item.Name);
            item.BaseType = r.I32(at + kItemBaseType);
            // Unlike the charm limit, kMaxBaseType is itself a valid value. An item of unknown
            // type is kept as type 0 rather than lost.
            if (item.BaseType < 0 || item.BaseType > kMaxBaseType) {
                notes.push_back("item type " + std::to_string(item.BaseType) + " out of range; type 0 taken");
                item.BaseType = 0;
            }
            item.LootTag = r.U32(at + kItemLootTag);
            item.InWorld = r.Bool(at + kItemInWorld);
        }
        // The offset moves on for a free slot too; otherwise every record after it would be read
        // from the wrong place.
        at += kSaveItemRecordBytes;
    };
    // Inventory first and equipment second, the order SaveItems writes. The records carry no slot
    // number, so their position alone tells which slot they belong to.
    for (size_t i = 0; i < kInventorySlots; ++i) {
        get(store.Inventory[i], store.InventoryFree[i]);
    }
    for (size_t e = 0; e < kEquipmentSlots; ++e) {
        get(store.Equipment[e], store.EquipmentFree[e]);
    }
}
