// The save file's bytes. Every field is written and read at its own offset: the links to live
// objects and the pad bytes are written as 0 and never read, so files from any build load alike.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/FixedText.h"
#include "world/LittleEndian.h"
#include "world/PlayerState.h"

namespace {

// Offsets in the image.
constexpr size_t kHealth = 0;
constexpr size_t kHeroPosition = 4;
constexpr size_t kMoveRequest = 16;
constexpr size_t kCastingFlag = 17;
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
constexpr size_t kEquipmentBonus = 14612;
// 14700: the item store link
constexpr size_t kCharmCooldown = 14704;
static_assert(kQuests + kMaxQuests * kQuestBytes == kQuestCount);
static_assert(kCharmCooldown + 4 == kSaveImageBytes);

// Offsets in an item record.
constexpr size_t kItemFree = 0;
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
void PutText(unsigned char* at, const char (&field)[N]) {
    size_t n = strnlen(field, N - 1);
    std::memcpy(at, field, n);
    std::memset(at + n, 0, N - n);
}

template <size_t N>
void GetText(const unsigned char* at, char (&field)[N]) {
    std::memcpy(field, at, N);
    field[N - 1] = '\0';
}

void PutBool(unsigned char* at, bool v) {
    *at = v ? 1 : 0;
}
bool GetBool(const unsigned char* at) {
    return *at != 0;
}

class FloatReader {
  public:
    FloatReader(const unsigned char* image, std::vector<std::string>& notes) : p(image), notes(notes) {}
    float operator()(size_t at, float resetValue, const char* name) {
        float v = le::GetF32(p + at);
        if (std::isfinite(v)) {
            return v;
        }
        notes.push_back(std::string(name) + " is not a number; reset");
        return resetValue;
    }

  private:
    const unsigned char* p;
    std::vector<std::string>& notes;
};

}  // namespace

