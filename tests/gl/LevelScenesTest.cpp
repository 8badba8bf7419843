// Every shipped level drawn by the OpenGL device under Xvfb, at its start, half-way across and in
// its narrowest passage, with the terrain's scenery made as doodads and the textures loaded in the
// game's own order. BRINE_SHOT_DIR, when set, keeps the pictures. One test per level, so that
// ctest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Lab.h"
#include "LevelScene.h"
#include "app/StartUp.h"
#include "base/Random.h"
#include "platform/formats/Image.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/UiHarness.h"
#include "world/EntityManager.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/AICreature.h"
#include "world/creatures/Creature.h"
#include "world/creatures/Kinds.h"
#include "world/level/Level.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"

namespace fs = std::filesystem;

namespace {

// The shipped levels; ShippedLevelsListed below keeps this list in step with the game folder.
const char* const kShippedLevels[] = {"Default", "HomeBase", "Grotto", "Level1", "Level2",
                                      "Level3",  "Level4",   "Level5", "Level6"};

std::vector<std::string> BuiltLevels(const fs::path& game) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(game / "Levels", ec)) {
        if (fs::exists(entry.path() / "data.map")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LevelScenes : public LevelScene, public ::testing::WithParamInterface<const char*> {
  protected:
    // The walkable cell nearest the middle of the map's walkable cells.
    Vec3 MiddleCell() {
        NavGraph& graph = ui.objects.navGraph;
        float sx = 0, sy = 0, n = 0;
        for (int x = 0; x < 128; ++x) {
            for (int y = 0; y < 128; ++y) {
                if (graph.HasCell(CellKey(x, y))) {
                    sx += static_cast<float>(x);
                    sy += static_cast<float>(y);
                    n += 1;
                }
            }
        }
        Vec3 best;
        float bestDistance = 1e30f;
        for (int x = 0; x < 128; ++x) {
            for (int y = 0; y < 128; ++y) {
                float dx = static_cast<float>(x) - sx / n, dy = static_cast<float>(y) - sy / n;
                if (graph.HasCell(CellKey(x, y)) && dx * dx + dy * dy < bestDistance) {
                    bestDistance = dx * dx + dy * dy;
                    best = Vec3(static_cast<float>(x * 128 + 64), static_cast<float>(y * 128 + 64), 0.0f);
                }
            }
        }
        return best;
    }
    // The walkable cell with the most rock or ice around it, where scenery crowds the hero most.
    Vec3 CellBesideRock() {
        NavGraph& graph = ui.objects.navGraph;
        auto open = [&](int x, int y) { return graph.HasCell(CellKey(x, y)); };
        Vec3 best;
        int mostBlocked = -1;
        for (int x = 1; x < 127; ++x) {
            for (int y = 1; y < 127; ++y) {
                if (!open(x, y)) {
                    continue;
                }
                int blocked = 0;
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        blocked += open(x + dx, y + dy) ? 0 : 1;
                    }
                }
                if (blocked > mostBlocked) {
                    mostBlocked = blocked;
                    best = Vec3(static_cast<float>(x * 128 + 64), static_cast<float>(y * 128 + 64), 0.0f);
                }
            }
        }
        return best;
    }
    // Checks the picture where the hero is, drawn once as he is and once darkened: the scene is
    // more than one colour, and nothing lies over the hero's body at the screen centre.
    void CheckScene(const std::string& name) {
        Sprite* body = ui.objects.level.hero->GetSprite();
        // The probes that find the scenery follow the hero after the first frame has drawn.
        ui.Frames(2);
        body->SetColor(0xFF000000u);
        std::vector<uint32_t> plain = Capture(name);
        std::vector<uint32_t> dark = Capture("");
        body->SetColor(0xFFFFFFFFu);
        int differing = 0;
        for (uint32_t p : plain) {
            differing += p != plain[0] ? 1 : 0;
        }
        EXPECT_GT(differing, 800 * 600 / 10) << "the scene is more than one colour";
        int seen = 0, box = 0;
        for (int y = 296; y < 305; ++y) {
            for (int x = 380; x < 420; ++x) {
                auto at = static_cast<size_t>(y * 800 + x);
                box += 1;
                seen += plain[at] != dark[at] ? 1 : 0;
            }
        }
        EXPECT_GE(seen, box * 9 / 10) << "scenery is drawn over the hero";
    }

    // Loads the level under test and holds the game still; its hero, or null.
    Creature* LoadPaused() {
        if (!ui.objects.level.LoadOrSave(std::string("Levels\\") + GetParam(), false, 0, nullptr)) {
            return nullptr;
        }
        ui.app.Pause();
        return ui.objects.level.hero;
    }
};

}  // namespace

