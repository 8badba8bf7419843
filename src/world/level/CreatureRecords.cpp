#include "world/level/CreatureRecords.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "base/Debug.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/creatures/Kinds.h"
#include "world/level/DataFile.h"
#include "world/level/LevelRecords.h"

namespace {

using datafile::ReadCoordinate;
using datafile::ReadInt;
using datafile::ReadNumber;
using recordio::Int;
using recordio::kUnscale;
using recordio::Num;

// Every kind but the anemone swims at this depth; the anemone's comes from its record.
constexpr float kCreatureDepth = 22.0f;
// Longest respawn wait a fish record may ask for, in whole seconds.
constexpr float kMaxRespawnSeconds = 86400.0f;
// Shortest wait between an anemone's shots, the shortest any creature rests between two acts:
// at 0 or below it would fire every other physics step and flood the level with spines.
constexpr float kMinFireInterval = 0.5f;

AnimationSheet* KindSheet(const RecordSheets* sheets, int tag) {
    if (!sheets) {
        return nullptr;
    }
    switch (tag) {
        case SAVE_PENGUIN1:
        case SAVE_FRIEND_PENGUIN:
            return sheets->penguin;
        case SAVE_DTURTLE:
            return sheets->turtle;
        case SAVE_MANTA:
            return sheets->manta;
        case SAVE_LOBSTER:
            return sheets->lobster;
        case SAVE_BEAR:
            return sheets->bear;
        case SAVE_JELLY:
            return sheets->jellyfish;
        case SAVE_FISHFOOD1:
            return sheets->fish;
        default:
            return nullptr;
    }
}

CreatureKind* MakeHostile(int tag, float range) {
    if (tag == SAVE_PENGUIN1) {
        return gEntityManager->SpawnFrozenPenguin(kCreatureDepth, range);
    }
    CreatureKind* made = NewCreatureKind(tag, kCreatureDepth, range);
    if (made) {
        gEntityManager->Add(made);
    }
    return made;
}

// The scale the reader was given back from the sprite's three-quarter one.
float RecordScale(const Creature& c) {
    const Sprite* s = c.GetSprite();
    return (s ? s->scale[0] : 0.75f) * kUnscale;
}

// Tags 5, 19, 20, 22, 29 and 30. A negative scale is a creature the player has defeated: it
// comes back defeated, never turns elite and gives no second reward.
void ReadHostile(int tag, RecordContext& c) {
    float x = 0, y = 0, range = 0, scale = 0;
    if (!c.ReadPosition(x, y) || !ReadCoordinate(c.in, range) || !ReadNumber(c.in, scale)) {
        return;
    }
    if (!gEntityManager) {
        SkipBlock(c.in);  // read whole, made nowhere
        return;
    }
    CreatureKind* k = MakeHostile(tag, range);
    if (!k) {
        SkipBlock(c.in);
        return;
    }
    k->SetTexture(KindSheet(c.sheets, tag));
    k->SetHome(Vec3(x, y, 0));
    if (scale < 0.0f) {
        k->health = 0.0f;
        scale = -scale;
        k->noElite = true;
        k->rewardPending = false;
        if (tag == SAVE_PENGUIN1) {
            k->name = "Penguin";
        }
    }
    k->SetScale(scale);
    ApplyKindFrames(*k);
    k->Load(c.in);
    k->SetLevel(c.options.levelNumber);
    k->TryBecomeElite();
}

void WriteHostile(Entity& e, std::ostream& out) {
    auto& k = static_cast<CreatureKind&>(e);
    Num(out, k.position.x);
    Num(out, k.position.y);
    Int(out, k.range);
    Num(out, k.health <= 0.0f ? -RecordScale(k) : RecordScale(k));
    out << '\n';
    k.Save(out);
}

void ReadFriend(int, RecordContext& c) {
    float x = 0, y = 0, range = 0, scale = 0;
    int32_t conversation = 0;
    if (!c.ReadPosition(x, y) || !ReadCoordinate(c.in, range) || !ReadNumber(c.in, scale) ||
        !ReadInt(c.in, conversation)) {
        return;
    }
    if (!gEntityManager) {
        SkipBlock(c.in);  // read whole, made nowhere
        return;
    }
    auto* f = new FriendPenguin(kCreatureDepth, range);
    gEntityManager->Add(f);
    f->SetTexture(KindSheet(c.sheets, SAVE_FRIEND_PENGUIN));
    f->SetHome(Vec3(x, y, 0));
    f->SetScale(scale);
    ApplyKindFrames(*f);
    f->conversationId = conversation;
    f->Load(c.in);
}

void WriteFriend(Entity& e, std::ostream& out) {
    auto& f = static_cast<FriendPenguin&>(e);
    Num(out, f.position.x);
    Num(out, f.position.y);
    Int(out, f.range);
    Num(out, RecordScale(f));
    Int(out, f.conversationId);
    out << '\n';
    f.Save(out);
}

// The fish waits whole seconds; a wait that is not a number, or an absurd one, would overflow.
int RespawnSeconds(float seconds) {
    if (!(seconds > 0.0f)) {
        return 0;
    }
    return static_cast<int>(std::fmin(seconds, kMaxRespawnSeconds));
}

void ReadFish(int, RecordContext& c) {
    float x = 0, y = 0, range = 0, respawn = 0;
    if (!c.ReadPosition(x, y) || !ReadCoordinate(c.in, range) || !ReadNumber(c.in, respawn)) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    FoodFish* fish = gEntityManager->SpawnFoodFish(kCreatureDepth, range, RespawnSeconds(respawn));
    fish->SetHome(Vec3(x, y, 0));
    fish->SetTexture(KindSheet(c.sheets, SAVE_FISHFOOD1));
    ApplyKindFrames(*fish);
}

void WriteFish(Entity& e, std::ostream& out) {
    auto& fish = static_cast<FoodFish&>(e);
    Num(out, fish.position.x);
    Num(out, fish.position.y);
    Int(out, fish.range);
    Num(out, fish.respawnTime);
    out << '\n';
}

// A negative depth is an anemone the player has defeated.
void ReadAnemone(int, RecordContext& c) {
    float x = 0, y = 0, depth = 0, range = 0, interval = 0, cold = 0, heat = 0;
    std::string texture;
    if (!c.ReadPosition(x, y) || !ReadCoordinate(c.in, depth) || !ReadCoordinate(c.in, range) ||
        !ReadNumber(c.in, interval) || !ReadNumber(c.in, cold) || !ReadNumber(c.in, heat) ||
        !c.ReadPath(texture, recordio::kMaxTexturePath)) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    if (!(interval >= kMinFireInterval)) {
        DebugPrint(("Level data: an anemone's fire interval of " + std::to_string(interval) +
                    " s is raised to " + std::to_string(kMinFireInterval) + " s")
                       .c_str());
        interval = kMinFireInterval;
    }
    AnimationSheet* sheet = texture.empty() ? nullptr : GetSheet(texture, 1, 1, false);
    auto* a = new AngryAnenome(std::fabs(depth), range, interval);
    a->SetTexture(sheet);
    a->SetHome(Vec3(x, y, 0));
    a->SetResistances(cold, heat);
    gEntityManager->Add(a);
    if (depth < 0.0f) {
        a->SetDepth(std::fabs(depth));
        a->health = 0.0f;
        a->rewardPending = false;
    }
    a->SetLevel(c.options.levelNumber);
}

void WriteAnemone(Entity& e, std::ostream& out) {
    auto& a = static_cast<AngryAnenome&>(e);
    Num(out, a.position.x);
    Num(out, a.position.y);
    Num(out, a.health <= 0.0f ? -a.depth : a.depth);
    Int(out, a.range);
    Num(out, a.fireInterval);
    Num(out, a.coldResistance);
    Num(out, a.heatResistance);
    datafile::WriteFreeText(out, recordio::TextureFile(a.GetSprite()));
}

}  // namespace

void RegisterCreatureRecords(RecordKind* table) {
    auto give = [table](int tag, RecordReader read, RecordWriter write) {
        table[tag].read = read;
        table[tag].write = write;
    };
    for (int tag : {SAVE_PENGUIN1, SAVE_DTURTLE, SAVE_MANTA, SAVE_LOBSTER, SAVE_BEAR, SAVE_JELLY}) {
        give(tag, ReadHostile, WriteHostile);
    }
    give(SAVE_FRIEND_PENGUIN, ReadFriend, WriteFriend);
    give(SAVE_FISHFOOD1, ReadFish, WriteFish);
    give(SAVE_AITOWER, ReadAnemone, WriteAnemone);
}
