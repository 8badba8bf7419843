// Rock as the player sees it, drawn by the OpenGL device under Xvfb with the game's own art: a
// solid piece covers the sphere that stops the hero and little more, and the scenery its spawner
// strews round it reads apart from it. One test per rock sheet, so that ctest runs them side by
// side. BRINE_SHOT_DIR, when set, keeps the judged pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Lab.h"
#include "LevelScene.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/Entity.h"
#include "world/creatures/Creature.h"

namespace {

// How far past its sphere a solid piece's opaque body may reach, as a share of the radius: the
// anti-aliased edge of its outline, a few pixels at the largest scale.
constexpr float kMargin = 0.04f;
// How much of its sphere's disc a solid piece covers at least: the hero stopped on open water
// by rock he cannot see is what makes a gap look passable when it is not.
constexpr float kFilled = 0.85f;
// Lab distance a decorative piece keeps from the solid one beside it: well past what a glance
// tells apart (the copies of the solid piece once lay 1 to 7 from it).
constexpr float kApart = 15.0f;

const Vec3 kSpot(-6000.0f, -6000.0f, 0.0f);

struct RockSheet {
    const char* name;
    const char* file;
    int columns, rows;
    uint32_t sea;          // the floor tint of the levels it is strewn in
    const char* placedIn;  // a level that lays pieces of its kind on the floor by hand
    // The level spawners that strew scenery round it; none for a sheet only levels place.
    std::vector<bool (Level::*)(float, float, int, int, int)> spawners;
};

void PrintTo(const RockSheet& rock, std::ostream* os) {
    *os << rock.name;
}

std::vector<RockSheet> RockSheets() {
    return {
        {"Boulder", "Textures/undersea_boulder_1.tga", 1, 1, 0x00CFFF, "Level4", {&Level::SpawnBoulderGroup}},
        {"Ice",
         "Textures/undersea_ice.tga",
         1,
         1,
         0x70CCFF,
         "Level3",
         {&Level::SpawnIceFormation, &Level::SpawnIceBlock}},
        {"TempleStone", "Textures/temple/temple.tga", 4, 4, 0x0090D8, "Level5", {}},
    };
}

std::vector<RockSheet> SpawnedSheets() {
    std::vector<RockSheet> spawned;
    for (const RockSheet& rock : RockSheets()) {
        if (!rock.spawners.empty()) {
            spawned.push_back(rock);
        }
    }
    return spawned;
}

int Sum(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) +
           static_cast<int>(p & 0xFF);
}

bool Differs(uint32_t p, uint32_t q) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
    }
    return d > 30;
}

class RockScenes : public LevelScene, public ::testing::WithParamInterface<RockSheet> {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        sheet = GetSheet(GetParam().file, GetParam().columns, GetParam().rows, false);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(Load("Default"));
        KillScenery([](Doodad*) { return true; });
    }
    // Loads a level, holds it still and takes the hero off the map, out of the picture: only
    // what a test brings to the spot is drawn over the floor there.
    bool Load(const std::string& name) {
        if (!ui.objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr) || !ui.objects.level.hero) {
            return false;
        }
        ui.app.Pause();
        hero = ui.objects.level.hero;
        hero->GetSprite()->SetColor(0x00FFFFFFu);
        hero->SetPositionKeepHome(kSpot);
        ui.player.HeroPosition = kSpot;
        ui.renderer->UpdateBackdrop(kSpot, 0.0f, 0.0f);
        return true;
    }
    void KillScenery(const std::function<bool(Doodad*)>& which) {
        ui.objects.entities.ForEach([&](Entity* e) {
            if (auto* d = dynamic_cast<Doodad*>(e); d && which(d)) {
                d->Kill();
            }
        });
        ui.objects.entities.Update(0.0f);
    }
    // Two pictures told apart only by what hide and show do to the scene.
    std::vector<uint32_t> Shot(const std::function<void()>& set, const std::string& name = "") {
        set();
        ui.Frames(2);
        return Capture(name);
    }
    // Each decorative piece shown beside the solid one lies a clear Lab distance from it; how
    // many were judged.
    int JudgeBeside(const std::string& name, Doodad* solid, const std::vector<Doodad*>& pieces,
                    const std::function<const char*(const Doodad*)>& kindOf);

    Creature* hero = nullptr;
    AnimationSheet* sheet = nullptr;
};

// What a solid piece covers: its opaque pixels (drawn black they darken the floor by more than
// half), how far the furthest lies from its centre, and how much of its sphere's disc they fill.
struct Cover {
    float reach = 0.0f, filled = 0.0f;
};

Cover Measure(const std::vector<uint32_t>& bare, const std::vector<uint32_t>& black, int cx, int cy,
              float radius) {
    Cover c;
    int disc = 0, inDisc = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const auto at = static_cast<size_t>(y * 800 + x);
            const bool opaque = 2 * (Sum(bare[at]) - Sum(black[at])) > Sum(bare[at]);
            const float d = std::hypot(static_cast<float>(x) + 0.5f - static_cast<float>(cx),
                                       static_cast<float>(y) + 0.5f - static_cast<float>(cy));
            if (d <= radius) {
                disc += 1;
                inDisc += opaque ? 1 : 0;
            }
            if (opaque) {
                c.reach = std::max(c.reach, d);
            }
        }
    }
    c.filled = disc ? static_cast<float>(inDisc) / static_cast<float>(disc) : 0.0f;
    return c;
}

}  // namespace