TEST_P(LevelScenes, DrawsAtItsStartHalfWayAcrossAndBetweenRocksWithTheHeroOnTop) {
    std::string name = GetParam();
    Creature* hero = LoadPaused();
    ASSERT_NE(hero, nullptr);
    {
        SCOPED_TRACE("start");
        CheckScene(name + "_start");
    }
    hero->SetPositionKeepHome(MiddleCell());
    ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
    {
        SCOPED_TRACE("half-way across");
        CheckScene(name + "_middle");
    }
    hero->SetPositionKeepHome(CellBesideRock());
    ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
    {
        SCOPED_TRACE("in a narrow between rocks");
        CheckScene(name + "_narrow");
    }
}

// A few seconds of play in the level: the creatures think, chase and follow paths, nothing goes
// bad, and none starts inside rock or leaves the level.
TEST_P(LevelScenes, PlaysAFewSecondsWithItsCreatures) {
    std::string name = GetParam();
    ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr));
    ASSERT_NE(ui.objects.level.hero, nullptr);
    std::vector<Ball> rocks;
    std::vector<AICreature*> creatures;
    ui.objects.entities.ForEach([&](Entity* e) {
        if (auto* d = dynamic_cast<Doodad*>(e); d && d->solid) {
            rocks.push_back(BallOf(d->Physics()));
        } else if (auto* c = dynamic_cast<AICreature*>(e)) {
            creatures.push_back(c);
        }
    });
    for (AICreature* c : creatures) {
        Ball body = BallOf(c->Physics());
        for (const Ball& rock : rocks) {
            float dx = body.at.x - rock.at.x, dy = body.at.y - rock.at.y;
            EXPECT_GT(std::sqrt(dx * dx + dy * dy), rock.radius)
                << c->name << " at " << body.at.x << "," << body.at.y << " starts inside rock at "
                << rock.at.x << "," << rock.at.y;
        }
    }
    const int ids = static_cast<int>(creatures.size());
    // A look at the level's first hostile creature, as the player meets it.
    Creature* hero = ui.objects.level.hero;
    const Vec3 start = hero->position;
    for (AICreature* c : creatures) {
        if (c->GetCategory() == kCategoryHostile) {
            hero->SetPositionKeepHome(Vec3(c->position.x - 200.0f, c->position.y, 0.0f));
            ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
            ui.app.Pause();
            ui.Frames(2);
            std::vector<uint32_t> picture = Capture(name + "_creature");
            EXPECT_GT(
                std::count_if(picture.begin(), picture.end(), [&](uint32_t p) { return p != picture[0]; }),
                800 * 600 / 10);
            ui.app.Unpause();
            hero->SetPositionKeepHome(start);
            break;
        }
    }
    // Four seconds of fixed steps, the hero swimming a slow circle round the start so the
    // creatures near it engage; a drawn frame each second.
    for (int step = 1; step <= 240; ++step) {
        float t = static_cast<float>(step) / 60.0f;
        hero->SetPositionKeepHome(
            Vec3(start.x + 300.0f * std::sin(t), start.y + 300.0f * (1.0f - std::cos(t)), 0.0f));
        ui.player.HeroPosition = hero->position;
        ui.app.RunFixedSteps(1.0f / 60.0f + 1e-4f);
        ui.player.Update(1.0f / 60.0f);
        ui.objects.navGraph.TickPathService();
        if (step % 60 == 0) {
            ui.Frame();
        }
    }
    int alive = 0;
    ui.objects.entities.ForEach([&](Entity* e) {
        Vec3* p = e->GetPosition();
        ASSERT_TRUE(p && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z))
            << SaveTypeName(e->GetTypeId()) << " " << e->id;
        if (auto* c = dynamic_cast<AICreature*>(e)) {
            EXPECT_TRUE(std::isfinite(c->health) && std::isfinite(c->maxHealth)) << c->name;
            alive += c->IsDead() ? 0 : 1;
        }
    });
    EXPECT_EQ(alive, ids) << "no creature left the level";
}

