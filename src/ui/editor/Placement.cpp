/*
 * Turns a save type and a world position into one live entity with preset looks and numbers.
 * PlaceEntity records the type, obtains the shared sheets and then switches on the type; crystals,
 * doodads, level-end zones and creatures go through a helper each, while the one-off objects are
 * set up in their own case. Each path asks Manager() for the running level before it makes an
 * object, so without a level the result is null and nothing is left unowned. What a Spawn call on
 * the manager returns is not added again here, whereas objects made by new or NewCreatureKind are
 * handed over with Add.
 */
#include <cstring>

#include "base/Debug.h"
#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "ui/editor/EditorWindows.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/creatures/Kinds.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"
#include "world/objects/TriggerZone.h"

namespace {

// Every placement obtains all of them: the first one of a run gives each texture its grid, later
// ones find the same sheets in the sheet cache (which a new renderer starts afresh).
struct PlacementSheets {
    // The two numbers are the grid, and the frame indices used in PlaceEntity depend on it: 2 by 2
    // gives the four crystal frames 0 to 3 that red, blue, fire and ice pick.
    AnimationSheet* crystals = GetSheet("Textures/crystals.png", 2, 2, false);
    AnimationSheet* manta = GetSheet("Textures/creatures/manta.tga", 8, 5, true);
    AnimationSheet* penguin = GetSheet("Textures/creatures/penguin.tga", 8, 5, true);
    AnimationSheet* polarBear = GetSheet("Textures/creatures/polarbear.tga", 8, 14, true);
    AnimationSheet* turtle = GetSheet("Textures/creatures/turtlesprite.png", 8, 4, false);
    AnimationSheet* fish = GetSheet("Textures/creatures/fishcomposite.tga", 16, 16, false);
    AnimationSheet* pearl = GetSheet("Textures/pearl.png", 1, 1, false);
    AnimationSheet* exitGate = GetSheet("Textures/exitgate.tga", 1, 1, false);
    AnimationSheet* antlerCoral = GetSheet("Textures/antler_coral.tga", 1, 1, false);
    AnimationSheet* spore = GetSheet("Textures/creatures/spore.png", 1, 1, false);
    AnimationSheet* lobster = GetSheet("Textures/creatures/lobster.tga", 8, 8, false);
    // One picture, as the start-up's branching-coral list cuts it.
    AnimationSheet* elkhornCoral = GetSheet("Textures/elkhorn_coral.tga", 1, 1, false);
    AnimationSheet* temple = GetSheet("Textures/temple/temple.tga", 4, 4, false);
    AnimationSheet* jellyfish = GetSheet("Textures/creatures/jellyfish.tga", 16, 16, true);
    AnimationSheet* treasure = GetSheet("Textures/creatures/treasure.png", 16, 16, true);
};

// Callers must test the result before they allocate, since a null here means there is no manager
// to take the object over.
EntityManager* Manager() {
    if (!gEntityManager) {
        DebugPrint("Entity Placer: no level is running; nothing placed");
    }
    return gEntityManager;
}

// Zero for rate and a negative fire mean "keep what the spawned crystal has", while heat is
// written every time. Red passes 82, 1 and -1, so its rate becomes 82 and its fireKind stays; ice
// passes 0, 0 and 0, so its rate stays and its fireKind becomes 0.
Entity* Crystal_(AnimationSheet* sheet, int frame, float rate, float heat, float fire, bool scaled,
                 const Vec3& at) {
    EntityManager* em = Manager();
    if (!em) {
        return nullptr;
    }
    Crystal* c = em->SpawnCrystal(0.0f);
    c->SetTexture(sheet);
    c->SetPosition(at);
    if (Sprite* s = c->GetSprite()) {
        s->SetFrame(frame, false);
        if (scaled) {
            s->SetScale(1.0f, 1.0f);
        }
    }
    if (rate != 0.0f) {
        c->temperatureRate = rate;
    }
    c->heatSource = heat;
    // Zero is a real value here, the one ice uses, so the marker for "leave alone" has to be
    // negative.
    if (fire >= 0.0f) {
        c->fireKind = fire;
    }
    return c;
}

// PlaceEntity fills this by position, so adding or moving a field shifts the values in each brace
// list there.
struct DoodadLook {
    AnimationSheet* sheet;
    float depth;
    bool solid;
    int frame;       // -1: the sheet's first
    float rotation;  // < 0: a random turn
    bool randomFlip;
    bool fade;
    float drawDepth;  // 0: left as made
    float scale;      // < 0: a random 0.50 .. 1.00
};

// Applies a look to a freshly spawned doodad. Random numbers are drawn only for the parts the look
// leaves open: a negative rotation, randomFlip and a negative scale.
Entity* Doodad_(const DoodadLook& look, const Vec3& at) {
    EntityManager* em = Manager();
    if (!em) {
        return nullptr;
    }
    Doodad* d = em->SpawnDoodad(look.depth, look.solid);
    d->SetTexture(look.sheet);
    if (look.frame >= 0) {
        d->SetFrame(look.frame);
    }
    d->SetPosition(at);
    d->SetRotation(look.rotation < 0.0f ? static_cast<float>(Random::Range(0, 360)) : look.rotation);
    if (look.randomFlip) {
        d->SetFlipped(Random::Range(0, 1) != 0);
    }
    // Reefs, temples and ice get this same id rather than the type that was chosen; they differ
    // only by sheet, frame and the other look values. The chosen type survives in LastPlacedType.
    d->SetTypeId(SAVE_CUSTOM_DOODAD);
    if (look.fade) {
        d->SetFade(true);
    }
    if (look.drawDepth > 0.0f) {
        d->SetDepth(look.drawDepth);
    }
    // A draw of 73 gives a scale of 0.73.
    d->SetScale(look.scale < 0.0f ? static_cast<float>(Random::Range(50, 100)) * 0.01f : look.scale);
    return d;
}

// One class serves three save types. Only the goal uses the point and a radius, because it is
// triggered by a click; growth and eats are given a condition with its number instead and keep the
// position they were constructed with.
Entity* Zone(int type, const Vec3& at) {
    EntityManager* em = Manager();
    if (!em) {
        return nullptr;
    }
    auto* z = new TriggerZone(true, 0.5f);
    LevelExitRequest request;
    request.text = "Default End Goal Text";
    request.targetLevel = "Levels\\Default";
    if (type == SAVE_LEVEL_END_GOAL) {
        z->SetFlags(kZoneClicked, 0.0f);
        z->SetPosition(at);
        z->AddLevelEndAction(request);
        z->SetRadius(64.0f);
    } else if (type == SAVE_LEVEL_END_GROWTH) {
        z->AddCondition(LevelEndGrowthCondition, 3.0f);
        z->AddLevelEndAction(request);
    } else {
        z->AddCondition(LevelEndEatsCondition, 88.0f);
        z->AddLevelEndAction(request);
    }
    // The class alone cannot tell the three kinds apart, so the id has to be set from the type.
    z->SetTypeId(type);
    em->Add(z);
    return z;
}

// A creature with its home at the point; a scale of 0 leaves its sprite's own. Placed creatures
// get no frame runs, level or elite roll until the level is saved and read back.
Entity* Creature_(int type, float range, AnimationSheet* sheet, float scale, const Vec3& at) {
    EntityManager* em = Manager();
    if (!em) {
        return nullptr;
    }
    // The frozen penguin is spawned by the manager, the other kinds are only constructed here, so
    // the return at the end must make the same distinction.
    CreatureKind* c =
        type == SAVE_PENGUIN1 ? em->SpawnFrozenPenguin(22.0f, range) : NewCreatureKind(type, 22.0f, range);
    // NewCreatureKind can yield nothing for a type, and then there is nothing to set up or add.
    if (!c) {
        return nullptr;
    }
    c->SetTexture(sheet);
    c->SetHome(at);
    if (scale > 0.0f) {
        c->SetScale(scale);
    }
    // Adds only what NewCreatureKind made; the spawned penguin came from the manager itself.
    return type == SAVE_PENGUIN1 ? c : em->Add(c);
}

// Draws in whole tenths, so Tenths(8, 12) gives steps such as 0.8, 0.9 and 1.2.
float Tenths(int low, int high) {
    return static_cast<float>(Random::Range(low, high)) * 0.1f;
}

}  // namespace