// Every frame of the sheet at the smallest and largest scale a spawner gives a solid piece,
// turned as it turns them: its opaque body lies inside its sphere plus the margin and fills
// most of it, so the hero is stopped where the rock is drawn and nowhere else.
TEST_P(RockScenes, ASolidPieceCoversItsSphereAndLittleMore) {
    const RockSheet& rock = GetParam();
    ui.renderer->SetTintColor(0xFFFFFF);
    for (int frame = 0; frame < sheet->frameCount; ++frame) {
        for (float scale : {0.6f, 1.1f}) {
            Doodad* d = ui.objects.entities.SpawnDoodad(7.0f, true);
            d->SetTexture(sheet);
            d->SetFrame(frame);
            d->SetPosition(kSpot);
            d->SetRotation(180.0f + 37.0f * static_cast<float>(frame));
            d->SetScale(scale);
            const float radius = BallOf(d->Physics()).radius;
            char what[96];
            std::snprintf(what, sizeof what, "%s frame %d at scale %.1f", rock.name, frame, scale);
            SCOPED_TRACE(what);
            Sprite* s = d->GetSprite();
            const std::vector<uint32_t> black = Shot([&] { s->SetColor(0xFF000000u); });
            const std::vector<uint32_t> bare = Shot([&] { s->SetColor(0x00000000u); });
            const Cover c = Measure(bare, black, 400, 300, radius);
            std::printf("%s: sphere %.1f, opaque reach %.1f (%.2f of it), disc filled %.2f\n", what, radius,
                        c.reach, c.reach / radius, c.filled);
            EXPECT_LE(c.reach, radius * (1.0f + kMargin) + 1.0f) << "drawn past its sphere";
            EXPECT_GE(c.filled, kFilled) << "of its sphere is drawn";
            d->Kill();
            ui.objects.entities.Update(0.0f);
        }
    }
}

namespace {

// The screen pixels a piece decides in the picture, and their mean colour there.
struct Seen {
    int pixels = 0;
    Lab mean;
};

Seen SeenOf(const std::vector<uint32_t>& all, const std::vector<uint32_t>& without) {
    std::vector<uint32_t> mine;
    for (size_t i = 0; i < all.size(); ++i) {
        if (Differs(all[i], without[i])) {
            mine.push_back(all[i]);
        }
    }
    return Seen{static_cast<int>(mine.size()), MeanLab(mine)};
}

}  // namespace

int RockScenes::JudgeBeside(const std::string& name, Doodad* solid, const std::vector<Doodad*>& pieces,
                            const std::function<const char*(const Doodad*)>& kindOf) {
    const std::vector<uint32_t> all = Shot([] {}, name);
    auto seen = [&](Doodad* d) {
        Sprite* s = d->GetSprite();
        const uint32_t colour = s->GetVertices()[0].colour;
        const std::vector<uint32_t> without = Shot([&] { s->SetColor(colour & 0x00FFFFFFu); });
        s->SetColor(colour);
        return SeenOf(all, without);
    };
    const Seen main = seen(solid);
    EXPECT_GT(main.pixels, 2000) << name << ": the solid piece is drawn";
    int judged = 0;
    for (Doodad* d : pieces) {
        const Seen piece = seen(d);
        // One mostly hidden under the solid piece is not judged on a few pixels.
        if (piece.pixels < 150) {
            continue;
        }
        const float apart = LookApart(piece.mean, main.mean);
        std::printf("%s: %s at depth %.2f%s, %d pixels, Lab %.0f %.0f %.0f, %.1f apart from %.0f %.0f %.0f\n",
                    name.c_str(), kindOf(d), d->depth, d->fade ? " faded" : "", piece.pixels, piece.mean.l,
                    piece.mean.a, piece.mean.b, apart, main.mean.l, main.mean.a, main.mean.b);
        EXPECT_GE(apart, kApart) << name << ": a " << kindOf(d) << " at depth " << d->depth;
        ++judged;
    }
    return judged;
}

// The sheets the terrain spawners make solid pieces of.
class StrewnScenes : public RockScenes {};

