#pragma once
// A player played by a script, through the interface harness: it steers with the left button
// after the cursor, casts with the right one, picks its charm and burns its shards on the HUD,
// eats when hurt, takes the shard crystals it passes and rides the goal zone on:
//
//   ScriptedPlayer bot(*ui);
//   LevelFigures f = bot.PlayLevel(60 * 300);        // until a level-end panel or the time is up
//   bool won = bot.Fight(foeIds, 60 * 90);           // only those creatures, until they are beaten
//
// It sees the world as a player sees the screen (where things are, their life bars, the gauge)
// and touches it only through the mouse.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/VecMath.h"

class Creature;
class Entity;
class UiHarness;

struct LevelFigures {
    std::string level;
    float seconds = 0.0f;  // game time played
    bool reachedGoal = false;
    std::string leftBy;  // the level the panel led to
    float startHealth = 0.0f;
    float lowestHealth = 1e9f;
    float maxHealth = 0.0f;
    int deaths = 0;  // size steps lost to a blow
    float startSize = 0.0f, endSize = 0.0f;
    float lowestTemperature = 1e9f, highestTemperature = -1e9f;
    int fireShardsUsed = 0, iceCrystalsUsed = 0;
    int fireShardsTaken = 0, iceCrystalsTaken = 0;
    int foes = 0, foesBeaten = 0;
    int fishEaten = 0;
    int heroLevel = 0;
    std::string hardestFoe;  // the creature that took the most health in one go
    float hardestFoeDamage = 0.0f;
};

class ScriptedPlayer {
  public:
    explicit ScriptedPlayer(UiHarness& ui);

    // Plays the running level: fights what comes near, eats when hurt, takes shard crystals near
    // its way and swims to the first exit onward (not the grotto). Returns once a level-end panel
    // is clicked through into the next level, or when maxFrames have passed.
    LevelFigures PlayLevel(int maxFrames);
    // Fights only these creatures (entity ids) until every one is beaten or maxFrames have
    // passed; true when all are beaten. Eats the level's fish when hurt.
    bool Fight(const std::vector<int>& foeIds, int maxFrames);

    // Prints what the player is after every two seconds.
    bool verbose = false;

    // What the last PlayLevel or Fight saw.
    const LevelFigures& Figures() const { return figures; }

    // The exit the player takes: a goal zone to another level that is not the grotto.
    Entity* OnwardExit() const;
    // Cell centres from the hero's cell to the target's over walkable cells, square steps only;
    // empty when there is no way.
    std::vector<Vec3> Route(const Vec3& to) const;

  private:
    enum class Aim { None, Foe, Fish, Crystal, Exit };
    void Frame();
    void Watch();
    void CountBeaten();
    void Log(const char* aim, Entity* target);
    void GiveUpWhenStale(int aim, const Vec3& target, bool eating);
    bool Hurt() const;
    Creature* NearestFoe(float within) const;
    Creature* NearestFish(float within) const;
    Entity* NearestShardCrystal(float within) const;
    void TakeStock() const;
    template <class Pick>
    Entity* NearestWhere(const std::vector<int>& ids, float within, Pick pick) const;
    void Eat(Creature* fish);
    bool KeepAway();
    void SwimAt(const Vec3& target, float stopWithin);
    void FightFoe(Creature* foe);
    bool ChooseCharmFor(Creature* foe);
    bool UsableNow(int32_t charm) const;
    void ClickHud(int x, int y);
    void UsePot(bool fire);
    bool RunPendingClick();
    bool ClickThroughPanel();
    void ScreenOf(const Vec3& w, int& x, int& y) const;
    Vec3 HeroAt() const;

    UiHarness& ui;
    LevelFigures figures;
    std::vector<int> onlyFoes;  // when not empty, the only creatures fought
    std::set<int> given;        // ids given up on for a while (unreachable)
    std::set<int> beaten;
    // The HUD click in progress: frames left and where.
    int clickFrames = 0;
    int clickX = 0, clickY = 0;
    // Route cache.
    std::vector<Vec3> route;
    size_t routeNext = 0;
    int32_t routeGoalCell = -1;
    int routeAge = 0;
    // Progress on each target, to give up on one the hero cannot reach.
    struct Progress {
        float best = 1e9f;
        int stale = 0;
    };
    std::map<int, Progress> progress;
    // Cells the hero was caught in twice: routes go around them.
    std::set<int32_t> blocked;
    std::map<float, int> stuckAt;
    float lastSize = 0.0f;
    float lastHealth = 0.0f;
    int lastFire = 0, lastIce = 0;
    float lastMeals = 0.0f;
    int frameCount = 0;
    int stuckCheckFrame = 0;
    Vec3 stuckCheckAt;
    int unstickFrames = 0;
    float unstickSide = 1.0f;
    bool resting = false;  // out of warmth or cold: keeping away until the body turns
    std::map<int, float> damageBy;
    std::vector<int> levelFoes;
    // The ids of the level's foes, fish and crystals, and the frame they were last looked up.
    mutable std::vector<int> foeStock, fishStock, crystalStock;
    mutable int stockFrame = -1;
};
