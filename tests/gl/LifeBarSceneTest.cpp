// Life bars over every creature kind, plain and elite, on the seas the levels use, with the
// textures loaded in the game's start-up order and drawn by the OpenGL device under Xvfb. A full
// bar must show its fill across its width, in a colour the sea around it does not have.
// BRINE_SHOT_DIR, when set, keeps one picture per sea.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HarnessScene.h"
#include "Lab.h"
#include "base/Random.h"
#include "platform/formats/Image.h"
#include "world/creatures/Kinds.h"

namespace {

struct Kind {
    const char* what;
    std::function<CreatureKind*()> make;
    float scale;  // the level designer's scale for the kind
    bool canBeElite;
};

const Kind kKinds[] = {
    {"penguin", [] { return new FrozenPenguin(22.0f, 300.0f); }, 0.7f, true},
    {"manta", [] { return new FrozenManta(22.0f, 300.0f); }, 0.9f, true},
    {"turtle", [] { return new DragonTurtle(22.0f, 300.0f); }, 1.0f, true},
    {"lobster", [] { return new LavaLobster(22.0f, 300.0f); }, 0.5f, true},
    {"bear", [] { return new PolarBear(22.0f, 300.0f); }, 0.9f, true},
    {"jellyfish", [] { return new ElectricJellyfish(22.0f, 300.0f); }, 0.9f, true},
    {"friend", [] { return new FriendPenguin(22.0f, 300.0f); }, 0.8f, false},
};

// Seas of the shipped levels: the reef's teal, the warm sand, deep blue and pale ice water.
struct Sea {
    const char* what;
    uint32_t tint;
};
const Sea kSeas[] = {{"teal", 0x20D8C0}, {"sand", 0xFFB070}, {"deep", 0x0070C0}, {"ice", 0xC8F4FF}};

// A seed whose next draw of Range(0, 16) is 0: the elite roll succeeds.
int32_t EliteSeed() {
    for (int32_t seed = 1; seed < 10000; ++seed) {
        Random::SeedWith(seed);
        if (Random::Range(0, 16) == 0) {
            return seed;
        }
    }
    return 0;
}

class LifeBarScene : public HarnessScene {
  protected:
    void SetUp() override { SetUpScene("Textures/LifeComposite.png", true); }

    // A creature made and dressed the way the level loader does it, at offset from the hero.
    CreatureKind* Place(const Kind& kind, bool elite, const Vec3& offset) {
        CreatureKind* c = kind.make();
        ui.objects.entities.Add(c);
        ApplyKindAppearance(*c);
        c->SetHome(Vec3(kSceneHome.x + offset.x, kSceneHome.y + offset.y, 0.0f));
        c->SetScale(kind.scale);
        if (auto* pal = dynamic_cast<FriendPenguin*>(c)) {
            pal->friendMode = 0;
            return c;
        }
        c->SetLevel(2);
        if (elite) {
            Random::SeedWith(EliteSeed());
        } else {
            c->noElite = true;
        }
        c->TryBecomeElite();
        return c;
    }

    // The screen rectangle of a sprite's four corners.
    static void ScreenBox(const Sprite& s, int& left, int& top, int& right, int& bottom) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = 0; i < 4; ++i) {
            x0 = std::min(x0, s.GetVertices()[i].x);
            x1 = std::max(x1, s.GetVertices()[i].x);
            y0 = std::min(y0, s.GetVertices()[i].y);
            y1 = std::max(y1, s.GetVertices()[i].y);
        }
        left = static_cast<int>(std::lround(400.0f + x0 - kSceneHome.x));
        right = static_cast<int>(std::lround(400.0f + x1 - kSceneHome.x));
        top = static_cast<int>(std::lround(300.0f - (y1 - kSceneHome.y)));
        bottom = static_cast<int>(std::lround(300.0f - (y0 - kSceneHome.y)));
    }

    // The fill colour of a bar sheet's full frame, at its middle.
    static uint32_t FullFill(const char* file) {
        plat::img::Image image;
        const char* game = std::getenv("BRINE_GAME_DIR");
        if (!plat::img::Decode((std::filesystem::path(game) / file).string(), image) || image.width < 8) {
            return 0;
        }
        uint32_t cell = image.width / 8;
        return image.argb[static_cast<size_t>(image.height / 2) * image.width + cell + cell / 2];
    }
};

TEST_F(LifeBarScene, AFullBarShowsItsFillInAColourTheSeaDoesNotHave) {
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ui.app.Pause();
    const uint32_t hostileFill = FullFill("Textures/LifeComposite.png");
    const uint32_t friendFill = FullFill("Textures/LifeComposite2.png");
    ASSERT_NE(hostileFill, 0u);
    ASSERT_NE(friendFill, 0u);
    // Two rows: plain creatures above the hero, the larger elites below.
    std::vector<std::pair<const Kind*, CreatureKind*>> placed;
    for (int row = 0; row < 2; ++row) {
        for (size_t i = 0; i < std::size(kKinds); ++i) {
            const Kind& kind = kKinds[i];
            if (row == 1 && !kind.canBeElite) {
                continue;
            }
            Vec3 offset = row == 0 ? Vec3(-330.0f + 110.0f * static_cast<float>(i), 150.0f, 0.0f)
                                   : Vec3(-325.0f + 130.0f * static_cast<float>(i), -110.0f, 0.0f);
            CreatureKind* c = Place(kind, row == 1, offset);
            ASSERT_EQ(c->elite, row == 1) << kind.what;
            placed.emplace_back(&kind, c);
        }
    }
    for (const Sea& sea : kSeas) {
        SCOPED_TRACE(sea.what);
        ui.renderer->SetTintColor(sea.tint);
        ui.Frames(2);
        std::vector<uint32_t> picture = Picture((std::string("lifebars_") + sea.what + ".png").c_str());
        for (auto& [kind, c] : placed) {
            SCOPED_TRACE(std::string(kind->what) + (c->elite ? " elite" : ""));
            ASSERT_NE(c->lifeBar, nullptr);
            EXPECT_EQ(c->LifeBarFrame(), 1);
            EXPECT_EQ(c->lifeBar->frame, 1) << "the full frame is what draws";
            int left = 0, top = 0, right = 0, bottom = 0;
            ScreenBox(*c->lifeBar, left, top, right, bottom);
            ASSERT_GT(right - left, 20);
            ASSERT_TRUE(left >= 0 && right <= 800 && top >= 12 && bottom <= 600);
            const int middle = (top + bottom) / 2;
            const int width = right - left;
            std::vector<uint32_t> fill, water;
            for (int x = left + width / 10; x < right - width / 10; ++x) {
                fill.push_back(picture[static_cast<size_t>(middle) * 800 + static_cast<size_t>(x)]);
                // Open water just above the bar.
                water.push_back(picture[static_cast<size_t>(top - 6) * 800 + static_cast<size_t>(x)]);
            }
            // The water's light lies over everything: a fill pixel is one nearer the fill's colour
            // than the sea's.
            const Lab want = LabOf(c->GetTypeId() == SAVE_FRIEND_PENGUIN ? friendFill : hostileFill);
            const Lab sea = MeanLab(water);
            int filled = 0;
            for (uint32_t p : fill) {
                Lab l = LabOf(p);
                filled += ColourApart(l, want) < ColourApart(l, sea) ? 1 : 0;
            }
            EXPECT_GE(filled * 10, static_cast<int>(fill.size()) * 9) << "the fill reaches across the bar";
            EXPECT_GE(ColourApart(MeanLab(fill), sea), 30.0f) << "the fill stands out from the sea";
        }
    }
}

}  // namespace
