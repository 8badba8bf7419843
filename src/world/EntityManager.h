#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

class Creature;
class Entity;
class Crystal;
class Doodad;
class FloatingText;
class FoodFish;
class FrozenPenguin;
class Projectile;

// Owns every live entity. Entities are kept in id order, so update, draw and save order are the
// same on every run; the draw set keeps the order in which entities joined it.
class EntityManager {
  public:
    EntityManager() = default;
    // Frees the sets only: by exit every entity has been deleted.
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Takes ownership and gives the next id; returns the entity.
    Entity* Add(Entity* entity);
    // The hero: a new creature at that depth, added with the next id.
    Creature* CreatePlayer(float depth);
    void AddToDrawSet(Entity* entity);
    void RemoveFromDrawSet(Entity* entity);

    // Deletes the entities that report dead and updates the others, in id order. Entities added
    // during the pass are first visited by the next pass.
    void Update(float dt);
    // Draws the draw set; returns how many entities queued something.
    int Render();
    void DeleteAll();

    // New level objects, already added.
    Crystal* SpawnCrystal(float depth);
    Doodad* SpawnDoodad(float depth, bool solid);
    // Creatures the level load and the level objects make, already added.
    FoodFish* SpawnFoodFish(float depth, float range, int respawnTime);
    FrozenPenguin* SpawnFrozenPenguin(float depth, float range);
    // A charm effect at that draw layer, hostile to the hero or not, already added.
    Projectile* SpawnProjectile(float layer, bool hostile);
    // A text living life seconds, already added and in the draw set.
    FloatingText* SpawnFloatingText(float life, bool fades);

    size_t Count() const { return entities.size(); }
    int NextId() const { return nextId; }
    // Whether this live entity is held here.
    bool Contains(const Entity* entity) const;
    bool InDrawSet(const Entity* entity) const { return drawIndex.count(entity) != 0; }
    // The live entity of that id, or null. Ids grow within a level and start again at each
    // emptying, so a holder keeps the generation with the id.
    Entity* Find(int entityId) const;
    uint64_t Generation() const { return emptyings; }
    // Visits every live entity in id order (the level writer's order).
    template <typename F>
    void ForEach(F&& visit) const {
        for (const auto& [id, entity] : entities) {
            visit(entity);
        }
    }

  private:
    void Delete(Entity* entity);

    std::map<int, Entity*> entities;
    std::map<uint64_t, Entity*> drawSet;
    std::unordered_map<const Entity*, uint64_t> drawIndex;
    uint64_t nextDrawKey = 0;
    int nextId = 0;
    // Counts the emptyings, so a pass can tell the set it walks was emptied under it.
    uint64_t emptyings = 0;
};

extern EntityManager* gEntityManager;