// Clusters as the spawners make them, on the floor of the levels they stand in: every copy,
// satellite and coral that shows round the solid piece lies a clear Lab distance from it, so
// what the hero swims over does not read as a second wall.
TEST_P(StrewnScenes, WhatItsSpawnerStrewsRoundItReadsApartFromIt) {
    const RockSheet& rock = GetParam();
    ui.renderer->SetTintColor(rock.sea);
    Level& level = ui.objects.level;
    const auto& satellites = level.boulderClusters;
    int judged = 0;
    for (size_t k = 0; k < rock.spawners.size(); ++k) {
        // The first seeds whose cluster strews rock round its solid piece, not only corals.
        int made = 0;
        for (int32_t seed = 1; seed < 400 && made < 3; ++seed) {
            Random::SeedWith(seed);
            (level.*rock.spawners[k])(kSpot.x, kSpot.y, 0, 0, 0);
            Doodad* solid = nullptr;
            std::vector<Doodad*> strewn;
            ui.objects.entities.ForEach([&](Entity* e) {
                if (auto* d = dynamic_cast<Doodad*>(e); d && d->GetSprite()) {
                    (d->solid ? solid : strewn.emplace_back()) = d;
                }
            });
            ASSERT_NE(solid, nullptr);
            auto kindOf = [&](const Doodad* d) {
                const AnimationSheet* s = d->GetSprite()->sheet;
                return s == solid->GetSprite()->sheet                                           ? "copy"
                       : std::find(satellites.begin(), satellites.end(), s) != satellites.end() ? "satellite"
                                                                                                : "coral";
            };
            const bool rocky = std::any_of(strewn.begin(), strewn.end(), [&](const Doodad* d) {
                return std::string(kindOf(d)) != "coral";
            });
            if (rocky) {
                ++made;
                judged += JudgeBeside(
                    std::string(rock.name) + "_cluster" + std::to_string(k + 1) + "_" + std::to_string(made),
                    solid, strewn, kindOf);
            }
            KillScenery([](Doodad*) { return true; });
        }
        EXPECT_EQ(made, 3) << "clusters with rock strewn round them";
    }
    EXPECT_GT(judged, 0);
}

// The rock a level lays on its open floor by hand (ruins, floes, loose stones), set beside the
// nearest solid piece of its sheet on the floor tint of its cell: each look it is given lies a
// clear Lab distance from the solid piece, so the hero is not kept off open water by rock that
// only looks as if it would stop him.
TEST_P(RockScenes, WhatALevelLaysOnItsFloorReadsApartFromItsSolidPieces) {
    const RockSheet& rock = GetParam();
    ASSERT_TRUE(Load(rock.placedIn));
    Level& level = ui.objects.level;
    const auto& satellites = level.boulderClusters;
    auto family = [&](const Doodad* d) {
        const AnimationSheet* s = d->GetSprite() ? d->GetSprite()->sheet : nullptr;
        return s && (s == sheet || (std::string(rock.name) == "Boulder" &&
                                    std::find(satellites.begin(), satellites.end(), s) != satellites.end()));
    };
    std::vector<Doodad*> solids, laid;
    ui.objects.entities.ForEach([&](Entity* e) {
        auto* d = dynamic_cast<Doodad*>(e);
        if (!d || !family(d)) {
            return;
        }
        if (d->solid && d->GetSprite()->sheet == sheet) {
            solids.push_back(d);
        } else if (!d->solid && d->GetTypeId() == SAVE_CUSTOM_DOODAD) {
            // One of each look: its depth, fade and frame.
            bool seen = std::any_of(laid.begin(), laid.end(), [&](const Doodad* o) {
                return o->depth == d->depth && o->fade == d->fade &&
                       o->GetSprite()->frame == d->GetSprite()->frame;
            });
            if (!seen) {
                laid.push_back(d);
            }
        }
    });
    ASSERT_FALSE(solids.empty());
    ASSERT_FALSE(laid.empty()) << rock.placedIn << " lays no " << rock.name << " on its floor";
    const std::vector<std::vector<uint32_t>> colours = ColourMap;
    ColourMap.clear();
    int judged = 0;
    for (size_t k = 0; k < laid.size(); ++k) {
        Doodad* piece = laid[k];
        const Vec3 was = piece->position;
        Doodad* solid =
            *std::min_element(solids.begin(), solids.end(), [&](const Doodad* a, const Doodad* b) {
                return std::hypot(a->position.x - was.x, a->position.y - was.y) <
                       std::hypot(b->position.x - was.x, b->position.y - was.y);
            });
        const Vec3 solidWas = solid->position;
        const auto c = static_cast<size_t>(std::max(0.0f, was.x / 128.0f));
        const auto r = static_cast<size_t>(std::max(0.0f, was.y / 128.0f));
        ui.renderer->SetTintColor(c < colours.size() && r < colours[c].size() ? colours[c][r] & 0xFFFFFF
                                                                              : rock.sea);
        solid->SetPosition(Vec3(kSpot.x - 100.0f, kSpot.y, 0.0f));
        piece->SetPosition(Vec3(kSpot.x + 100.0f, kSpot.y, 0.0f));
        judged += JudgeBeside(std::string(rock.name) + "_laid" + std::to_string(k + 1), solid, {piece},
                              [](const Doodad*) { return "piece laid on the floor"; });
        solid->SetPosition(solidWas);
        piece->SetPosition(was);
    }
    ColourMap = colours;
    EXPECT_GT(judged, 0);
}

std::string SheetName(const ::testing::TestParamInfo<RockSheet>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, RockScenes, ::testing::ValuesIn(RockSheets()), SheetName);
INSTANTIATE_TEST_SUITE_P(Sheets, StrewnScenes, ::testing::ValuesIn(SpawnedSheets()), SheetName);
