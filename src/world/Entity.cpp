/*
 * Reads and writes an entity's tagged text block, and tests and fires its trigger records. Load
 * turns the lines into a name, a quest id and records; UpdateTriggers later asks each record
 * whether it is ready and fires it on the owner. Conditions and actions both reach the owner's
 * health through the pointer that HasHealthRules checks first. The destructor takes the entity's
 * address out of the draw set, the player state and the hero slot.
 */
#include "world/Entity.h"

#include <istream>
#include <ostream>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/IdTable.h"
#include "base/Random.h"
#include "base/Services.h"
#include "world/EntityManager.h"
#include "world/PlayerState.h"

namespace {

// The type ids with their names, in id order.
struct SaveTypeRow {
    SaveType id;
    const char* name;
};

// SaveTypeName uses the id as the index, so a row must stand at the place of its own id: 5 gives
// "SAVE_PENGUIN1". A new type needs its row at the same position as in the enum, or the assert
// below stops the build.
constexpr SaveTypeRow kSaveTypes[kSaveTypeCount] = {
    {SAVE_NONE, "SAVE_NONE"},
    {SAVE_CRYSTAL_RED, "SAVE_CRYSTAL_RED"},
    {SAVE_CRYSTAL_BLUE, "SAVE_CRYSTAL_BLUE"},
    {SAVE_CRYSTAL_FIRE, "SAVE_CRYSTAL_FIRE"},
    {SAVE_CRYSTAL_ICE, "SAVE_CRYSTAL_ICE"},
    {SAVE_PENGUIN1, "SAVE_PENGUIN1"},
    {SAVE_FISHFOOD1, "SAVE_FISHFOOD1"},
    {SAVE_LEVEL_END_GOAL, "SAVE_LEVEL_END_GOAL"},
    {SAVE_LEVEL_END_GROWTH, "SAVE_LEVEL_END_GROWTH"},
    {SAVE_LEVEL_END_EATS, "SAVE_LEVEL_END_EATS"},
    {SAVE_LEVEL_END_CLEARKILLS, "SAVE_LEVEL_END_CLEARKILLS"},
    {SAVE_MOVABLE, "SAVE_MOVABLE"},
    {SAVE_GATEWAY_CLAM, "SAVE_GATEWAY_CLAM"},
    {SAVE_GATEWAY_ICE, "SAVE_GATEWAY_ICE"},
    {SAVE_GATEWAY_FIRE, "SAVE_GATEWAY_FIRE"},
    {SAVE_CUSTOM_DOODAD, "SAVE_CUSTOM_DOODAD"},
    {SAVE_HEATVENT, "SAVE_HEATVENT"},
    {SAVE_AITOWER, "SAVE_AITOWER"},
    {SAVE_SPAWNPOINT, "SAVE_SPAWNPOINT"},
    {SAVE_DTURTLE, "SAVE_DTURTLE"},
    {SAVE_MANTA, "SAVE_MANTA"},
    {SAVE_FRIEND_PENGUIN, "SAVE_FRIEND_PENGUIN"},
    {SAVE_LOBSTER, "SAVE_LOBSTER"},
    {SAVE_CUSTOM_REEF, "SAVE_CUSTOM_REEF"},
    {SAVE_CUSTOM_REEF2, "SAVE_CUSTOM_REEF2"},
    {SAVE_CUSTOM_REEF3, "SAVE_CUSTOM_REEF3"},
    {SAVE_CUSTOM_TEMPLE1, "SAVE_CUSTOM_TEMPLE1"},
    {SAVE_CUSTOM_TEMPLE2, "SAVE_CUSTOM_TEMPLE2"},
    {SAVE_CUSTOM_TEMPLE3, "SAVE_CUSTOM_TEMPLE3"},
    {SAVE_BEAR, "SAVE_BEAR"},
    {SAVE_JELLY, "SAVE_JELLY"},
    {SAVE_TREASURE, "SAVE_TREASURE"},
    {SAVE_CUSTOM_ICE1, "SAVE_CUSTOM_ICE1"},
    {SAVE_CUSTOM_ICE2, "SAVE_CUSTOM_ICE2"},
    {SAVE_CUSTOM_ICE3, "SAVE_CUSTOM_ICE3"},
    {SAVE_CUSTOM_ICE4, "SAVE_CUSTOM_ICE4"},
};
static_assert(RowsInIdOrder(kSaveTypes));

}  // namespace