Entity* PlaceEntity(int type, const Vec3& at) {
    // This changes even when the call ends in null, for instance with no level running.
    LastPlacedType = type;
    const PlacementSheets sh;
    switch (type) {
        case SAVE_CRYSTAL_RED:
            return Crystal_(sh.crystals, 0, 82.0f, 1.0f, -1.0f, true, at);
        case SAVE_CRYSTAL_BLUE:
            // Same as red but for the frame and the sign of the rate: -82 against 82.
            return Crystal_(sh.crystals, 1, -82.0f, 1.0f, -1.0f, true, at);
        case SAVE_CRYSTAL_FIRE:
            return Crystal_(sh.crystals, 2, 0.0f, 0.0f, 1.0f, false, at);
        case SAVE_CRYSTAL_ICE:
            return Crystal_(sh.crystals, 3, 0.0f, 0.0f, 0.0f, false, at);
        case SAVE_LEVEL_END_GOAL:
        case SAVE_LEVEL_END_GROWTH:
        case SAVE_LEVEL_END_EATS:
            return Zone(type, at);
        case SAVE_MOVABLE: {
            EntityManager* em = Manager();
            if (!em) {
                return nullptr;
            }
            auto* m = new Movable(20.0f);
            m->SetTexture(sh.pearl);
            m->SetPosition(at);
            return em->Add(m);
        }
        case SAVE_GATEWAY_CLAM: {
            EntityManager* em = Manager();
            if (!em) {
                return nullptr;
            }
            auto* g = new ClamGateway(34.0f);
            g->SetTexture(GetSheet("Textures/ClamGate.png", 2, 1, false));
            g->SetPosition(at);
            if (Sprite* s = g->GetSprite()) {
                s->SetScale(1.0f, 1.0f);
            }
            g->openKey = 0;
            g->closeKey = 0;
            g->SetTint(255, 0, 0, 255);
            return em->Add(g);
        }
        case SAVE_CUSTOM_DOODAD:
            // A solid gate at full size, turned by 180 and mirrored at random; the 0 leaves the
            // draw depth as the spawn set it.
            return Doodad_({sh.exitGate, 22.0f, true, -1, 180.0f, true, false, 0.0f, 1.0f}, at);
        case SAVE_HEATVENT: {
            EntityManager* em = Manager();
            if (!em) {
                return nullptr;
            }
            auto* v = new HeatVent(13.0f);
            v->SetTexture(sh.antlerCoral);
            v->SetPosition(at);
            if (Sprite* s = v->GetSprite()) {
                Orientation o;
                // The vent is turned by 180 like the reef doodad that shares its coral picture,
                // and mirrored on one of the two outcomes of the draw.
                s->SetOrientation(o.FromAngle(180.0f));
                if (Random::Range(0, 1) == 0) {
                    s->FlipHorizontal();
                }
            }
            return em->Add(v);
        }
        case SAVE_SPAWNPOINT: {
            EntityManager* em = Manager();
            if (!em) {
                return nullptr;
            }
            auto* p = new SpawnPoint(8.0f);
            p->SetTexture(GetSheet("Textures/sandyhole.tga", 1, 1, false));
            p->SetPosition(at);
            return em->Add(p);
        }
        case SAVE_CUSTOM_REEF:
            return Doodad_({sh.antlerCoral, 6.0f, false, -1, 180.0f, true, true, 8.0f, -1.0f}, at);
        case SAVE_CUSTOM_REEF2:
            // Differs from the third reef in spawn depth, in not fading and in keeping its draw
            // depth; both take a random turn and scale.
            return Doodad_({sh.elkhornCoral, 4.0f, false, -1, -1.0f, true, false, 0.0f, -1.0f}, at);
        case SAVE_CUSTOM_REEF3:
            return Doodad_({sh.elkhornCoral, 6.0f, false, -1, -1.0f, true, true, 8.0f, -1.0f}, at);
        case SAVE_CUSTOM_TEMPLE1:
        case SAVE_CUSTOM_TEMPLE2:
        case SAVE_CUSTOM_TEMPLE3:
            // The frame is the distance from the first temple type, so the three temple types must
            // stay consecutive: TEMPLE3 gives frame 2.
            return Doodad_(
                {sh.temple, 8.0f, true, type - SAVE_CUSTOM_TEMPLE1, 180.0f, false, false, 8.0f, 0.6f}, at);
        case SAVE_CUSTOM_ICE1:
        case SAVE_CUSTOM_ICE2:
        case SAVE_CUSTOM_ICE3:
        case SAVE_CUSTOM_ICE4:
            // Ice pieces follow the temples on the same sheet, from frame 3 to 6. ICE2 gives 3 + 1
            // = 4, which again needs consecutive type values.
            return Doodad_(
                {sh.temple, 8.0f, true, 3 + type - SAVE_CUSTOM_ICE1, 180.0f, false, true, 12.0f, 0.4f}, at);
        case SAVE_TREASURE: {
            EntityManager* em = Manager();
            if (!em) {
                return nullptr;
            }
            auto* t = new TreasureChest(20.0f, 10, 0);
            t->SetTexture(sh.treasure);
            if (Sprite* s = t->GetSprite()) {
                s->SetFrame(0, false);
            }
            t->SetPosition(at);
            const float half = 0.5f;
            // Copies the bits of 0.5f into the field unconverted, where an assignment would
            // convert to the field's own type. The field must be at least as large as a float.
            std::memcpy(&t->item.LootTag, &half, sizeof half);
            t->item.BaseType = 0;
            return em->Add(t);
        }
        case SAVE_PENGUIN1:
            return Creature_(type, 500.0f, sh.penguin, 0.7f, at);
        case SAVE_FISHFOOD1: {
            EntityManager* em = Manager();
            if (!em) {
                return nullptr;
            }
            // Comes from a Spawn call, so it is returned without Add, unlike the tower below.
            FoodFish* f = em->SpawnFoodFish(22.0f, 250.0f, 30);
            f->SetHome(at);
            f->SetTexture(sh.fish);
            return f;
        }
        case SAVE_AITOWER: {
            EntityManager* em = Manager();
            if (!em) {
                return nullptr;
            }
            auto* a = new AngryAnenome(22.0f, 900.0f, 1.7f);
            a->SetTexture(sh.spore);
            a->SetHome(at);
            return em->Add(a);
        }
        case SAVE_DTURTLE:
            return Creature_(type, 500.0f, sh.turtle, Tenths(8, 12), at);
        case SAVE_MANTA:
            return Creature_(type, 500.0f, sh.manta, Tenths(8, 10), at);
        case SAVE_FRIEND_PENGUIN:
            return Creature_(type, 500.0f, sh.penguin, 0.8f, at);
        case SAVE_LOBSTER:
            return Creature_(type, 500.0f, sh.lobster, static_cast<float>(Random::Range(40, 60)) * 0.01f, at);
        case SAVE_BEAR:
            return Creature_(type, 400.0f, sh.polarBear, 0.9f, at);
        case SAVE_JELLY:
            return Creature_(type, 400.0f, sh.jellyfish, 0.9f, at);
        default:
            // 10, 13 and 14 name kinds that have no object of their own.
            return nullptr;
    }
}
