/*
 * Keeps the water, back screen and ocean floor sprites at a moving point. The first call loads
 * them; every call then shifts the floor colour and the tint by the colour map cell under the
 * point, moves the sprites and advances the water animation by the elapsed time. A sprite that
 * could not be made is skipped.
 */
#include <cmath>

#include "platform/pure/Crt.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

// Indexed as [column][row], one cell per 128 world units, with the colour in the low 24 bits as
// 0xRRGGBB. While it is empty, the colour step is skipped.
std::vector<std::vector<uint32_t>> ColourMap;

void Renderer::UpdateBackdrop(const Vec3& p, float seconds, float rate) {
    if (!waterSprite && !waterSheet) {
        // A missing backdrop texture leaves that sprite out; the rest still shows.
        waterSheet = LoadNumberedAnimation("Textures/water.jpg", 32);
        if (waterSheet) {
            waterSheet->additive = true;
            // The sprite refers to waterSheet without owning it, so the sheet has to outlive the
            // sprite.
            waterSprite = CreateSprite(Vec3(0, 0, 0), waterSheet.get()).release();
            waterSprite->SetFrame(0, true);
            waterSprite->SetScale(5.0f, 5.0f);
            waterSprite->SetColor(0x4696AAFFu);
        }
        if (TextureManagerInstance) {
            TextureManagerInstance->Load("Textures/backscreen2.png", plat::gfx::Format::A8R8G8B8, kFilterNone,
                                         0, 1, -1);
        }
        if (AnimationSheet* back = GetSheet("Textures/backscreen2.png", 1, 1, false)) {
            backscreenSprite = CreateSprite(Vec3(0, 0, 0), back).release();
            backscreenSprite->SetScale(4.2f, 4.2f);
            backscreenSprite->SetColor(0x3C87DCFFu);
        }
        if (AnimationSheet* floor = GetSheet("Textures/sandy_ocean_floor.tga", 1, 1, false)) {
            floorSprite = CreateSprite(Vec3(0, 0, 0), floor).release();
            floorSprite->SetScale(4.2f, 4.2f);
            floorSprite->SetColor(0xFF87DCFFu);
        }
        if (!waterSheet) {
            // Remember the attempt so later calls load nothing again.
            waterSheet = std::make_unique<AnimationSheet>();
        }
    }

    if (!ColourMap.empty()) {
        // Shifting by 7 divides by 128, rounding down: x 300 falls in column 2. Column 0 and row 0
        // count as outside, which also rejects negative positions before they are cast to size_t.
        int column = plat::RoundHalfEven(static_cast<double>(p.x)) >> 7;
        int row = plat::RoundHalfEven(static_cast<double>(p.y)) >> 7;
        bool inside = column > 0 && row > 0 && static_cast<size_t>(column) < ColourMap.size() &&
                      static_cast<size_t>(row) < ColourMap[static_cast<size_t>(column)].size();
        if (inside) {
            uint32_t cell = ColourMap[static_cast<size_t>(column)][static_cast<size_t>(row)];
            const float target[3] = {static_cast<float>((cell >> 16) & 0xFF),
                                     static_cast<float>((cell >> 8) & 0xFF), static_cast<float>(cell & 0xFF)};
            float step = rate * 50.0f;
            float c[3];
            for (int i = 0; i < 3; ++i) {
                c[i] = tint[i];
                // A channel at its target steps down and comes back on the next call: with target
                // 100 and step 1 it goes 100, 99, 100.
                if (std::trunc(c[i]) < target[i]) {
                    c[i] += step;
                } else {
                    c[i] -= step;
                }
                c[i] = std::fmin(std::fmax(c[i], 0.0f), 255.0f);
            }
            if (floorSprite) {
                floorSprite->SetColor(0xFF000000u | ChannelByte(c[0]) << 16 | ChannelByte(c[1]) << 8 |
                                      ChannelByte(c[2]));
            }
            SetTintColorRGB(c[0], c[1], c[2]);
        } else if (floorSprite) {
            floorSprite->SetColor(0xFFB4DCFFu);
        }
    }

    if (waterSprite) {
        waterSprite->SetTileUV(p);
        waterSprite->position.x = p.x;
        waterSprite->position.y = p.y;
        // The position is written directly, so the flag has to be set by hand.
        waterSprite->dirty |= Sprite::kPositionChanged;
    }
    if (backscreenSprite) {
        backscreenSprite->position.x = p.x;
        backscreenSprite->position.y = p.y;
        backscreenSprite->dirty |= Sprite::kPositionChanged;
    }
    if (floorSprite) {
        floorSprite->SetTileUV(p);
        floorSprite->position.x = p.x;
        floorSprite->position.y = p.y;
        floorSprite->dirty |= Sprite::kPositionChanged;
    }

    WaterAnimationState& w = waterAnimation;
    w.time += seconds;
    // Twenty frames a second, with the remainder carried over: 0.12 s moves two frames on and
    // leaves 0.02. The wrap at 32 matches the number of files requested above.
    if (w.time > 0.05f) {
        do {
            w.time -= 0.05f;
            w.frame = (w.frame + 1) % 32;
        } while (w.time > 0.05f);
    }
    if (waterSprite && waterSprite->sheet) {
        AnimationSheet* sheet = waterSprite->sheet;
        if (w.frame < sheet->frameCount && !sheet->frameTextures.empty() &&
            w.frame < static_cast<int>(sheet->frameTextures.size())) {
            // The frame change swaps the texture on the sheet itself, so it would reach any other
            // sprite sharing that sheet.
            sheet->currentTexture = sheet->frameTextures[static_cast<size_t>(w.frame)];
            waterSprite->frame = w.frame;
        }
    }
}
