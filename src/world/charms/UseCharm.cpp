// The hero's charm use: a click on a creature, or the held right button.
#include <algorithm>
#include <string>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/Random.h"
#include "base/Services.h"
#include "world/PlayerState.h"
#include "world/charms/CharmCasting.h"
#include "world/creatures/Creature.h"

namespace {

constexpr int kPlainBubble = 0;

// The hero says why a charm would not come.
void Complain(bool cold, const PlayerState& player) {
    int m = Random::Range(0, 6);
    const char* line = nullptr;
    if (cold) {
        line = m == 0                   ? "I'm too Hot!"
               : m == 1                 ? "I need to be in Ice Form.."
               : m == 2                 ? "Not Cold Enough!"
               : player.IceCrystals > 0 ? "Consume an Ice Crystal!"
                                        : "Collect more Ice Crystals";
    } else {
        line = m == 0                  ? "I'm too Cold!"
               : m == 1                ? "I need Heat!"
               : m == 2                ? "I need some warmth first!"
               : player.FireShards > 0 ? "Consume a Fire Shard!"
                                       : "Collect more Fire Shards";
    }
    HeroSay(line, kPlainBubble, false);
}

// A damaged save or a bad dialogue action may leave a slot or a charm id outside the table.
void ReportBadCharm(int32_t slot, int32_t charm) {
    static int32_t lastSlot = -1;
    static int32_t lastCharm = -1;
    if (slot == lastSlot && charm == lastCharm) {
        return;
    }
    lastSlot = slot;
    lastCharm = charm;
    DebugPrint(
        ("No charm cast: slot " + std::to_string(slot) + " holds charm " + std::to_string(charm)).c_str());
}

}  // namespace

void PlayerState::UseCharm(Creature* target) {
    if (target) {
        if (target->health <= 0.0f) {
            return;
        }
        int category = target->GetCategory();
        if (category == kCategoryFriend) {
            // A friend is talked to even while a menu holds the mouse.
            if (gHooks.OpenFriendDialogue) {
                gHooks.OpenFriendDialogue(target->conversationId, target);
            }
            return;
        }
        if (!gServices || !gServices->MouseBelongsToGame() || category != kCategoryHostile) {
            return;
        }
        LastTarget = target;
    }

    CastingFlag = true;
    if (Hero) {
        Hero->busy = true;
    }
    if (CharmCooldown != 0.0f || !Hero) {
        return;
    }
    bool slotValid = SelectedSlot >= 0 && SelectedSlot < kCharmSlotCount;
    int32_t charm = slotValid ? CharmSlots[SelectedSlot] : -1;
    if (charm == kEmptyCharm) {
        return;
    }
    CastFunction cast = CastFunctionOf(charm);
    if (!cast) {
        ReportBadCharm(SelectedSlot, charm);
        return;
    }

    float before = Temperature;
    float r = cast(Hero, target, 0);
    // The cast's own answer says whether it happened; the equipment only shortens a real one.
    if (r > 0.0f) {
        float b = EquipmentBonus.Bonus17;
        if (Temperature > before) {
            b += EquipmentBonus.Bonus15;
        } else if (Temperature < before) {
            b += EquipmentBonus.Bonus16;
        }
        CharmCooldown = std::max(0.0f, r - r * b * 0.01f);
        return;
    }
    Complain(r < 0.0f, *this);
    CharmCooldown = 0.0f;
}
