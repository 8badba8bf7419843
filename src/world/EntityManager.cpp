#include "world/EntityManager.h"

#include <vector>

#include "base/Debug.h"
#include "world/Entity.h"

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

bool EntityManager::Contains(const Entity* entity) const {
    if (!entity) {
        return false;
    }
    auto it = entities.find(entity->id);
    return it != entities.end() && it->second == entity;
}

void EntityManager::AddToDrawSet(Entity* entity) {
    if (!entity || drawIndex.count(entity)) {
        return;
    }
    uint64_t key = nextDrawKey++;
    drawSet.emplace(key, entity);
    drawIndex.emplace(entity, key);
}

void EntityManager::RemoveFromDrawSet(Entity* entity) {
    auto it = drawIndex.find(entity);
    if (it == drawIndex.end()) {
        return;
    }
    drawSet.erase(it->second);
    drawIndex.erase(it);
}

void EntityManager::Delete(Entity* entity) {
    // Leave the draw set before the destructor runs, so no pass can reach a deleted entity.
    RemoveFromDrawSet(entity);
    delete entity;
}

void EntityManager::Update(float dt) {
    // The walk finds its place by id each time, so entities may be added (or the set emptied)
    // by the entity being updated.
    auto it = entities.begin();
    while (it != entities.end()) {
        int id = it->first;
        Entity* entity = it->second;
        if (entity->IsDead()) {
            entities.erase(it);
            Delete(entity);
        } else {
            entity->Update(dt);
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
    for (const auto& [id, entity] : doomed) {
        Delete(entity);
    }
    nextId = 0;
}
