#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/VecMath.h"
#include "world/Items.h"
#include "world/charms/CharmTable.h"

class Entity;
class Creature;

constexpr int kCharmSlotCount = 5;
constexpr int kMaxQuests = 12;
constexpr int kSkillCellCount = 12;
constexpr int32_t kMaxCharacterLevel = 50;
constexpr int kHoverLabelSize = 256;
constexpr int kSavedLevelPathSize = 260;

// The save file: the record image, the completed quest ids, then the 44 item records.
constexpr size_t kSaveImageBytes = 14708;
constexpr size_t kSaveItemRecordBytes = 358;
constexpr size_t kSaveItemRecordCount = kInventorySlots + kEquipmentSlots;
constexpr size_t kSaveFileBaseBytes = kSaveImageBytes + kSaveItemRecordCount * kSaveItemRecordBytes;
static_assert(kSaveFileBaseBytes == 30460);
// The most completed quests a save holds: far past every quest the levels offer, and a save
// stays under 50 KB.
constexpr int32_t kMaxCompletedQuests = 4096;
constexpr size_t kMaxSaveFileBytes = kSaveFileBaseBytes + 4 * static_cast<size_t>(kMaxCompletedQuests);

struct QuestRecord {
    char Name[128] = {};
    char Text[1024] = {};
    int32_t Id = 0;

    // Name and text are cut to fit their fields.
    void Set(std::string_view name, std::string_view text, int32_t id);
};

// The experience needed to leave each level, indexed by level (index 0 unused).
inline constexpr int32_t ExperienceTable[kMaxCharacterLevel + 1] = {
    0,    310,  470,  650,  800,  1000, 1300, 1550, 1800, 2050, 2275, 2480, 2700, 2900, 3100, 3300,  3500,
    3700, 3900, 4100, 4300, 4500, 4700, 4900, 5100, 5300, 5500, 5700, 5900, 6100, 6300, 6500, 6700,  6900,
    7100, 7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700, 8900, 9100, 9300, 9500, 9700, 9900, 10100, 10300,
};
static_assert(ExperienceTable[13] == 2900 && ExperienceTable[14] == 3100 && ExperienceTable[49] == 10100 &&
              ExperienceTable[kMaxCharacterLevel] == 10300);

// What play can bring the counts to. A save's counts are held within these and every gain stops
// at the top, so no count ever overflows.
constexpr int32_t kMaxCarriedCrystals = 99999;   // five digits, as much as a gauge pot shows
constexpr float kMaxMealsCounted = 16777216.0f;  // a float counts whole meals only this far
constexpr int32_t kMaxSkillPoints = 2 * (kMaxCharacterLevel - 1);  // two at most for each level gained
// The first cell's level and the spent count start at 1 and rise by every point spent.
constexpr int32_t kMaxSkillLevel = kMaxSkillPoints + 1;

// The experience that would carry a player at this level to the top level with a full bar;
// more can never be used.
constexpr int32_t ExperienceToTop(int32_t level) {
    int32_t sum = 0;
    for (int32_t l = level < 1 ? 1 : level; l <= kMaxCharacterLevel; ++l) {
        sum += ExperienceTable[l];
    }
    return sum;
}
static_assert(ExperienceToTop(kMaxCharacterLevel) == 10300 && ExperienceToTop(1) == 268185);

// Run each update with the carried object; the result is not used.
using DragFunction = float (*)(Entity*);

// Everything the player owns and has achieved, saved in the player's own file. The links to
// live objects (Hero, the carried object, the store, the completed set) are ordinary members;
// the file holds empty slots in their places.
class PlayerState {
  public:
    PlayerState();
    ~PlayerState();
    PlayerState(const PlayerState&) = delete;
    PlayerState& operator=(const PlayerState&) = delete;

    // Every field back to its starting value; the hero's position, the cast and forced-move
    // flags, the auto-consume mode, the last target and the saved point stay.
    void Reset();

    // Writes (save) or reads the save file of that name in the working folder, after handing the
    // volumes to the SoundManager. A player that
    // has no file yet gets one with the starting values. A file that exists but cannot be
    // read, or is damaged, is never written over: the state falls back to the starting values
    // in memory. False when the file could not be written, or was not read.
    bool SaveOrLoad(const std::string& fileName, bool save);

    // The save-and-exit point. A level path longer than the field holds is refused and the
    // previous point kept: false then.
    bool SetSavedPosition(const Vec3& position, std::string_view levelPath);

    // Keeps a completed quest's id; false, with a line, when the save already holds as many
    // as it can.
    bool RecordCompletedQuest(int32_t id);

