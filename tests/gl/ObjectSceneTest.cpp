// One of every level object around the hero, with the game's own art, drawn the way the frame
// draws the world: what the probes find, the draw set, then the hero's body. BRINE_SHOT_DIR, when
// set, keeps the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameArtScene.h"
#include "platform/formats/Image.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/PlayerState.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"
#include "world/objects/TriggerZone.h"

namespace {

// The hero's world position and the origin of every offset below. The screen sums in the test put
// it at pixel (400, 300), the middle of an 800 by 600 picture, at one world unit per pixel.
const Vec3 kHome(3000, 3000, 0);

class ObjectScene : public GameArtScene {
  protected:
    void SetUp() override { SetUpScene("Textures/ClamGate.png"); }
    // Offsets follow world axes, so a positive dy lies above the hero, while screen rows count
    // downwards.
    Vec3 At(float dx, float dy) const { return Vec3(kHome.x + dx, kHome.y + dy, 0); }
    void Draw() { DrawWorld(); }
    // Pixels that differ between two pictures around the screen point of a world point.
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int cx, int cy) {
        // The window is 40 by 40, so the count runs from 0 to 1600.
        int n = 0;
        for (int y = cy - 20; y < cy + 20; ++y) {
            for (int x = cx - 20; x < cx + 20; ++x) {
                // Pixels beyond the picture's edge are skipped, so a point near the border has
                // fewer to count. Both pictures must hold 800 * 600 pixels.
                if (x >= 0 && x < 800 && y >= 0 && y < 600) {
                    size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
                    n += a[i] != b[i] ? 1 : 0;
                }
            }
        }
        return n;
    }
};