namespace {

// A creature kind as a level pairs it with a floor: its kind, the smallest scale it is placed at,
// and the colour of a cell it swims in. A fish is judged in every species its load may draw.
struct OnFloor {
    AICreature* creature = nullptr;
    uint32_t floor = 0;
};

std::string KindName(AICreature* c) {
    std::string name = SaveTypeName(c->GetTypeId());
    if (c->GetTypeId() == SAVE_FISHFOOD1) {
        name += " " + c->name;
    }
    return name;
}

constexpr int kFishSpeciesCount = 7;

// Gives the fish the species its load would draw as the given one.
void DrawSpecies(AICreature& fish, int species) {
    for (int32_t seed = 1; seed < 1000; ++seed) {
        Random::SeedWith(seed);
        if (Random::Range(0, kFishSpeciesCount - 1) == species) {
            Random::SeedWith(seed);
            break;
        }
    }
    ApplyKindFrames(fish);
}

// A creature's silhouette against the floor around it: the screen pixels it covers and the
// floor's pixels in a band just outside its box.
struct Silhouette {
    std::vector<uint32_t> body, floor;
    int left = 800, top = 600, right = 0, bottom = 0;
};

Silhouette Cut(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& hidden, int x0, int y0,
               int x1, int y1) {
    auto differs = [](uint32_t p, uint32_t q) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
        }
        return d > 30;
    };
    Silhouette s;
    auto inBody = [&](int x, int y) {
        auto at = static_cast<size_t>(y * 800 + x);
        return x >= x0 && x < x1 && y >= y0 && y < y1 && differs(shown[at], hidden[at]);
    };
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!inBody(x, y)) {
                continue;
            }
            auto at = static_cast<size_t>(y * 800 + x);
            s.body.push_back(shown[at]);
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x + 1);
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y + 1);
        }
    }
    for (int y = std::max(0, s.top - 24); y < std::min(600, s.bottom + 24); ++y) {
        for (int x = std::max(0, s.left - 24); x < std::min(800, s.right + 24); ++x) {
            bool inside = x >= s.left - 6 && x < s.right + 6 && y >= s.top - 6 && y < s.bottom + 6;
            auto at = static_cast<size_t>(y * 800 + x);
            if (!inside && !differs(shown[at], hidden[at])) {
                s.floor.push_back(hidden[at]);
            }
        }
    }
    return s;
}

// The share of a silhouette's pixels a glance tells from the floor: those whose colour, lightness
// included, lies well away from the floor's mean, further than most of the floor's own ripples
// and caustics do.
float StandsApart(const Silhouette& s) {
    const Lab floor = MeanLab(s.floor);
    std::vector<float> ripple;
    for (uint32_t p : s.floor) {
        ripple.push_back(LookApart(LabOf(p), floor));
    }
    std::sort(ripple.begin(), ripple.end());
    const float apart = std::max(18.0f, ripple.empty() ? 0.0f : ripple[ripple.size() * 9 / 10]);
    int seen = 0;
    for (uint32_t p : s.body) {
        seen += LookApart(LabOf(p), floor) > apart ? 1 : 0;
    }
    return s.body.empty() ? 0.0f : static_cast<float>(seen) / static_cast<float>(s.body.size());
}

}  // namespace

