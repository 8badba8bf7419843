// The hero over the ocean backdrop with the game's own art, set up the way a level load does it,
// drawn by the OpenGL device under Xvfb. BRINE_SHOT_DIR, when set, keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameArtScene.h"
#include "platform/formats/Image.h"

namespace {

class HeroScene : public GameArtScene {
  protected:
    void SetUp() override { SetUpScene("Textures/creatures/dolphinsprite.tga"); }
    // One frame as the frame loop runs it: a fixed step, the camera on the hero, the draw.
    void Frame(bool drawHero = true) {
        manager.Update(0.016666f);
        world.Step(0.016666f);
        Draw(drawHero);
    }
    void Draw(bool drawHero) {
        player.HeroPosition = hero->position;
        camera->CenterOn(hero->position);
        if (drawHero) {
            hero->DrawBody();
        }
        Present();
    }
    void Keep(const std::string& name) {
        const char* dir = std::getenv("BRINE_SHOT_DIR");
        if (!dir) {
            return;
        }
        plat::img::SavePng((std::filesystem::path(dir) / name).string(), picture.data(), 800, 600);
        // The middle 200 x 150 four times as large, to see the dolphin's own frame.
        std::vector<uint32_t> zoom(800 * 600);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                zoom[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] = Pixel(300 + x / 4, 225 + y / 4);
            }
        }
        plat::img::SavePng((std::filesystem::path(dir) / ("zoom_" + name)).string(), zoom.data(), 800, 600);
    }
};

TEST_F(HeroScene, TheHeroBanksThroughATurnOverTheBackdrop) {
    Frame();
    Keep("hero_rest.png");
    // A target up and to the left, renewed every frame as the held button does.
    std::vector<int> banks;
    bool kept = false;
    for (int i = 0; i < 90; ++i) {
        Vec3 target(hero->position.x - 300.0f, hero->position.y + 300.0f, 0);
        hero->MoveTo(target);
        Frame();
        int f = hero->GetSprite()->frame;
        if (banks.empty() || banks.back() != f) {
            banks.push_back(f);
        }
        if (!kept && ((f >= 5 && f <= 7) || (f >= 13 && f <= 15))) {
            kept = true;
            Keep("hero_mid_turn.png");
            // The backdrop covers the whole screen: no pixel of the plain clear colour anywhere.
            uint32_t clear = 0xFF000000u | 0x00CFFFu;
            int plain = 0;
            for (int y = 0; y < 600; y += 10) {
                for (int x = 0; x < 800; x += 10) {
                    plain += (Pixel(x, y) | 0xFF000000u) == clear ? 1 : 0;
                }
            }
            EXPECT_EQ(plain, 0);
            std::vector<uint32_t> withHero = picture;
            Draw(false);
            int differ = 0;
            int differOutside = 0;
            for (int y = 0; y < 600; ++y) {
                for (int x = 0; x < 800; ++x) {
                    bool changed = picture[static_cast<size_t>(y) * 800 + x] !=
                                   withHero[static_cast<size_t>(y) * 800 + x];
                    bool centre = x >= 300 && x < 500 && y >= 200 && y < 400;
                    (centre ? differ : differOutside) += changed ? 1 : 0;
                }
            }
            EXPECT_GT(differ, 1500) << "the dolphin sits at the screen centre";
            EXPECT_EQ(differOutside, 0);
            Keep("backdrop_alone.png");
        }
    }
    EXPECT_TRUE(kept) << "the turn reached a deep bank";
    std::string runs;
    for (int f : banks) {
        runs += std::to_string(f) + " ";
    }
    RecordProperty("frames", runs);
    std::cout << "frames through the turn: " << runs << "\n";
}

}  // namespace
