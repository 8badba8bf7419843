#include "world/EntityManager.h"

#include <utility>
#include <vector>

#include "base/Debug.h"
#include "world/Entity.h"
#include "world/creatures/Creature.h"
#include "world/creatures/Kinds.h"
#include "world/effects/FloatingText.h"
#include "world/effects/Projectile.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"

EntityManager* gEntityManager = nullptr;

Entity* EntityManager::Add(Entity* entity) {
    if (!entity) {
        return nullptr;
    }
    if (Contains(entity)) {
        DebugPrint("EntityManager: an entity was added twice; keeping its first id");
        return entity;
    }
    entity->id = nextId;
    nextId += 1;
    entities.emplace(entity->id, entity);
    return entity;
}

Creature* EntityManager::CreatePlayer(float depth) {
    auto* hero = new Creature(depth);
    Add(hero);
    return hero;
}

bool EntityManager::Contains(const Entity* entity) const {
    if (!entity) {
        return false;
    }
    auto it = entities.find(entity->id);
    return it != entities.end() && it->second == entity;
}

Entity* EntityManager::Find(int entityId) const {
    auto it = entities.find(entityId);
    return it == entities.end() ? nullptr : it->second;
}

EntityManager::~EntityManager() {
    for (const auto& [key, entity] : drawSet) {
        entity->drawSetOwner = nullptr;
    }
}

void EntityManager::AddToDrawSet(Entity* entity) {
    if (!entity || drawIndex.count(entity)) {
        return;
    }
    if (entity->drawSetOwner) {
        entity->drawSetOwner->RemoveFromDrawSet(entity);
    }
    uint64_t key = nextDrawKey++;
    drawSet.emplace(key, entity);
    drawIndex.emplace(entity, key);
    entity->drawSetOwner = this;
}

void EntityManager::RemoveFromDrawSet(Entity* entity) {
    auto it = drawIndex.find(entity);
    if (it == drawIndex.end()) {
        return;
    }
    drawSet.erase(it->second);
    drawIndex.erase(it);
    if (entity->drawSetOwner == this) {
        entity->drawSetOwner = nullptr;
    }
}

void EntityManager::Delete(Entity* entity) {
    // Leave the draw set before the destructor runs, so no pass can reach a deleted entity.
    RemoveFromDrawSet(entity);
    delete entity;
}

void EntityManager::Update(float dt) {
    // Only the entities there when the pass starts are visited: ids only grow, so everything
    // added during the pass lies at or past `end` and waits for the next pass. Otherwise a
    // creature whose trigger spawns an object list holding that same creature would spawn one
    // that fires at its own first update, in the same pass, and the pass would never end.
    const int end = nextId;
    const uint64_t emptied = emptyings;
    // The walk finds its place by id each time, so the entity being updated may add entities or
    // empty the set; after an emptying the rest of the pass is gone.
    auto it = entities.begin();
    while (it != entities.end() && it->first < end) {
        int id = it->first;
        Entity* entity = it->second;
        if (entity->IsDead()) {
            entities.erase(it);
            Delete(entity);
        } else {
            entity->Update(dt);
        }
        if (emptyings != emptied) {
            return;
        }
        it = entities.upper_bound(id);
    }
}

int EntityManager::Render() {
    int drawn = 0;
    std::vector<Entity*> order;
    order.reserve(drawSet.size());
    for (const auto& [key, entity] : drawSet) {
        order.push_back(entity);
    }
    for (Entity* entity : order) {
        if (entity->Render()) {
            ++drawn;
        }
    }
    return drawn;
}

void EntityManager::DeleteAll() {
    if (entities.empty()) {
        return;
    }
    std::map<int, Entity*> doomed;
    doomed.swap(entities);
    ++emptyings;
    for (const auto& [id, entity] : doomed) {
        Delete(entity);
    }
    nextId = 0;
}

namespace {

// Made and registered in one step; the manager owns what it hands back.
template <typename T, typename... Args>
T* MadeAndAdded(EntityManager& manager, Args&&... args) {
    auto* entity = new T(std::forward<Args>(args)...);
    manager.Add(entity);
    return entity;
}

}  // namespace

Crystal* EntityManager::SpawnCrystal(float depth) {
    return MadeAndAdded<Crystal>(*this, depth);
}

FoodFish* EntityManager::SpawnFoodFish(float depth, float range, int respawnTime) {
    return MadeAndAdded<FoodFish>(*this, depth, range, static_cast<float>(respawnTime));
}

FrozenPenguin* EntityManager::SpawnFrozenPenguin(float depth, float range) {
    return MadeAndAdded<FrozenPenguin>(*this, depth, range);
}

Doodad* EntityManager::SpawnDoodad(float depth, bool solid) {
    return MadeAndAdded<Doodad>(*this, depth, solid);
}

Projectile* EntityManager::SpawnProjectile(float layer, bool hostile) {
    return MadeAndAdded<Projectile>(*this, layer, hostile);
}

FloatingText* EntityManager::SpawnFloatingText(float life, bool fades) {
    auto* text = new FloatingText(life, fades);
    AddToDrawSet(text);
    Add(text);
    return text;
}