// Every creature the level places, in each of its kind's tints, drawn alone on the floor of the
// cells it swims in: most of its silhouette stands apart from that floor, so no kind melts into
// the sea it lives in. BRINE_SHOT_DIR, when set, keeps a sheet of what was judged.
TEST_P(LevelScenes, EveryCreatureStandsApartFromTheFloorItSwimsOn) {
    std::string name = GetParam();
    Creature* hero = LoadPaused();
    ASSERT_NE(hero, nullptr);
    NavGraph& graph = ui.objects.navGraph;
    const std::vector<std::vector<uint32_t>> colours = ColourMap;
    auto floorAt = [&](int c, int r) -> int64_t {
        if (colours.empty()) {
            return 0xCFFF;
        }
        if (c <= 0 || r <= 0 || static_cast<size_t>(c) >= colours.size() ||
            static_cast<size_t>(r) >= colours[static_cast<size_t>(c)].size()) {
            return -1;
        }
        return colours[static_cast<size_t>(c)][static_cast<size_t>(r)] & 0xFFFFFF;
    };
    // Each kind and floor once, at the smallest scale the level gives it.
    std::vector<OnFloor> pairs;
    ui.objects.entities.ForEach([&](Entity* e) {
        auto* c = dynamic_cast<AICreature*>(e);
        if (!c || !c->GetSprite()) {
            return;
        }
        int column = static_cast<int>(std::floor(c->position.x / 128.0f));
        int row = static_cast<int>(std::floor(c->position.y / 128.0f));
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                bool home = dc == 0 && dr == 0;
                int64_t floor = floorAt(column + dc, row + dr);
                if (floor < 0 || (!home && !graph.HasCell(CellKey(column + dc, row + dr)))) {
                    continue;
                }
                auto same = std::find_if(pairs.begin(), pairs.end(), [&](const OnFloor& p) {
                    return p.creature->GetTypeId() == c->GetTypeId() &&
                           p.floor == static_cast<uint32_t>(floor);
                });
                if (same == pairs.end()) {
                    pairs.push_back(OnFloor{c, static_cast<uint32_t>(floor)});
                } else if (c->GetSprite()->scale[0] < same->creature->GetSprite()->scale[0]) {
                    same->creature = c;
                }
            }
        }
    });
    // The floor colour is set by hand from here on: the drawing spot lies off the map.
    ColourMap.clear();
    const Vec3 spot(-6000.0f, -6000.0f, 0.0f);
    hero->SetPositionKeepHome(spot);
    ui.player.HeroPosition = spot;
    ui.renderer->UpdateBackdrop(spot, 0.0f, 0.0f);
    const Vec3 at(spot.x - 220.0f, spot.y, 0.0f);
    size_t pictures = 0;
    for (const OnFloor& pair : pairs) {
        pictures += pair.creature->GetTypeId() == SAVE_FISHFOOD1 ? kFishSpeciesCount : 3;
    }
    std::vector<uint32_t> sheet(static_cast<size_t>(8 * 160) * 160 * ((pictures + 7) / 8 + 1), 0xFF000000u);
    int judged = 0;
    float parked = 0.0f;
    for (const OnFloor& pair : pairs) {
        AICreature* c = pair.creature;
        ui.renderer->SetTintColor(pair.floor);
        auto* kind = dynamic_cast<CreatureKind*>(c);
        auto* fish = dynamic_cast<FoodFish*>(c);
        // Each of the three tints a home can draw; the fish and the anemone have one look.
        const int looks = kind && c->GetTypeId() != SAVE_AITOWER ? 3 : 1;
        const int species = fish ? kFishSpeciesCount : 1;
        for (int kindOf = 0; kindOf < species; ++kindOf) {
            if (fish) {
                DrawSpecies(*c, kindOf);
            }
            std::vector<uint32_t> seen;
            for (int look = 0; look < looks; ++look) {
                for (int32_t seed = 1; seed < 1000; ++seed) {
                    Random::SeedWith(seed);
                    if (Random::Range(0, 2) == look) {
                        Random::SeedWith(seed);
                        break;
                    }
                }
                if (kind) {
                    kind->SetHome(at);
                    if (kind->lifeBar) {
                        kind->lifeBar->SetColor(0);
                        kind->lifeBarBack->SetColor(0);
                    }
                } else if (fish) {
                    fish->SetHome(at);
                }
                const uint32_t tint = c->GetSprite()->GetVertices()[0].colour;
                if (std::find(seen.begin(), seen.end(), tint) != seen.end()) {
                    continue;
                }
                seen.push_back(tint);
                ui.Frames(2);
                std::vector<uint32_t> shown = Capture("");
                // A capture shows the picture drawn by the frame before it.
                c->GetSprite()->SetColor(tint & 0xFFFFFFu);
                ui.Frame();
                std::vector<uint32_t> hidden = Capture("");
                c->GetSprite()->SetColor(tint);
                Silhouette s = Cut(shown, hidden, 60, 180, 300, 420);
                char what[96];
                std::snprintf(what, sizeof what, "%s tinted %08X on floor %06X", KindName(c).c_str(), tint,
                              pair.floor);
                SCOPED_TRACE(what);
                ASSERT_GT(s.body.size(), 400u) << "the creature is drawn";
                const float apart = StandsApart(s);
                EXPECT_GE(apart, 0.65f) << "of its silhouette stands apart from the floor";
                // A 160-pixel crop of each judged picture, eight to a row.
                const int cx = 180 - 80, cy = 300 - 80;
                const size_t ox = static_cast<size_t>(judged % 8) * 160,
                             oy = static_cast<size_t>(judged / 8) * 160;
                for (int y = 0; y < 160; ++y) {
                    for (int x = 0; x < 160; ++x) {
                        sheet[(oy + static_cast<size_t>(y)) * 1280 + ox + static_cast<size_t>(x)] =
                            shown[static_cast<size_t>((cy + y) * 800 + cx + x)];
                    }
                }
                ++judged;
            }
        }
        // Out of the way of the next one.
        parked += 1000.0f;
        const Vec3 away(spot.x - 20000.0f - parked, spot.y - 20000.0f, 0.0f);
        if (kind) {
            kind->SetHome(away);
        } else if (fish) {
            fish->SetHome(away);
        }
    }
    ColourMap = colours;
    EXPECT_GT(judged, 0);
    if (const char* dir = std::getenv("BRINE_SHOT_DIR")) {
        const int rows = (judged + 7) / 8;
        plat::img::SavePng((fs::path(dir) / (name + "_on_floor.png")).string(), sheet.data(), 1280,
                           rows * 160);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelScenes, ::testing::ValuesIn(kShippedLevels),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Each clam gate as the player comes up its neck, shut and open: the clam is drawn, and the
// scenery framing the neck covers little of it, so it reads as the way through.
class GateNecks : public LevelScenes {
  protected:
    // Pixels of the box round the gate that its own picture decides: drawn plain, then darkened
    // (a capture shows the frame drawn before it).
    int GateSeen(Gateway& gate, const Vec3& hero, const std::string& name) {
        Sprite* s = gate.GetSprite();
        ui.Frame();
        s->SetColor(0xFF000000u);
        std::vector<uint32_t> plain = Capture(name);
        std::vector<uint32_t> dark = Capture("");
        s->SetColor(0xFFFFFFFFu);
        const int cx = 400 + static_cast<int>(gate.position.x - hero.x);
        const int cy = 300 - static_cast<int>(gate.position.y - hero.y);
        int seen = 0;
        for (int y = std::max(0, cy - 64); y < std::min(600, cy + 64); ++y) {
            for (int x = std::max(0, cx - 64); x < std::min(800, cx + 64); ++x) {
                const auto at = static_cast<size_t>(y * 800 + x);
                seen += plain[at] != dark[at] ? 1 : 0;
            }
        }
        return seen;
    }
};

TEST_P(GateNecks, EachGateIsSeenInItsNeckShutAndOpen) {
    const std::string name = GetParam();
    ASSERT_TRUE(ui.objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr));
    Creature* hero = ui.objects.level.hero;
    ASSERT_NE(hero, nullptr);
    ui.app.Pause();
    std::vector<Gateway*> gates;
    std::vector<std::pair<Sprite*, uint32_t>> scenery;
    ui.objects.entities.ForEach([&](Entity* e) {
        if (auto* g = dynamic_cast<Gateway*>(e)) {
            gates.push_back(g);
        } else if (auto* d = dynamic_cast<Doodad*>(e); d && d->GetSprite()) {
            scenery.emplace_back(d->GetSprite(), d->GetSprite()->GetVertices()[0].colour);
        }
    });
    ASSERT_FALSE(gates.empty());
    const NavGraph& nav = ui.objects.navGraph;
    for (size_t k = 0; k < gates.size(); ++k) {
        Gateway& gate = *gates[k];
        const Vec3 at = gate.position;
        const std::string shot = name + "_gate" + std::to_string(k + 1);
        SCOPED_TRACE(shot);
        // The hero a cell and a half down the neck, on its first open side.
        Vec3 place = at;
        for (const Vec3& step : {Vec3(0, -192, 0), Vec3(0, 192, 0), Vec3(-192, 0, 0), Vec3(192, 0, 0)}) {
            const Vec3 p(at.x + step.x, at.y + step.y, 0.0f);
            if (nav.IsWalkable(static_cast<int>(p.x), static_cast<int>(p.y))) {
                place = p;
                break;
            }
        }
        hero->SetPositionKeepHome(place);
        ui.renderer->UpdateBackdrop(hero->position, 0.0f, 0.0f);
        ui.Frames(2);
        const bool wasOpen = gate.open;
        gate.SetOpen(false);
        const int framed = GateSeen(gate, place, shot + "_shut");
        for (auto& [sprite, colour] : scenery) {
            sprite->SetColor(colour & 0x00FFFFFFu);
        }
        const int bare = GateSeen(gate, place, "");
        for (auto& [sprite, colour] : scenery) {
            sprite->SetColor(colour);
        }
        EXPECT_GT(bare, 128 * 128 / 4) << "the shut clam is drawn";
        EXPECT_GE(framed, bare * 3 / 4) << "scenery lies over the clam";
        gate.SetOpen(true);
        EXPECT_GT(GateSeen(gate, place, shot + "_open"), 128 * 128 / 8) << "the open clam is drawn";
        gate.SetOpen(wasOpen);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, GateNecks, ::testing::Values("HomeBase", "Level2", "Level4", "Level6"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(ShippedLevelsListed, TheSceneTestDrawsEveryBuiltLevel) {
    const char* game = GameDir();
    if (!game) {
        GTEST_SKIP() << "no game art or levels built";
    }
    std::vector<std::string> listed(std::begin(kShippedLevels), std::end(kShippedLevels));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(BuiltLevels(game), listed);
}