std::string PlayerState::EncodeSave() {
    CompletedQuestCount = static_cast<int32_t>(CompletedQuests.size());
    std::string out(kSaveFileBaseBytes + 4 * CompletedQuests.size(), '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(out.data());

    le::PutF32(p + kHealth, Health);
    le::PutF32(p + kHeroPosition, HeroPosition.x);
    le::PutF32(p + kHeroPosition + 4, HeroPosition.y);
    le::PutF32(p + kHeroPosition + 8, HeroPosition.z);
    PutBool(p + kMoveRequest, MoveRequest);
    PutBool(p + kCastingFlag, CastingFlag);
    PutBool(p + kForceMoveRequest, ForceMoveRequest);
    for (size_t i = 0; i < kCharmSlotCount; ++i) {
        le::PutI32(p + kCharmSlots + 4 * i, CharmSlots[i]);
    }
    le::PutI32(p + kSelectedSlot, SelectedSlot);
    le::PutF32(p + kComboMeter, ComboMeter);
    le::PutF32(p + kComboTimer, ComboTimer);
    le::PutF32(p + kTemperature, Temperature);
    le::PutF32(p + kSize, Size);
    le::PutF32(p + kMealsEaten, MealsEaten);
    le::PutF32(p + kAppliedSize, AppliedSize);
    le::PutF32(p + kLungeCooldown, LungeCooldown);
    le::PutF32(p + kReserved, Reserved);
    le::PutI32(p + kFireShards, FireShards);
    le::PutI32(p + kIceCrystals, IceCrystals);
    PutBool(p + kLevelRunning, LevelRunning);
    PutBool(p + kDragging, Dragging);
    le::PutF32(p + kAutoConsumeFactor, AutoConsumeFactor);
    PutBool(p + kAutoConsumeOn, AutoConsumeOn);
    le::PutI32(p + kAutoConsumeMode, AutoConsumeMode);
    PutText(p + kHoverLabel, HoverLabel);
    le::PutF32(p + kHoverHealthRatio, HoverHealthRatio);
    PutBool(p + kHoverIsFriend, HoverIsFriend);
    for (size_t q = 0; q < kMaxQuests; ++q) {
        unsigned char* rec = p + kQuests + q * kQuestBytes;
        PutText(rec, Quests[q].Name);
        PutText(rec + kQuestText, Quests[q].Text);
        le::PutI32(rec + kQuestId, Quests[q].Id);
    }
    le::PutI32(p + kQuestCount, QuestCount);
    le::PutI32(p + kCompletedQuestCount, CompletedQuestCount);
    PutBool(p + kGrottoFlag, GrottoFlag);
    PutBool(p + kHasSavedPosition, HasSavedPosition);
    le::PutF32(p + kSavedX, SavedX);
    le::PutF32(p + kSavedY, SavedY);
    PutText(p + kSavedLevelPath, SavedLevelPath);
    le::PutI32(p + kLevel, Level);
    le::PutI32(p + kExperience, Experience);
    le::PutI32(p + kSkillPoints, SkillPoints);
    le::PutI32(p + kSkillPointsSpent, SkillPointsSpent);
    PutBool(p + kHoverIsElite, HoverIsElite);
    le::PutI32(p + kMusicVolume, MusicVolume);
    le::PutI32(p + kSoundVolume, SoundVolume);
    for (size_t i = 0; i < kSkillCellCount; ++i) {
        le::PutI32(p + kSkillLevels + 4 * i, SkillLevels[i]);
    }
    EquipmentBonus.WriteTo(p + kEquipmentBonus);
    le::PutF32(p + kCharmCooldown, CharmCooldown);

    // The set keeps its ids in ascending order.
    unsigned char* ids = p + kSaveImageBytes;
    for (int32_t id : CompletedQuests) {
        le::PutI32(ids, id);
        ids += 4;
    }
    SaveItems(ids);
    return out;
}

void PlayerState::SaveItems(unsigned char* out) {
    ItemStorage& store = GetItemStorage();
    auto put = [&out](const ItemRecord& item, bool free) {
        PutBool(out + kItemFree, free);
        item.Stats.WriteTo(out + kItemStatsAt);
        le::PutI32(out + kItemLabelHalfWidth, item.LabelHalfWidth);
        PutText(out + kItemName, item.Name);
        le::PutI32(out + kItemBaseType, item.BaseType);
        le::PutU32(out + kItemLootTag, item.LootTag);
        PutBool(out + kItemInWorld, item.InWorld);
        out += kSaveItemRecordBytes;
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
    if (bytes.size() < kSaveFileBaseBytes) {
        if (notes) {
            notes->push_back("the file is too short (" + std::to_string(bytes.size()) + " bytes)");
        }
        return false;
    }
    int32_t stored = le::GetI32(reinterpret_cast<const unsigned char*>(bytes.data()) + kCompletedQuestCount);
    size_t extra = bytes.size() - kSaveFileBaseBytes;
    size_t room = extra / 4;
    if (stored >= 0 && static_cast<size_t>(stored) <= room) {
        count = stored;
        if (notes && extra != 4 * static_cast<size_t>(stored)) {
            notes->push_back("the file has bytes after its items; they are ignored");
        }
        return true;
    }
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

bool PlayerState::HoldsASave(std::string_view bytes) {
    int32_t count = 0;
    return CompletedIdsHeld(bytes, count, nullptr);
}

bool PlayerState::DecodeSave(std::string_view bytes, std::vector<std::string>& notes) {
    int32_t completed = 0;
    if (!CompletedIdsHeld(bytes, completed, &notes)) {
        Reset();
        return false;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());

    FloatReader f(p, notes);
    Health = f(kHealth, 800.0f, "Health");
    HeroPosition.x = f(kHeroPosition, 0.0f, "HeroPosition");
    HeroPosition.y = f(kHeroPosition + 4, 0.0f, "HeroPosition");
    HeroPosition.z = f(kHeroPosition + 8, 0.0f, "HeroPosition");
    MoveRequest = GetBool(p + kMoveRequest);
    CastingFlag = GetBool(p + kCastingFlag);
    ForceMoveRequest = GetBool(p + kForceMoveRequest);
    for (size_t i = 0; i < kCharmSlotCount; ++i) {
        int32_t charm = le::GetI32(p + kCharmSlots + 4 * i);
        if (charm < 0 || charm >= kCharmCount) {
            notes.push_back("charm slot " + std::to_string(i) + " holds " + std::to_string(charm) +
                            "; emptied");
            charm = kEmptyCharm;
        }
        CharmSlots[i] = charm;
    }
    SelectedSlot = le::GetI32(p + kSelectedSlot);
    if (SelectedSlot < 0 || SelectedSlot >= kCharmSlotCount) {
        notes.push_back("selected slot " + std::to_string(SelectedSlot) + " is out of range; slot 0 taken");
        SelectedSlot = 0;
    }
    ComboMeter = f(kComboMeter, 0.0f, "ComboMeter");
    ComboTimer = f(kComboTimer, 0.0f, "ComboTimer");
    Temperature = f(kTemperature, 200.0f, "Temperature");
    float size = f(kSize, 1.0f, "Size");
    Size = std::clamp(size, 1.0f, 5.0f);
    if (Size != size) {
        notes.push_back("Size out of range; bounded");
    }
    MealsEaten = f(kMealsEaten, 0.0f, "MealsEaten");
    AppliedSize = f(kAppliedSize, 1.0f, "AppliedSize");
    LungeCooldown = f(kLungeCooldown, 0.0f, "LungeCooldown");
    Reserved = f(kReserved, 20.0f, "Reserved");
    FireShards = le::GetI32(p + kFireShards);
    IceCrystals = le::GetI32(p + kIceCrystals);
    LevelRunning = GetBool(p + kLevelRunning);
    Dragging = GetBool(p + kDragging);
    AutoConsumeFactor = f(kAutoConsumeFactor, 0.5f, "AutoConsumeFactor");
    AutoConsumeOn = GetBool(p + kAutoConsumeOn);
    AutoConsumeMode = le::GetI32(p + kAutoConsumeMode);
    GetText(p + kHoverLabel, HoverLabel);
    HoverHealthRatio = f(kHoverHealthRatio, 1.0f, "HoverHealthRatio");
    HoverIsFriend = GetBool(p + kHoverIsFriend);
    for (size_t q = 0; q < kMaxQuests; ++q) {
        const unsigned char* rec = p + kQuests + q * kQuestBytes;
        GetText(rec, Quests[q].Name);
        GetText(rec + kQuestText, Quests[q].Text);
        Quests[q].Id = le::GetI32(rec + kQuestId);
    }
    int32_t quests = le::GetI32(p + kQuestCount);
    QuestCount = std::clamp<int32_t>(quests, 0, kMaxQuests);
    if (QuestCount != quests) {
        notes.push_back("quest count " + std::to_string(quests) + " out of range; bounded");
    }
    CompletedQuestCount = completed;
    GrottoFlag = GetBool(p + kGrottoFlag);
    HasSavedPosition = GetBool(p + kHasSavedPosition);
    SavedX = f(kSavedX, 0.0f, "SavedX");
    SavedY = f(kSavedY, 0.0f, "SavedY");
    GetText(p + kSavedLevelPath, SavedLevelPath);
    int32_t level = le::GetI32(p + kLevel);
    Level = std::clamp<int32_t>(level, 1, kMaxCharacterLevel);
    if (Level != level) {
        notes.push_back("level " + std::to_string(level) + " out of range; bounded");
    }
    Experience = le::GetI32(p + kExperience);
    SkillPoints = le::GetI32(p + kSkillPoints);
    SkillPointsSpent = le::GetI32(p + kSkillPointsSpent);
    HoverIsElite = GetBool(p + kHoverIsElite);
    MusicVolume = le::GetI32(p + kMusicVolume);
    SoundVolume = le::GetI32(p + kSoundVolume);
    for (size_t i = 0; i < kSkillCellCount; ++i) {
        SkillLevels[i] = le::GetI32(p + kSkillLevels + 4 * i);
    }
    EquipmentBonus.ReadFrom(p + kEquipmentBonus);
    if (EquipmentBonus.ClearNonFinite()) {
        notes.push_back("EquipmentBonus is not a number; reset");
    }
    CharmCooldown = f(kCharmCooldown, 0.0f, "CharmCooldown");

    CompletedQuests.clear();
    const unsigned char* ids = p + kSaveImageBytes;
    for (int32_t i = 0; i < completed; ++i) {
        CompletedQuests.insert(le::GetI32(ids));
        ids += 4;
    }
    LoadItems(ids, notes);
    return true;
}

void PlayerState::LoadItems(const unsigned char* in, std::vector<std::string>& notes) {
    FreeItemStorage();
    ItemStorage& store = GetItemStorage();
    auto get = [&in, &notes](ItemRecord& item, bool& free) {
        free = GetBool(in + kItemFree);
        item = ItemRecord();
        // A free slot's leftovers are dropped, so no stray stat block can reach the bonus sum.
        if (!free) {
            item.Stats.ReadFrom(in + kItemStatsAt);
            if (item.Stats.ClearNonFinite()) {
                notes.push_back("an item's stats are not numbers; cleared");
            }
            item.LabelHalfWidth = le::GetI32(in + kItemLabelHalfWidth);
            GetText(in + kItemName, item.Name);
            item.BaseType = le::GetI32(in + kItemBaseType);
            if (item.BaseType < 0 || item.BaseType > kMaxBaseType) {
                notes.push_back("item type " + std::to_string(item.BaseType) + " out of range; type 0 taken");
                item.BaseType = 0;
            }
            item.LootTag = le::GetU32(in + kItemLootTag);
            item.InWorld = GetBool(in + kItemInWorld);
        }
        in += kSaveItemRecordBytes;
    };
    for (size_t i = 0; i < kInventorySlots; ++i) {
        get(store.Inventory[i], store.InventoryFree[i]);
    }
    for (size_t e = 0; e < kEquipmentSlots; ++e) {
        get(store.Equipment[e], store.EquipmentFree[e]);
    }
}