    void FreeItemStorage();
    // The store, made empty when there is none yet.
    ItemStorage& GetItemStorage();
    bool StoreItem(ItemHolder& chest);

    // One update of the rules: timers, automatic crystals, speech timers, the carried object, the
    // hero's steering from the cursor, growth, temperature drift and the one-frame requests. The
    // frame runs it twice, each time with the whole frame time.
    void Update(float dt);
    // amount > 0 is food, else damage; element > 0 fire, < 0 ice. The score shows above position.
    void ChangeHealth(float amount, const Vec3& position, int element);
    // Adds to the temperature and keeps it within the range of the level and the items.
    void AddTemperature(float delta);
    // What the hover bar shows; the name is cut to the label.
    void SetHoverInfo(std::string_view name, float healthRatio, bool isFriend, bool isElite);

    void ConsumeFireShard();
    void ConsumeIceCrystal();
    // One more carried, up to what the pots hold.
    void AddFireShard();
    void AddIceCrystal();
    // At most one level a call; at the top level experience only fills the bar.
    void AddExperience(int32_t xp);
    void OnHoverEntity(Creature* creature);
    // The hero's cast of the selected charm, at a hostile target or none; a click on a friend
    // opens its dialogue instead.
    void UseCharm(Creature* target);

    float MaxHealth() const;
    float AutoConsumeThreshold() const;

    // Clears every link to an entity that is going away.
    void ForgetEntity(const Entity* entity);

    // The file's bytes of this state. Refreshes CompletedQuestCount and makes the store.
    std::string EncodeSave();
    // Reads a whole file's bytes: true when it was sound enough to use. A completed-quest count
    // the file cannot hold gives way to the number of ids its size holds. A damaged file (short
    // image, a size that fits no whole number of ids, cut records) resets the state
    // instead, links included; the caller puts back what it keeps. Every count, index and float
    // taken from the file is bounded; notes say what was set right.
    bool DecodeSave(std::string_view bytes, std::vector<std::string>& notes);
    // Whether DecodeSave takes these bytes as a save rather than refusing them as damaged.
    static bool HoldsASave(std::string_view bytes);

    float Health = 800.0f;
    Vec3 HeroPosition;
    bool MoveRequest = false;
    bool CastingFlag = false;
    bool ForceMoveRequest = false;
    int32_t CharmSlots[kCharmSlotCount] = {14, kEmptyCharm, kEmptyCharm, kEmptyCharm, kEmptyCharm};
    int32_t SelectedSlot = 0;
    float ComboMeter = 0.0f;
    float ComboTimer = 0.0f;
    float Temperature = 200.0f;
    float Size = 1.0f;
    float MealsEaten = 0.0f;
    float AppliedSize = 1.0f;
    float LungeCooldown = 0.0f;
    float Reserved = 20.0f;
    int32_t FireShards = 0;
    int32_t IceCrystals = 0;
    bool LevelRunning = true;
    bool Dragging = false;
    float AutoConsumeFactor = 0.5f;
    bool AutoConsumeOn = false;
    int32_t AutoConsumeMode = 0;
    Entity* DraggedItem = nullptr;
    DragFunction DragCallback = nullptr;
    Creature* Hero = nullptr;
    Creature* LastTarget = nullptr;
    char HoverLabel[kHoverLabelSize] = {};
    float HoverHealthRatio = 1.0f;
    bool HoverIsFriend = false;
    QuestRecord Quests[kMaxQuests];
    int32_t QuestCount = 0;
    std::set<int32_t> CompletedQuests;
    int32_t CompletedQuestCount = 0;
    bool GrottoFlag = false;
    bool HasSavedPosition = false;
    float SavedX = 0.0f;
    float SavedY = 0.0f;
    char SavedLevelPath[kSavedLevelPathSize] = {};
    int32_t Level = 1;
    int32_t Experience = 0;
    int32_t SkillPoints = 0;
    int32_t SkillPointsSpent = 1;
    bool HoverIsElite = false;
    int32_t MusicVolume = 5;
    int32_t SoundVolume = 5;
    int32_t SkillLevels[kSkillCellCount] = {1};
    ItemStats EquipmentBonus;
    std::unique_ptr<ItemStorage> Storage;
    float CharmCooldown = 0.0f;

  private:
    bool Save(const std::string& fileName);
    bool Load(const std::string& fileName);
    void SaveItems(plat::ByteWriter& w, size_t at);
    void LoadItems(const plat::ByteReader& r, size_t at, std::vector<std::string>& notes);
};

extern PlayerState* gPlayerState;