const char* SaveTypeName(int typeId) {
    if (typeId < 0 || typeId >= kSaveTypeCount) {
        return nullptr;
    }
    return kSaveTypes[typeId].name;
}

namespace {

// Guards both dereferences of the health pointer. An owner of the hero category fails here, so
// condition 1 never holds for it and action 1 leaves its health alone.
bool HasHealthRules(Entity& owner) {
    int category = owner.GetCategory();
    return (category == kCategoryHostile || category == kCategoryFriend) && owner.TriggerHealth() != nullptr;
}

// Code 1 holds once health is at or below zero. Any other code is false, so a record that lists an
// unknown code never becomes ready.
bool ConditionHolds(int code, Entity& owner) {
    if (code == 1) {
        return HasHealthRules(owner) && *owner.TriggerHealth() <= 0.0f;
    }
    return false;
}

// The rest of the line after a marker; a text over the limit fails the stream. The limit is on
// the text itself: the CR of a CR LF file comes on top of it.
bool ReadText(std::istream& in, std::string& text) {
    // Room for 1023 characters, a CR and the closing NUL. getline fails by itself on anything
    // longer, and also at the end of the stream; an empty line still passes and gives an empty
    // text.
    char buffer[kMaxBlockText + 2];
    in.getline(buffer, sizeof buffer);
    if (in.fail()) {
        return false;
    }
    text.assign(buffer);
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    // 1024 characters without a CR fit the buffer but exceed the limit, so the stream is failed by
    // hand, just as getline does for longer lines.
    if (text.size() > static_cast<size_t>(kMaxBlockText)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

// Zero is a valid count. The upper bound keeps a damaged number from driving a huge read loop, and
// failing the stream makes Load stop.
bool ReadCount(std::istream& in, int& count) {
    if (!(in >> count)) {
        return false;
    }
    if (count < 0 || count > kMaxTriggerCodes) {
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

// Load has already taken the "t". A one-time record with condition 1 and action 3 reads as "1 1
// 1", then "1", then "3 sreef.txt"; line breaks between the numbers count as plain blanks.
bool ReadTrigger(std::istream& in, TriggerRecord& record) {
    int onceFlag = 0;
    int conditionCount = 0;
    if (!(in >> onceFlag) || !ReadCount(in, conditionCount)) {
        return false;
    }
    record.once = onceFlag != 0;
    for (int i = 0; i < conditionCount; ++i) {
        unsigned code = 0;
        if (!(in >> code)) {
            return false;
        }
        record.conditions.push_back(static_cast<int>(code));
    }
    int actionCount = 0;
    if (!ReadCount(in, actionCount)) {
        return false;
    }
    for (int i = 0; i < actionCount; ++i) {
        unsigned code = 0;
        char marker = 0;
        TriggerAction action;
        // The marker is read but not compared. It stands directly before the text because >> skips
        // blanks: without it, leading spaces would be lost and an empty text would run into the
        // next line.
        if (!(in >> code >> marker) || !ReadText(in, action.text)) {
            return false;
        }
        action.code = static_cast<int>(code);
        record.actions.push_back(std::move(action));
    }
    return true;
}

}  // namespace

// All conditions must hold at once. A record with no conditions compares 0 with 0 and is ready at
// each test, unless it is a one-time record that has fired.
bool TriggerRecord::IsReady(Entity& owner) const {
    if (once && fireCount > 0) {
        return false;
    }
    size_t holding = 0;
    for (int code : conditions) {
        if (ConditionHolds(code, owner)) {
            ++holding;
        }
    }
    return holding == conditions.size();
}

// The count goes up before the actions run, so a one-time record already counts as used while they
// do. Unknown action codes are passed over and the later ones still run.
void TriggerRecord::Fire(Entity& owner) {
    fireCount += 1;
    for (size_t i = 0; i < actions.size(); ++i) {
        switch (actions[i].code) {
            case 1:
                if (HasHealthRules(owner)) {
                    *owner.TriggerHealth() = 0.0f;
                }
                break;
            case 2:
                // The loop goes on after this call, so Kill must mark the entity dead and not free
                // it; the manager deletes it when it next finds IsDead true.
                owner.Kill();
                break;
            case 3:
                if (gHooks.ReadObjectList) {
                    const Vec3* at = owner.GetPosition();
                    std::string path = actions[i].text;
                    // The list is placed at the owner's position, or at 0, 0 when the owner has
                    // none.
                    gHooks.ReadObjectList(path, 0, at ? at->x : 0.0f, at ? at->y : 0.0f);
                }
                break;
            default:
                break;
        }
    }
}

Entity::~Entity() {
    // Also an entity deleted without ever reaching the manager (one that joined the draw set in
    // its constructor) must not leave the draw pass a pointer to it.
    if (drawSetOwner) {
        drawSetOwner->RemoveFromDrawSet(this);
    }
    if (gPlayerState) {
        gPlayerState->ForgetEntity(this);
    }
    if (gServices && gServices->GetHero() == this) {
        gServices->SetHero(nullptr);
    }
    // Status states are freed without their ending phase: that phase touches the sprite, which a
    // subclass has already freed by now.
    statusEffects.clear();
}

bool Entity::OnCollide(Entity*) {
    return false;
}

void Entity::Update(float) {}

// A text must not hold a line break, since reading stops at the end of the line. The fire count is
// not written, so a loaded record starts again at 0.
void Entity::Save(std::ostream& out) {
    out << "n s" << name << "\n" << std::flush;
    for (const TriggerRecord& record : triggers) {
        out << "t " << (record.once ? 1 : 0) << " " << record.conditions.size() << " ";
        for (int code : record.conditions) {
            out << code << " ";
        }
        out << "\n" << std::flush;
        out << record.actions.size() << "\n" << std::flush;
        for (const TriggerAction& action : record.actions) {
            out << action.code << " s" << action.text << "\n" << std::flush;
        }
    }
    out << "x\n" << std::flush;
}

void Entity::Load(std::istream& in) {
    char tag = 0;
    while (in >> tag) {
        // The sole way out without the message below; a failed read or a missing "x" ends there,
        // with what was read so far kept.
        if (tag == 'x') {
            return;
        }
        if (tag == 'n') {
            char marker = 0;
            std::string text;
            if (!(in >> marker) || !ReadText(in, text)) {
                break;
            }
            name = std::move(text);
        } else if (tag == 'q') {
            unsigned quest = 0;
            if (!(in >> quest)) {
                break;
            }
            questId = static_cast<int>(quest);
        } else if (tag == 't') {
            // Filled aside and moved in when complete, so a half-read record is dropped. Records
            // are appended, not replaced: a second block adds to those already held.
            TriggerRecord record;
            if (!ReadTrigger(in, record)) {
                break;
            }
            triggers.push_back(std::move(record));
        }
    }
    DebugPrint("Entity block cut short or unreadable; keeping what was read");
}

void Entity::UpdateTriggers(float dt) {
    // The timer starts at 0, so the first call with a positive dt tests at once.
    triggerTimer -= dt;
    if (triggerTimer > 0.0f) {
        return;
    }
    // A draw of 150 gives 0.15 s. The new delay replaces the timer, so time overshot is not
    // carried over.
    triggerTimer = static_cast<float>(Random::Range(100, 200) * 0.001);
    // Records added by an action wait for the next test; the second bound covers a list that
    // shrinks while firing.
    size_t count = triggers.size();
    for (size_t i = 0; i < count && i < triggers.size(); ++i) {
        if (triggers[i].IsReady(*this)) {
            triggers[i].Fire(*this);
        }
    }
}
