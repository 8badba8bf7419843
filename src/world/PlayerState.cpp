/*
 * Sets the player's state to its starting values and makes the small changes that need a check,
 * such as moving the save point, recording a finished quest or shifting the temperature. The
 * constructor, the destructor and a refused load all go through Reset. The item store is made at
 * its first use and dropped by Reset, so no reference to it may be held across a reset or a load.
 * Hero, LastTarget and DraggedItem are plain links that are never deleted here, so ForgetEntity
 * has to be called when their object goes away.
 */
#include "world/PlayerState.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Debug.h"
#include "base/FixedText.h"
#include "world/creatures/Creature.h"

PlayerState* gPlayerState = nullptr;

void QuestRecord::Set(std::string_view name, std::string_view text, int32_t id) {
    CopyBounded(Name, name);
    CopyBounded(Text, text);
    Id = id;
}

// Reset leaves the hero's position and the saved coordinates alone, so they get their first values
// here.
PlayerState::PlayerState() {
    HeroPosition = Vec3();
    SavedX = 0.0f;
    SavedY = 0.0f;
    EquipmentBonus = ItemStats();
    Reset();
}

PlayerState::~PlayerState() {
    Reset();
}

void PlayerState::Reset() {
    Health = 800.0f;
    MoveRequest = false;
    static const int32_t kStartSlots[kCharmSlotCount] = {BUBBLE_BREATH, kEmptyCharm, kEmptyCharm, kEmptyCharm,
                                                         kEmptyCharm};
    std::copy(std::begin(kStartSlots), std::end(kStartSlots), std::begin(CharmSlots));
    SelectedSlot = 0;
    ComboMeter = 0.0f;
    ComboTimer = 0.0f;
    Temperature = 200.0f;
    Size = 1.0f;
    MealsEaten = 0.0f;
    AppliedSize = 1.0f;
    LungeCooldown = 0.0f;
    Reserved = 20.0f;
    FireShards = 0;
    IceCrystals = 0;
    LevelRunning = true;
    Dragging = false;
    AutoConsumeFactor = 0.5f;
    AutoConsumeOn = false;
    DraggedItem = nullptr;
    DragCallback = nullptr;
    Hero = nullptr;
    std::memset(HoverLabel, 0, sizeof HoverLabel);
    HoverHealthRatio = 1.0f;
    HoverIsFriend = false;
    std::fill(std::begin(Quests), std::end(Quests), QuestRecord());
    QuestCount = 0;
    CompletedQuests.clear();
    CompletedQuestCount = 0;
    GrottoFlag = false;
    // The flag and the path are cleared, while SavedX and SavedY keep their last numbers until a
    // new save point or a load sets them.
    HasSavedPosition = false;
    std::memset(SavedLevelPath, 0, sizeof SavedLevelPath);
    Level = 1;
    Experience = 0;
    SkillPoints = 0;
    SkillPointsSpent = 1;
    HoverIsElite = false;
    MusicVolume = 5;
    SoundVolume = 5;
    std::fill(std::begin(SkillLevels), std::end(SkillLevels), 0);
    SkillLevels[0] = 1;
    EquipmentBonus = ItemStats();
    FreeItemStorage();
    CharmCooldown = 0.0f;
}

// The length is checked before any field changes, so a refusal leaves the previous point whole. A
// path of 259 characters fits the 260-byte field with its NUL; one of 260 is refused.
bool PlayerState::SetSavedPosition(const Vec3& position, std::string_view levelPath) {
    // A cut path would resume in another folder; the previous point is the better one to keep.
    if (levelPath.size() >= sizeof SavedLevelPath) {
        DebugPrint(("Save point refused: the level path is " + std::to_string(levelPath.size()) +
                    " characters, more than " + std::to_string(sizeof SavedLevelPath - 1) +
                    "; the previous save point is kept")
                       .c_str());
        return false;
    }
    HasSavedPosition = true;
    CopyBounded(SavedLevelPath, levelPath);
    SavedX = position.x;
    SavedY = position.y;
    return true;
}

// An id already in a full set is still accepted, since inserting it adds nothing. The limit keeps
// a save within 30460 + 4 * 4096 = 46844 bytes, the most that is read back.
bool PlayerState::RecordCompletedQuest(int32_t id) {
    if (CompletedQuests.size() >= static_cast<size_t>(kMaxCompletedQuests) &&
        CompletedQuests.count(id) == 0) {
        DebugPrint(("Quest " + std::to_string(id) + " is done, but the save holds no more than " +
                    std::to_string(kMaxCompletedQuests) + " done quests; it is not kept")
                       .c_str());
        return false;
    }
    CompletedQuests.insert(id);
    return true;
}

void PlayerState::FreeItemStorage() {
    Storage.reset();
}

ItemStorage& PlayerState::GetItemStorage() {
    if (!Storage) {
        Storage = std::make_unique<ItemStorage>(EquipmentBonus);
    }
    return *Storage;
}

bool PlayerState::StoreItem(ItemHolder& chest) {
    return GetItemStorage().StoreItem(chest);
}

// The range is centred on the item bonus, not on 0: at level 1 the reach is 850, so a Bonus6 of
// 100 allows -750 to 950.
void PlayerState::AddTemperature(float delta) {
    float reach = 50.0f * static_cast<float>(Level) + 800.0f;
    float centre = EquipmentBonus.Bonus6;
    Temperature = std::clamp(Temperature + delta, centre - reach, centre + reach);
}

void PlayerState::SetHoverInfo(std::string_view name, float healthRatio, bool isFriend, bool isElite) {
    CopyBounded(HoverLabel, name);
    HoverHealthRatio = healthRatio;
    HoverIsFriend = isFriend;
    HoverIsElite = isElite;
}

void PlayerState::ForgetEntity(const Entity* entity) {
    // Without this return a null argument would match an empty DraggedItem below and clear the
    // drag state.
    if (!entity) {
        return;
    }
    if (Hero && static_cast<const Entity*>(Hero) == entity) {
        Hero = nullptr;
    }
    if (LastTarget && static_cast<const Entity*>(LastTarget) == entity) {
        LastTarget = nullptr;
    }
    if (DraggedItem == entity) {
        // The callback works on the carried object; it goes with it.
        DraggedItem = nullptr;
        DragCallback = nullptr;
        Dragging = false;
    }
}
