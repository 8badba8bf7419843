/*
 * Runs two short-lived entities, rising texts and swimming bubbles, and scatters bursts of sparks.
 * Both entities count their life down in Update and turn it into opacity in Render, which hands
 * the sprite to the renderer's batch when the hero is near enough in height. Setup order matters:
 * the position comes before the texture, since the sprite is built at the current position, and a
 * text's words come after its texture, since they stretch the sprite. The heat grid decides which
 * of two looks a bubble takes.
 */
#include "world/effects/FloatingText.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "world/EntityManager.h"
#include "world/PlayerState.h"
#include "world/effects/HeatMapTable.h"
#include "world/effects/Projectile.h"

const Vec3 CompassDirections[8] = {
    Vec3(1, 0, 0),  Vec3(1, 1, 0),   Vec3(0, 1, 0),  Vec3(-1, 1, 0),
    Vec3(-1, 0, 0), Vec3(-1, -1, 0), Vec3(0, -1, 0), Vec3(1, -1, 0),
};

namespace {

constexpr float kDrawRange = 450.0f;
constexpr float kTextDepth = 45.0f;
constexpr float kTextSpriteDepth = 35.0f;
constexpr int kLavaHeat = 100;

float HeroY(float fallback) {
    return gPlayerState ? gPlayerState->HeroPosition.y : fallback;
}

void Queue(Sprite* sprite) {
    if (RendererInstance && RendererInstance->GetSpriteBatch()) {
        RendererInstance->GetSpriteBatch()->AddSorted(sprite);
    }
}

uint32_t WhiteWithAlpha(int alpha) {
    return (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | 0x00FFFFFFu;
}

// Heat of a 128-unit cell; the first row and column and everything outside the map are cold.
int CellHeat(int column, int row) {
    if (column < 1 || row < 1 || static_cast<size_t>(column) >= HeatMap.size() || HeatMap.empty() ||
        static_cast<size_t>(row) >= HeatMap[0].size()) {
        return 0;
    }
    const std::vector<uint8_t>& cells = HeatMap[static_cast<size_t>(column)];
    // Columns may differ in length, so the row is checked against its own column as well as the
    // first one.
    return static_cast<size_t>(row) < cells.size() ? cells[static_cast<size_t>(row)] : 0;
}

int CellOf(float v) {
    // Arithmetic shift of the rounded value; a value beyond any level is simply outside the map.
    double r = std::nearbyint(static_cast<double>(v));
    // Written as a negated range so that NaN, which fails every comparison, also ends up at -1 and
    // reads as cold.
    if (!(r > -1e9 && r < 1e9)) {
        return -1;
    }
    // The shift rounds down where a division by 128 would round towards zero: 300 gives cell 2,
    // and -5 gives -1 rather than 0.
    return static_cast<int>(r) >> 7;
}

}  // namespace

FloatingText::FloatingText(float life, bool fade) : lifeLeft(life), initialLife(life), fades(fade) {
    depth = kTextDepth;
}

FloatingText::~FloatingText() {
    sprite.reset();
}

void FloatingText::SetTexture(AnimationSheet* sheet) {
    if (!sheet) {
        return;
    }
    // A new sprite lacks the width SetText gave the old one, so after a change of sheet the words
    // have to be set again.
    sprite = CreateSprite(Vec3(position.x, position.y, 0.0f), sheet);
    sprite->SetFrame(0, false);
    sprite->position.z = kTextSpriteDepth;
    sprite->ApplyDepth();
}

void FloatingText::SetText(std::string_view t) {
    if (t.empty() || t.size() > kMaxFloatingText) {
        return;
    }
    text.assign(t);
    int width = 0;
    int height = 0;
    if (RendererInstance) {
        RendererInstance->MeasureText(0, text.c_str(), &width, &height);
    }
    halfTextWidth = static_cast<float>(width) * 0.5f;
    if (sprite) {
        // The cloud is as wide as the text plus 40 px a side; the usual three-quarter sprite
        // shrink on the width would leave a long line running out past its ends.
        sprite->SetScaleRaw((static_cast<float>(width) + 80.0f) / 256.0f, 0.75f);
    }
}

void FloatingText::Update(float dt) {
    position.y += 20.0f * dt;
    lifeLeft -= dt;
    if (lifeLeft < 0.0f) {
        dead = true;
    }
}

int FloatingText::Alpha() const {
    // A text that does not fade stays fully opaque.
    if (!fades || !(initialLife > 0.0f)) {
        return 255;
    }
    // The factor 320 keeps the text opaque for about the first fifth of its life: of 4 s in all,
    // 3.2 s left gives 256, clamped to 255, and 2 s left gives 160.
    return std::clamp(static_cast<int>(std::nearbyint(lifeLeft / initialLife * 320.0f)), 0, 255);
}

bool FloatingText::Render() {
    float heroX = gPlayerState ? gPlayerState->HeroPosition.x : position.x;
    float heroY = HeroY(position.y);
    if (std::fabs(heroY - position.y) >= kDrawRange || lifeLeft <= 0.0f) {
        return false;
    }
    int a = Alpha();
    if (sprite) {
        sprite->SetPosition(position);
        sprite->position.z = kTextSpriteDepth;
        sprite->ApplyDepth();
        if (fades) {
            sprite->SetColor(WhiteWithAlpha(a));
        }
        Queue(sprite.get());
    }
    if (!text.empty() && RendererInstance) {
        // The words run 90 below the sprite's alpha, so they vanish first: at 160 they draw at 70,
        // and from 90 down they are invisible.
        uint32_t alpha = static_cast<uint32_t>(std::max(a - 90, 0)) << 24;
        uint32_t colour = alpha | (sprite ? 0x003CFFu : 0x00003Cu);
        // World y grows upwards and screen y downwards, hence the swapped subtraction; a text at
        // the hero's own position is centred on x 400, at y 292.
        RendererInstance->QueueText(1000, 0, position.x - heroX + 400.0f - halfTextWidth,
                                    heroY - position.y + 292.0f, colour, text.c_str(), 0);
    }
    return true;
}

BubbleParticle::BubbleParticle(float layer) {
    depth = layer;
}

BubbleParticle::~BubbleParticle() {
    sprite.reset();
}

void BubbleParticle::SetPosition(const Vec3& p) {
    position = p;
    AnimationSheet* plain = GetSheet("Textures/bubble.png", 1, 1, false);
    AnimationSheet* hot = GetSheet("Textures/bubblelava.png", 1, 1, false);
    lava = CellHeat(CellOf(p.x), CellOf(p.y)) > kLavaHeat;
    // Each placement builds a fresh sprite at the position just stored and gives it a new random
    // turn.
    SetTexture(lava ? hot : plain);
    if (sprite) {
        sprite->SetPosition(p);
        sprite->position.z = depth;
        sprite->ApplyDepth();
        Orientation o;
        o.FromAngle(static_cast<float>(Random::Range(0, 360)));
        sprite->SetOrientation(o);
    }
}

void BubbleParticle::SetTexture(AnimationSheet* sheet) {
    if (!sheet) {
        return;
    }
    sprite = CreateSprite(Vec3(position.x, position.y, 0.0f), sheet);
    sprite->SetFrame(0, false);
    sprite->position.z = depth;
    sprite->ApplyDepth();
}

bool BubbleParticle::Render() {
    if (life <= 0.0f || !sprite || std::fabs(HeroY(position.y) - position.y) >= kDrawRange) {
        return false;
    }
    // Over the 1.5 s life the scale climbs from 0.25 to 1, while the alpha below stays at 255
    // until 0.85 s are left and then falls to 0.
    float grown = 1.0f - life * 0.5f;
    sprite->SetScale(grown, grown);
    sprite->SetColor(WhiteWithAlpha(std::min(static_cast<int>(std::trunc(life * 300.0f)), 255)));
    Queue(sprite.get());
    return true;
}

void SpawnParticleBurst(const Vec3& position, uint32_t colour, AnimationSheet* sheet, float life,
                        bool friendly) {
    if (!gEntityManager) {
        return;
    }
    if (sheet) {
        sheet->additive = true;
    }
    for (const Vec3& compass : CompassDirections) {
        Projectile* spark = gEntityManager->SpawnProjectile(22.0f, !friendly);
        spark->SetPosition(position);
        spark->SetTexture(sheet);
        if (Sprite* s = spark->GetSprite()) {
            s->SetColor(colour);
        }
        spark->heat = 0.0f;
        // Overwrites the damage the constructor rolled, so a spark carries none.
        spark->damage = 0.0f;
        // The speed has to be in place before SetDirection, which multiplies it into the body's
        // velocity.
        spark->speed = static_cast<float>(Random::Range(100, 150));
        Vec3 d = compass;
        d.Normalize();
        spark->SetDirection(d);
        spark->bouncesOffWalls = false;
        spark->life = life;
    }
}