TEST_F(ObjectScene, EveryKindOfObjectShowsAroundTheHero) {
    // The place is stored apart from the entity because the probe needs a fixed point to look at
    // even after the entity has been moved away.
    struct Placed {
        const char* what;
        Entity* entity;
        Vec3 at;
    };
    std::vector<Placed> placed;

    auto doodad = [&](const char* what, const char* file, int columns, int rows, float depth, Vec3 at,
                      float scale) {
        Doodad* d = manager.SpawnDoodad(depth, true);
        d->SetTexture(GetSheet(file, columns, rows, false));
        d->SetFrame(0);
        d->SetPosition(at);
        d->SetRotation(180.0f);
        d->SetScale(scale);
        d->SetTypeId(SAVE_CUSTOM_DOODAD);
        placed.push_back({what, d, at});
    };
    doodad("coral", "Textures/antler_coral.tga", 1, 1, 12.0f, At(-300, 180), 0.6f);
    doodad("boulder", "Textures/undersea_boulder_1.tga", 1, 1, 7.0f, At(-320, -40), 0.5f);
    doodad("temple stone", "Textures/temple/temple.tga", 4, 4, 16.0f, At(-300, -200), 0.6f);
    doodad("ice", "Textures/undersea_ice.tga", 1, 1, 9.0f, At(320, -210), 0.4f);

    auto* spawn = new SpawnPoint(10.0f);
    manager.Add(spawn);
    spawn->SetTexture(GetSheet("Textures/sandyhole.tga", 1, 1, false));
    spawn->SetPosition(At(-140, -230));
    placed.push_back({"spawn point", spawn, At(-140, -230)});

    AnimationSheet* crystals = GetSheet("Textures/crystals.png", 2, 2, false);
    // One crystal for each cell of the 2 by 2 sheet. They stand at x offsets -150, -70, 10 and 90,
    // and that spacing of 80 keeps their 40-pixel windows from overlapping.
    for (int frame = 0; frame < 4; ++frame) {
        Crystal* c = manager.SpawnCrystal(0.0f);
        c->SetTexture(crystals);
        c->GetSprite()->SetFrame(frame, false);
        Vec3 at = At(-150.0f + 80.0f * static_cast<float>(frame), 230);
        c->SetPosition(at);
        c->timer = 0.0f;
        placed.push_back({"crystal", c, at});
    }

    auto* rock = new Movable(20.0f);
    manager.Add(rock);
    rock->SetTexture(GetSheet("Textures/rock.png", 1, 1, false));
    rock->SetPosition(At(140, 90));
    placed.push_back({"rock", rock, At(140, 90)});

    AnimationSheet* clam = GetSheet("Textures/ClamGate.png", 2, 1, false);
    auto* shut = new ClamGateway(20.0f);
    manager.Add(shut);
    shut->SetTexture(clam);
    shut->SetPosition(At(300, 150));
    placed.push_back({"closed gate", shut, At(300, 150)});
    auto* open = new ClamGateway(20.0f);
    manager.Add(open);
    open->SetTexture(clam);
    open->SetOpen(true);
    open->SetPosition(At(300, 0));
    placed.push_back({"open gate", open, At(300, 0)});

    auto* vent = new HeatVent(20.0f);
    manager.Add(vent);
    vent->SetTexture(GetSheet("Textures/heatvent.png", 1, 1, false));
    Orientation turned;
    turned.FromAngle(180.0f);
    vent->GetSprite()->SetOrientation(turned);
    vent->SetPosition(At(150, -200));
    // Far shorter than one 0.016666 step, which leaves the bubble nearly the whole run to drift
    // away from the vent.
    vent->emitTimer = 0.001f;
    placed.push_back({"heat vent", vent, At(150, -200)});

    auto* chest = new TreasureChest(20.0f, 20, 0);
    manager.Add(chest);
    chest->SetTexture(GetSheet("Textures/creatures/treasure.png", 16, 16, false));
    chest->GetSprite()->SetFrame(chest->item.BaseType, false);
    chest->GetSprite()->SetOrientation(turned);
    chest->SetPosition(At(-160, 80));
    placed.push_back({"treasure chest", chest, At(-160, 80)});

    auto* goal = new TriggerZone(false, 0.5f);
    manager.Add(goal);
    goal->SetPosition(At(150, 260));
    goal->SetFlags(kZoneClicked, 0.0f);
    goal->SetTexture(GetSheet("Textures/whirlpool.png", 1, 1, false));
    goal->GetSprite()->SetScale(4.0f, 4.0f);
    goal->SetRadius(96.0f);
    placed.push_back({"goal zone", goal, At(150, 260)});

    // Two and a half seconds: the vent's first bubble drifts clear of it, the crystals and the
    // whirlpool turn.
    for (int i = 0; i < 150; ++i) {
        manager.Update(0.016666f);
        world.Step(0.016666f);
        // Pinned again after each step, so that nothing in the simulation can carry the hero off
        // the point the screen sums are built on.
        hero->SetPositionKeepHome(kHome);
    }
    int bubbles = 0;
    manager.ForEach([&](Entity* e) {
        // The plain rock is a Movable too, so the cruising flag is what tells a bubble from it.
        if (auto* m = dynamic_cast<Movable*>(e); m && m->cruising) {
            ++bubbles;
            // A bubble has no place chosen beforehand, so its position after the run is the one
            // probed.
            placed.push_back({"ice-life bubble", m, m->position});
        }
    });
    EXPECT_EQ(bubbles, 1);
    for (const Placed& p : placed) {
        ASSERT_NE(p.entity, nullptr) << p.what;
    }
    Draw();
    // A copy, because the later draws replace what picture holds.
    std::vector<uint32_t> withObjects = picture;
    if (const char* dir = std::getenv("BRINE_SHOT_DIR")) {
        plat::img::SavePng((std::filesystem::path(dir) / "objects_around_hero.png").string(),
                           withObjects.data(), 800, 600);
    }

    // Each object in turn taken away changes the picture where it was.
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.what);
        // Taken by value, since the pointer leads to the live position that hide is about to
        // change.
        Vec3 saved = *p.entity->GetPosition();
        auto hide = [&](const Vec3& at) {
            // The first cast that matches does the move. The chest and the clam gates have no
            // branch of their own and rely on matching a more general type; an entity that matched
            // none would stay in view and its check would find no change.
            if (auto* d = dynamic_cast<Doodad*>(p.entity)) {
                d->SetPosition(at);
            } else if (auto* s = dynamic_cast<SpawnPoint*>(p.entity)) {
                s->SetPosition(at);
            } else if (auto* c = dynamic_cast<Crystal*>(p.entity)) {
                c->SetPosition(at);
            } else if (auto* g = dynamic_cast<Gateway*>(p.entity)) {
                g->SetPosition(at);
            } else if (auto* v = dynamic_cast<HeatVent*>(p.entity)) {
                v->SetPosition(at);
            } else if (auto* z = dynamic_cast<TriggerZone*>(p.entity)) {
                z->SetPosition(at);
            } else if (auto* m = dynamic_cast<Movable*>(p.entity)) {
                m->SetPosition(at);
            }
        };
        hide(Vec3(-50000, -50000, 0));
        // The step is tiny and manager.Update is not run, so other objects barely move between the
        // two pictures and the difference comes from the hidden one.
        world.Step(0.0001f);
        Draw();
        int cx = static_cast<int>(p.at.x - kHome.x + 400.0f);
        // Rows grow downwards, so y is flipped. The vent at offset (150, -200) lands at column
        // 550, row 500.
        int cy = static_cast<int>(kHome.y - p.at.y + 300.0f);
        // At least 41 of the window's 1600 pixels must differ. A failure here does not stop the
        // loop, so the object is still put back and the rest are checked.
        EXPECT_GT(Changed(withObjects, picture, cx, cy), 40) << "at screen " << cx << ", " << cy;
        // Every comparison is against the picture with all objects present, so this one must
        // return before the next is hidden.
        hide(saved);
        world.Step(0.0001f);
    }
}

}  // namespace
