/*
 * Plays the game as a person would, through the UiHarness: on each pass it chooses one aim, turns
 * it into a cursor position and held buttons, and steps the game one frame. PlayLevel goes for a
 * whole level and its exit, while Fight goes for a given set of foes. Both share the same
 * steering, charm and eating steps. Those steps only set the input; the loop then calls Frame,
 * which runs the game and lets Watch turn the change in the player's state into the LevelFigures.
 * HUD clicks are queued and take several frames, so a pending one is finished before anything new
 * is decided. Entities are remembered by id and looked up again at each use, because they may be
 * gone by then.
 */
#include "support/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "render/Camera.h"
#include "support/UiHarness.h"
#include "ui/hud/GameGUI.h"
#include "world/EntityManager.h"
#include "world/NavCell.h"
#include "world/NavGraph.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"
#include "world/creatures/Kinds.h"
#include "world/objects/Crystal.h"
#include "world/objects/TriggerZone.h"

namespace {

// Where the HUD sits: the charm bar's cells and the gauge's pots.
constexpr int kCharmBarX = 320, kCharmBarY = 550, kCharmCell = 32;
// The pots come to (710,583) and (710,553), both below kLowestCursorY, so the clamped steering
// never touches them and ClickHud has to move there unclamped.
constexpr int kFirePotX = 672 + 38, kFirePotY = 472 + 111;
constexpr int kIcePotX = 672 + 38, kIcePotY = 472 + 81;
// Below this the cursor would land on the HUD.
constexpr int kLowestCursorY = 462;
constexpr float kBreathReach = 190.0f;

// Distance in the plane: z is left out.
float Dist(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Charms that need the body warm to cast; the rest need it cold.
bool NeedsWarmth(int32_t charm) {
    // Any number other than 1, 3 and 5 counts as warm, even one outside the charm range.
    return charm != 1 && charm != 3 && charm != 5;
}

// How much of a charm's damage gets through: the player soon learns what each foe shrugs off.
float Bite(int32_t charm, const Creature* foe) {
    // A resistance of 0.3 gives 0.7. The clamp makes a negative resistance count as none and one
    // above 1 as full.
    return 1.0f - std::clamp(NeedsWarmth(charm) ? foe->heatResistance : foe->coldResistance, 0.0f, 1.0f);
}

// Takes null, so the result of a failed dynamic_cast can be passed straight in.
bool Alive(const Creature* c) {
    return c && !c->dead && c->health > 0.0f;
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(UiHarness& harness) : ui(harness) {}

Vec3 ScriptedPlayer::HeroAt() const {
    // Without a hero this is a default Vec3, so callers need no check of their own.
    const Creature* hero = ui.player.Hero;
    return hero ? *const_cast<Creature*>(hero)->GetPosition() : Vec3();
}

void ScriptedPlayer::ScreenOf(const Vec3& w, int& x, int& y) const {
    // One world unit is one pixel, the view's centre is at (400,300), and y is flipped because
    // world y grows upwards. With the centre at (1000,500), the point (1100,550) lands on
    // (500,250). The result may lie outside the window, so the steering code clamps it.
    const Vec3 c = ActiveCamera ? ActiveCamera->centre : HeroAt();
    x = static_cast<int>(std::lround(400.0f + (w.x - c.x)));
    y = static_cast<int>(std::lround(300.0f - (w.y - c.y)));
}

bool ScriptedPlayer::Hurt() const {
    return ui.player.Health < 0.5f * ui.player.MaxHealth();
}

void ScriptedPlayer::Watch() {
    // Compares the state with that of the frame before, so it must run once after each game frame.
    // Two steps skipped would merge into one change.
    PlayerState& p = ui.player;
    if (p.Size < lastSize) {
        // Each whole step of lost size counts as a death: from 3 to 1 adds two.
        figures.deaths += static_cast<int>(std::lround(lastSize - p.Size));
    } else if (p.Health <= 0.0f && lastHealth > 0.0f) {
        ++figures.deaths;  // at the smallest size a fatal blow costs nothing but counts
    }
    figures.lowestHealth = std::min(figures.lowestHealth, p.Health);
    figures.maxHealth = std::max(figures.maxHealth, p.MaxHealth());
    figures.lowestTemperature = std::min(figures.lowestTemperature, p.Temperature);
    figures.highestTemperature = std::max(figures.highestTemperature, p.Temperature);
    // Just the net change of a frame is seen: a shard taken and one used in the same frame cancel
    // out.
    if (p.FireShards < lastFire) {
        figures.fireShardsUsed += lastFire - p.FireShards;
    } else {
        figures.fireShardsTaken += p.FireShards - lastFire;
    }
    if (p.IceCrystals < lastIce) {
        figures.iceCrystalsUsed += lastIce - p.IceCrystals;
    } else {
        figures.iceCrystalsTaken += p.IceCrystals - lastIce;
    }
    if (p.MealsEaten > lastMeals) {
        figures.fishEaten += static_cast<int>(std::lround(p.MealsEaten - lastMeals));
    }
    // A blow is put down to the nearest living foe.
    const float lost = lastHealth - p.Health + (p.Size < lastSize ? p.MaxHealth() : 0.0f);
    // A death refills the health, which would hide the blow, so the maximum was added back. Going
    // from 10 to a refilled 100 of 100 gives 10 - 100 + 100 = 10 lost. Healing gives a negative
    // value and is passed over.
    if (lost > 0.0f) {
        if (Creature* foe = NearestFoe(1200.0f)) {
            damageBy[foe->id] += lost;
            if (damageBy[foe->id] > figures.hardestFoeDamage) {
                figures.hardestFoeDamage = damageBy[foe->id];
                figures.hardestFoe = foe->name;
            }
        }
    }
    // Stored last, since the comparisons above still need the old values.
    lastSize = p.Size;
    lastHealth = p.Health;
    lastFire = p.FireShards;
    lastIce = p.IceCrystals;
    lastMeals = p.MealsEaten;
}

void ScriptedPlayer::CountBeaten() {
    // Counted afresh each time, so no foe is counted twice. An id that no longer finds a creature
    // counts as beaten, which makes the result meaningful only while the same level is loaded.
    int n = 0;
    for (int id : levelFoes) {
        auto* c = dynamic_cast<Creature*>(ui.objects.entities.Find(id));
        n += !c || c->health <= 0.0f;
    }
    figures.foesBeaten = n;
}

void ScriptedPlayer::Log(const char* aim, Entity* target) {
    // One line every 120 frames, two seconds of play.
    if (!verbose || frameCount % 120 != 0) {
        return;
    }
    const PlayerState& p = ui.player;
    const Vec3 h = HeroAt();
    auto* c = dynamic_cast<Creature*>(target);
    std::printf("  %5.0fs %-7s hero (%5.0f,%5.0f) health %4.0f size %.0f temp %5.0f charm %d shards %d/%d",
                figures.seconds, aim, h.x, h.y, p.Health, p.Size, p.Temperature, p.CharmSlots[p.SelectedSlot],
                p.FireShards, p.IceCrystals);
    if (target) {
        std::printf(" -> %s (%5.0f,%5.0f) d=%.0f", target->name.c_str(), target->GetPosition()->x,
                    target->GetPosition()->y, Dist(h, *target->GetPosition()));
    }
    if (c) {
        std::printf(" health %.0f/%.0f", c->health, c->maxHealth);
    }
    std::printf("%s\n", resting ? " resting" : "");
}

void ScriptedPlayer::Frame() {
    // The game steps first, so Watch sees what this frame's input led to. Frames run directly on
    // the harness, as for the panels, add nothing to frameCount and so use up none of the frame
    // limit.
    ui.Frame();
    ++frameCount;
    figures.seconds = static_cast<float>(frameCount) / 60.0f;
    Watch();
}

void ScriptedPlayer::TakeStock() const {
    // What the level holds to fight, eat and take, looked up again now and then: a full look
    // over the world's hundreds of pieces of scenery in every frame is most of a frame's cost.
    if (stockFrame >= 0 && frameCount - stockFrame < 60) {
        return;
    }
    // Setting stockFrame to -1 forces a new look at the next call. Between looks the lists can
    // hold ids of things already dead or gone, so the pickers test the state again.
    stockFrame = frameCount;
    foeStock.clear();
    fishStock.clear();
    crystalStock.clear();
    ui.objects.entities.ForEach([&](Entity* e) {
        // The category is asked first, so a hostile entity goes to the foes whatever its class.
        if (e->GetCategory() == kCategoryHostile) {
            foeStock.push_back(e->id);
        } else if (dynamic_cast<FoodFish*>(e)) {
            fishStock.push_back(e->id);
        } else if (dynamic_cast<Crystal*>(e)) {
            crystalStock.push_back(e->id);
        }
    });
}

// The nearest entity of the list that `pick` accepts, strictly closer than `within`, or null. Ids
// in `given`, those the hero gave up on, are skipped.
template <class Pick>
Entity* ScriptedPlayer::NearestWhere(const std::vector<int>& ids, float within, Pick pick) const {
    Entity* best = nullptr;
    float bestD = within;
    const Vec3 h = HeroAt();
    for (int id : ids) {
        Entity* e = ui.objects.entities.Find(id);
        // The null test has to come before `pick`, which uses the entity at once.
        if (!e || given.count(id) || !pick(e)) {
            continue;
        }
        const float d = Dist(*e->GetPosition(), h);
        if (d < bestD) {
            bestD = d;
            best = e;
        }
    }
    return best;
}

Creature* ScriptedPlayer::NearestFoe(float within) const {
    TakeStock();
    // While Fight has set onlyFoes, that list replaces the stock, so no other foe is seen here.
    // The downcast holds because the picker accepts nothing that is not a Creature.
    return static_cast<Creature*>(NearestWhere(onlyFoes.empty() ? foeStock : onlyFoes, within, [](Entity* e) {
        return e->GetCategory() == kCategoryHostile && Alive(dynamic_cast<Creature*>(e));
    }));
}

Creature* ScriptedPlayer::NearestFish(float within) const {
    TakeStock();
    return static_cast<Creature*>(NearestWhere(fishStock, within, [](Entity* e) {
        // Tested again here because a fish may have been eaten since stock was taken.
        auto* f = dynamic_cast<FoodFish*>(e);
        return f && !f->eaten && !f->dead;
    }));
}

Entity* ScriptedPlayer::NearestShardCrystal(float within) const {
    TakeStock();
    return NearestWhere(crystalStock, within, [](Entity* e) {
        auto* c = dynamic_cast<Crystal*>(e);
        // A crystal with any heat of its own is passed over.
        return c && !c->dead && !c->collected && c->heatSource == 0.0f;
    });
}

Entity* ScriptedPlayer::OnwardExit() const {
    Entity* best = nullptr;
    float bestD = 1e30f;
    const std::string here = ui.app.GetLevelPath();
    ui.objects.entities.ForEach([&](Entity* e) {
        // The nearest zone that leads to another level, those with \"Grotto\" in their path left
        // out. It reads the entities directly and ignores `given`, so the exit remains an aim even
        // after GiveUpWhenStale has listed it.
        auto* z = dynamic_cast<TriggerZone*>(e);
        if (!z || z->dead || !z->ExitRequest() || !z->Physics()) {
            return;
        }
        const std::string& to = z->ExitRequest()->targetLevel;
        if (to == here || to.find("Grotto") != std::string::npos) {
            return;
        }
        const float d = Dist(z->position, HeroAt());
        if (d < bestD) {
            bestD = d;
            best = z;
        }
    });
    return best;
}

std::vector<Vec3> ScriptedPlayer::Route(const Vec3& to) const {
    const NavGraph& g = ui.objects.navGraph;
    auto cellOf = [](const Vec3& v) {
        // floor comes before the shift so that negative coordinates go to the cell below: -0.5
        // becomes -1, where a plain cast would give 0.
        return GridCell(static_cast<int>(std::floor(v.x)) >> kCellShift,
                        static_cast<int>(std::floor(v.y)) >> kCellShift);
    };
    GridCell start = cellOf(HeroAt());
    // Pressed against a wall, the hero may stand in a rock cell: start from open water beside it.
    for (int dx = -1; dx <= 1 && !g.HasCell(start.key); ++dx) {
        for (int dy = -1; dy <= 1 && !g.HasCell(start.key); ++dy) {
            const GridCell c(cellOf(HeroAt()).x + dx, cellOf(HeroAt()).y + dy);
            if (g.HasCell(c.key)) {
                start = c;
            }
        }
    }
    // If the hero is already in the goal's cell, the search ends at once and the route is that one
    // cell.
    const int32_t from = start.key, goal = cellOf(to).key;
    std::vector<Vec3> cells;
    // Square steps first: a diagonal one grazes the corners of the walls beside it.
    for (const bool squareOnly : {true, false}) {
        // `came` holds the cell each one was reached from and also marks it as visited. The queue
        // is worked in order, so the first way found to the goal has the fewest steps.
        std::map<int32_t, int32_t> came{{from, from}};
        std::vector<int32_t> queue{from};
        for (size_t i = 0; i < queue.size() && !came.count(goal); ++i) {
            const GridCell here = GridCell::FromKey(queue[i]);
            for (const NavLink& link : g.Neighbours(queue[i])) {
                const GridCell next = GridCell::FromKey(link.key);
                // A step that changes both x and y is diagonal. Blocked cells are avoided except
                // as the goal itself, which would otherwise be out of reach.
                if ((squareOnly && next.x != here.x && next.y != here.y) || came.count(link.key) ||
                    (blocked.count(link.key) && link.key != goal)) {
                    continue;
                }
                came[link.key] = queue[i];
                queue.push_back(link.key);
            }
        }
        // The second pass allows diagonals. If that fails too, the route stays empty and SwimAt
        // heads straight for the target.
        if (!came.count(goal)) {
            continue;
        }
        // Walks back from the goal, putting each cell's centre in front, and stops before the
        // start, which is added below.
        for (int32_t k = goal; k != from; k = came[k]) {
            const GridCell c = GridCell::FromKey(k);
            cells.insert(cells.begin(), Vec3(static_cast<float>(c.x * kCellSize + kCellSize / 2),
                                             static_cast<float>(c.y * kCellSize + kCellSize / 2), 0.0f));
        }
        cells.insert(cells.begin(), Vec3(static_cast<float>(start.x * kCellSize + kCellSize / 2),
                                         static_cast<float>(start.y * kCellSize + kCellSize / 2), 0.0f));
        break;
    }
    return cells;
}

// Steers by the cursor with button 0 held, for one frame; the caller runs it. A stopWithin of 0
// never stops, as no distance is below it.
void ScriptedPlayer::SwimAt(const Vec3& target, float stopWithin) {
    const Vec3 h = HeroAt();
    const float d = Dist(h, target);
    if (d < stopWithin) {
        ui.Free(0);
        return;
    }
    // Caught on a rock: a second's swim to one side, then the way again.
    if (frameCount - stuckCheckFrame >= 90) {
        // Less than 30 units in 90 frames or more counts as caught. The side changes each time, so
        // a second try goes the other way round the rock.
        if (Dist(h, stuckCheckAt) < 30.0f && unstickFrames == 0) {
            unstickFrames = 50;
            unstickSide = -unstickSide;
            // Twice caught at the same cell: the way through it is too tight for him.
            if (routeNext < route.size() && ++stuckAt[route[routeNext].x * 1e5f + route[routeNext].y] >= 2) {
                blocked.insert(CellKey(static_cast<int>(route[routeNext].x) >> kCellShift,
                                       static_cast<int>(route[routeNext].y) >> kCellShift));
            }
            // Drops the route's goal, so that the next long-range call plans again, round any cell
            // just blocked.
            routeGoalCell = -1;
        }
        stuckCheckAt = h;
        stuckCheckFrame = frameCount;
    }
    if (unstickFrames > 0) {
        --unstickFrames;
        // With the target straight to the right and unstickSide at 1, the point is 80 behind the
        // hero and 160 above him. The minimum length of 1 avoids a division by zero when he is on
        // the target.
        const float dx = target.x - h.x, dy = target.y - h.y;
        const float len = std::max(1.0f, std::hypot(dx, dy));
        // Back and aside.
        const Vec3 point(h.x + (-dx * 0.5f - dy * unstickSide) / len * 160.0f,
                         h.y + (-dy * 0.5f + dx * unstickSide) / len * 160.0f, 0.0f);
        int x = 0, y = 0;
        ScreenOf(point, x, y);
        ui.MoveTo(std::clamp(x, 10, 790), std::clamp(y, 10, kLowestCursorY));
        ui.Hold(0);
        return;
    }
    Vec3 towards = target;
    // Within 200 units he goes straight at the target; farther off he follows the route.
    if (d > 200.0f) {
        const int32_t goalCell = CellKey(static_cast<int>(std::floor(target.x)) >> kCellShift,
                                         static_cast<int>(std::floor(target.y)) >> kCellShift);
        // Planned again when the target enters another cell, and after 120 calls in any case,
        // since a search in every frame is not needed.
        if (goalCell != routeGoalCell || ++routeAge > 120) {
            route = Route(target);
            routeNext = 0;
            routeGoalCell = goalCell;
            routeAge = 0;
        }
        // Waypoints within 100 units are done with. The last is never passed, so routeNext stays a
        // valid index; once it is reached, the target itself is the heading.
        while (routeNext + 1 < route.size() && Dist(h, route[routeNext]) < 100.0f) {
            ++routeNext;
        }
        if (routeNext + 1 < route.size()) {
            // Aim a cell ahead, so the hero cuts no corner of the wall beside him.
            towards = route[std::min(routeNext + 1, route.size() - 1)];
            // Strayed too far from the next waypoint: return to it before looking ahead.
            if (Dist(h, route[routeNext]) > 150.0f) {
                towards = route[routeNext];
            }
        }
    }
    // The cursor points the way, far enough out that it is no stop at the hero's nose.
    const float dx = towards.x - h.x, dy = towards.y - h.y;
    const float len = std::max(1.0f, std::hypot(dx, dy));
    // A target 40 units off puts the cursor 110 out, beyond it; one 1000 off puts it 250 out,
    // still near the middle of the window.
    const float reach = std::clamp(len, 110.0f, 250.0f);
    const Vec3 point(h.x + dx / len * reach, h.y + dy / len * reach, 0.0f);
    int x = 0, y = 0;
    ScreenOf(point, x, y);
    ui.MoveTo(std::clamp(x, 10, 790), std::clamp(y, 10, kLowestCursorY));
    ui.Hold(0);
}

bool ScriptedPlayer::KeepAway() {
    // Hurt and nothing to eat near: out of every foe's reach while the eaten fish come back.
    ui.Free(1);
    // True is returned with or without a foe near, so the caller spends its frame here instead of
    // on another aim.
    Creature* foe = NearestFoe(900.0f);
    if (!foe) {
        ui.Free(0);
        return true;
    }
    const Vec3 h = HeroAt(), at = *foe->GetPosition();
    const float len = std::max(1.0f, Dist(h, at));
    // A point 300 units off on the side away from the foe: a foe at +100 gives -300. That is
    // beyond SwimAt's 200, so the flight follows a route round walls.
    SwimAt(Vec3(h.x - (at.x - h.x) / len * 300.0f, h.y - (at.y - h.y) / len * 300.0f, 0.0f), 0.0f);
    return true;
}

void ScriptedPlayer::Eat(Creature* fish) {
    const Vec3 target = *fish->GetPosition();
    ui.Free(1);
    // Must come before the cursor is moved below: SwimAt holds the button but puts the cursor at
    // least 110 units out, past a fish that is close.
    SwimAt(target, 0.0f);
    if (Dist(HeroAt(), target) < 220.0f) {
        // The cursor on the fish itself: the hero lunges at what is under it.
        int x = 0, y = 0;
        ScreenOf(target, x, y);
        ui.MoveTo(std::clamp(x, 10, 790), std::clamp(y, 10, kLowestCursorY));
    }
}

bool ScriptedPlayer::UsableNow(int32_t charm) const {
    // Asks for more than the 0.05 at which FightFoe still casts, so a charm about to run out is
    // not preferred.
    return NeedsWarmth(charm) ? ui.player.Temperature > 25.0f : ui.player.Temperature < -25.0f;
}

bool ScriptedPlayer::ChooseCharmFor(Creature* foe) {
    PlayerState& p = ui.player;
    int bestSlot = -1, bestScore = -1000;
    for (int slot = 0; slot < kCharmSlotCount; ++slot) {
        const int32_t charm = p.CharmSlots[slot];
        if (charm < 0 || charm >= kCharmCount || charm == kEmptyCharm) {
            continue;
        }
        // Up to 20 points for damage, 25 for a body already fit to cast, 12 if a shard could make
        // it so. A castable charm at half damage, 10 + 25 = 35, beats a full one that needs a
        // shard, 20 + 12 = 32.
        int score = static_cast<int>(Bite(charm, foe) * 20.0f);
        if (UsableNow(charm)) {
            score += 25;
        } else if (NeedsWarmth(charm) ? p.FireShards > 0 : p.IceCrystals > 0) {
            score += 12;
        }
        if (slot == p.SelectedSlot) {
            score += 3;  // no needless switching
        }
        if (score > bestScore) {
            bestScore = score;
            bestSlot = slot;
        }
    }
    // True lets the fight go on this frame, also when no slot holds a charm. False means a click
    // was queued and the caller must leave the input alone.
    if (bestSlot < 0 || bestSlot == p.SelectedSlot) {
        return true;
    }
    // The middle of the cell: slot 2 is clicked at (400,566).
    ClickHud(kCharmBarX + kCharmCell * bestSlot + kCharmCell / 2, kCharmBarY + kCharmCell / 2);
    return false;
}

void ScriptedPlayer::UsePot(bool fire) {
    // The gauge takes its size from its picture; the recording device has none, and there the
    // pot's click is made directly.
    if (gGameGUI.temperatureGauge && gGameGUI.temperatureGauge->right > gGameGUI.temperatureGauge->left) {
        // The click is only queued here and plays out over the next frames, while the direct calls
        // below act at once.
        ClickHud(fire ? kFirePotX : kIcePotX, fire ? kFirePotY : kIcePotY);
    } else if (fire) {
        ui.player.ConsumeFireShard();
    } else {
        ui.player.ConsumeIceCrystal();
    }
}

void ScriptedPlayer::ClickHud(int x, int y) {
    // Nothing is pressed yet: RunPendingClick works the five frames off. A second call before then
    // replaces the first.
    clickFrames = 5;
    clickX = x;
    clickY = y;
}

bool ScriptedPlayer::RunPendingClick() {
    if (clickFrames <= 0) {
        return false;
    }
    ui.Free(1);
    // The cursor moves with the button up for one frame, then two frames down and two up, so the
    // press begins on the HUD and not where the hero was being steered.
    if (clickFrames == 5) {
        ui.Free(0);
        ui.MoveTo(clickX, clickY);
    } else if (clickFrames >= 3) {
        ui.Hold(0);
    } else {
        ui.Free(0);
    }
    --clickFrames;
    // Steps the game itself, so a caller that gets true must not run another frame.
    Frame();
    return true;
}

// The steps go in order: charm, shard, rest, approach, cast. Each that applies ends the turn, and
// the caller runs the frame.
void ScriptedPlayer::FightFoe(Creature* foe) {
    PlayerState& p = ui.player;
    if (!ChooseCharmFor(foe)) {
        return;
    }
    const int32_t charm = p.CharmSlots[p.SelectedSlot];
    const bool warm = NeedsWarmth(charm);
    // A shard when the body is about to refuse the charm, and one shard brings it back.
    if (warm && p.Temperature < 15.0f && p.Temperature > -250.0f && p.FireShards > 0) {
        // A warm charm spends a shard at 10 degrees, but not at 20, where it still casts, nor at
        // -300.
        UsePot(true);
        return;
    }
    if (!warm && p.Temperature > -15.0f && p.Temperature < 250.0f && p.IceCrystals > 0) {
        UsePot(false);
        return;
    }
    const Vec3 h = HeroAt();
    const Vec3 at = *foe->GetPosition();
    const float d = Dist(h, at);
    const bool canCast = warm ? p.Temperature > 0.05f : p.Temperature < -0.05f;
    // Two limits keep him from flickering between rest and attack. With a warm charm, rest begins
    // at 0.05 or less and ends at 90; at 50 he goes on resting if he was, and goes on fighting if
    // he was not.
    resting = resting ? (warm ? p.Temperature < 90.0f : p.Temperature > -90.0f) : !canCast;
    if (resting) {
        // Out of warmth (or cold) and no shard: keep away while the body turns.
        ui.Free(1);
        if (d < 450.0f) {
            const float len = std::max(1.0f, d);
            SwimAt(Vec3(h.x - (at.x - h.x) / len * 300.0f, h.y - (at.y - h.y) / len * 300.0f, 0.0f), 0.0f);
        } else {
            ui.Free(0);
        }
        return;
    }
    if (d > kBreathReach) {
        ui.Free(1);
        // Short of the foe, so the click on it does not cast from afar.
        const float len = std::max(1.0f, d);
        // Aims 120 units short of the foe. Even from 200 away, where the target is 80 off and
        // SwimAt puts the cursor 110 out, it stays 90 short of the foe.
        SwimAt(Vec3(at.x - (at.x - h.x) / len * 120.0f, at.y - (at.y - h.y) / len * 120.0f, 0.0f), 0.0f);
        return;
    }
    int x = 0, y = 0;
    ScreenOf(at, x, y);
    ui.MoveTo(std::clamp(x, 10, 790), std::clamp(y, 10, kLowestCursorY));
    ui.Hold(0);
    // The one place that holds button 1, with the cursor on the foe itself; the moves that follow
    // other aims let it go.
    ui.Hold(1);
}

bool ScriptedPlayer::ClickThroughPanel() {
    if (!ui.FindMenu("PLAY!")) {
        return false;
    }
    ui.Free(0);
    ui.Free(1);
    // A copy taken before the click, since the level path is what tells a panel that leads onward
    // from one that just closes.
    const std::string before = ui.app.GetLevelPath();
    ui.ClickOn("PLAY!");
    ui.Frames(3);
    const std::string after = ui.app.GetLevelPath();
    if (after != before) {
        figures.reachedGoal = true;
        figures.leftBy = after;
    }
    // True for any panel clicked, whether or not the level changed; reachedGoal tells the two
    // apart.
    return true;
}

LevelFigures ScriptedPlayer::PlayLevel(int maxFrames) {
    figures = LevelFigures{};
    onlyFoes.clear();
    given.clear();
    damageBy.clear();
    progress.clear();
    // The ids in stock may belong to the level before, so the first search must look again.
    stockFrame = -1;
    blocked.clear();
    stuckAt.clear();
    frameCount = 0;
    resting = false;
    // The intro first.
    while (ui.FindMenu("PLAY!") && ui.app.IsPaused()) {
        // Done before the baselines are read, and outside the frame count.
        ui.ClickOn("PLAY!");
        ui.Frames(2);
    }
    figures.level = ui.app.GetLevelPath();
    PlayerState& p = ui.player;
    figures.startHealth = p.Health;
    figures.startSize = p.Size;
    figures.heroLevel = p.Level;
    // The baselines for Watch. Left over from an earlier run, they would show up in the first
    // frame as deaths, blows or shards.
    lastSize = p.Size;
    lastHealth = p.Health;
    lastFire = p.FireShards;
    lastIce = p.IceCrystals;
    lastMeals = p.MealsEaten;
    ui.objects.entities.ForEach([&](Entity* e) {
        auto* c = dynamic_cast<Creature*>(e);
        figures.foes += e->GetCategory() == kCategoryHostile && Alive(c);
    });
    // Fixed at the start: foes that appear later are fought but not counted as beaten.
    levelFoes.clear();
    ui.objects.entities.ForEach([&](Entity* e) {
        if (e->GetCategory() == kCategoryHostile && Alive(dynamic_cast<Creature*>(e))) {
            levelFoes.push_back(e->id);
        }
    });
    int exitFrames = 0;
    while (frameCount < maxFrames) {
        if (frameCount % 30 == 0) {
            CountBeaten();
        }
        // Panels come first, then a pending click, since either needs the cursor to itself.
        if (ClickThroughPanel()) {
            if (figures.reachedGoal) {
                break;
            }
            continue;
        }
        if (RunPendingClick()) {
            continue;
        }
        // Below half health, food up to 2500 units away goes before everything else, and without
        // any he keeps away from foes.
        Creature* fish = Hurt() ? NearestFish(2500.0f) : nullptr;
        if (!fish && Hurt() && KeepAway()) {
            Frame();
            continue;
        }
        Creature* foe = fish ? nullptr : NearestFoe(600.0f);
        Entity* crystal = fish || foe ? nullptr : NearestShardCrystal(1600.0f);
        // With nothing to fight or take and health under 80 percent, a fish within 900 units is
        // worth the detour.
        if (!fish && !foe && !crystal && p.Health < 0.8f * p.MaxHealth()) {
            fish = NearestFish(900.0f);
        }
        // Ids double as keys for the progress record; -2 stands for no creature or crystal, and
        // becomes the exit's id below if there is one.
        int aim = fish ? fish->id : foe ? foe->id : crystal ? crystal->id : -2;
        Vec3 target;
        if (fish) {
            target = *fish->GetPosition();
            Log("fish", fish);
            Eat(fish);
        } else if (foe) {
            target = *foe->GetPosition();
            Log("foe", foe);
            FightFoe(foe);
        } else if (crystal) {
            target = *crystal->GetPosition();
            Log("crystal", crystal);
            ui.Free(1);
            SwimAt(target, 0.0f);
        } else if (Entity* exit = OnwardExit()) {
            target = *exit->GetPosition();
            Log("exit", exit);
            ui.Free(1);
            if (Dist(HeroAt(), target) < 40.0f || exitFrames > 0) {
                // On the whirlpool: press and let go over it.
                int x = 0, y = 0;
                ScreenOf(target, x, y);
                ui.MoveTo(x, y);
                // Three frames down, then six up, and the count starts over if the level has not
                // changed. Once begun, the press is finished even if the hero drifts beyond 40
                // units.
                if (++exitFrames < 4) {
                    ui.Hold(0);
                } else {
                    ui.Free(0);
                    if (exitFrames > 8) {
                        exitFrames = 0;
                    }
                }
            } else {
                SwimAt(target, 0.0f);
            }
        } else {
            ui.Free(0);
            ui.Free(1);
        }
        if (aim == -2) {
            if (Entity* exit = OnwardExit()) {
                aim = exit->id;
            }
        }
        GiveUpWhenStale(aim, target, fish != nullptr);
        Frame();
    }
    ui.Free(0);
    ui.Free(1);
    if (!figures.reachedGoal) {
        // Skipped once the goal is reached: another level is loaded by then, and foes not found
        // there would count as beaten.
        CountBeaten();
    }
    figures.endSize = p.Size;
    return figures;
}

void ScriptedPlayer::GiveUpWhenStale(int aim, const Vec3& target, bool eating) {
    // What the hero gets no nearer to in fifteen seconds of going after it, on and off, is out
    // of his reach.
    if (aim < 0) {
        return;
    }
    Progress& pr = progress[aim];
    const float d = Dist(HeroAt(), target);
    // Only a gain of more than 40 units counts: from a best of 500, 470 does not and 455 does. The
    // best is kept between spells of going after the same aim, and so is the stale count, so an
    // interruption does not start the time over.
    if (d < pr.best - 40.0f) {
        pr.best = d;
        // The count then runs to 900 frames, fifteen seconds. A fish being eaten is never given
        // up, and the insert's result makes the message print once per aim.
        pr.stale = 0;
    } else if (++pr.stale > 900 && !eating && given.insert(aim).second) {
        if (verbose) {
            std::printf("  gave up on %d at (%.0f,%.0f), hero at (%.0f,%.0f)\n", aim, target.x, target.y,
                        HeroAt().x, HeroAt().y);
        }
    }
}

// Fights just the given foes, at any distance, and tells whether all are beaten within maxFrames.
// Unlike PlayLevel it takes no crystals, uses no exit and gives up on nothing. An empty list
// returns true without running a frame.
bool ScriptedPlayer::Fight(const std::vector<int>& foeIds, int maxFrames) {
    figures = LevelFigures{};
    figures.level = ui.app.GetLevelPath();
    onlyFoes = foeIds;
    stockFrame = -1;
    given.clear();
    damageBy.clear();
    frameCount = 0;
    resting = false;
    PlayerState& p = ui.player;
    figures.startHealth = p.Health;
    figures.startSize = p.Size;
    figures.heroLevel = p.Level;
    figures.foes = static_cast<int>(foeIds.size());
    lastSize = p.Size;
    lastHealth = p.Health;
    lastFire = p.FireShards;
    lastIce = p.IceCrystals;
    lastMeals = p.MealsEaten;
    // Also updates foesBeaten each time it is asked.
    auto beatenAll = [&] {
        int n = 0;
        for (int id : foeIds) {
            auto* c = dynamic_cast<Creature*>(ui.objects.entities.Find(id));
            n += !c || c->health <= 0.0f;
        }
        figures.foesBeaten = n;
        return n == static_cast<int>(foeIds.size());
    };
    while (frameCount < maxFrames && !beatenAll()) {
        if (RunPendingClick()) {
            continue;
        }
        Creature* fish = Hurt() ? NearestFish(2500.0f) : nullptr;
        if (!fish && Hurt() && KeepAway()) {
            // Hurt with nothing to eat near: out of the fight until the fish come back.
        } else if (fish) {
            Log("fish", fish);
            Eat(fish);
        } else if (Creature* foe = NearestFoe(1e9f)) {
            Log("foe", foe);
            FightFoe(foe);
        } else {
            ui.Free(0);
            ui.Free(1);
        }
        Frame();
    }
    ui.Free(0);
    ui.Free(1);
    figures.endSize = p.Size;
    // Left set, it would go on limiting NearestFoe to these foes.
    onlyFoes.clear();
    // Asked once more because the loop may have ended on the frame limit, before the last frame's
    // blow was counted.
    return beatenAll();
}
