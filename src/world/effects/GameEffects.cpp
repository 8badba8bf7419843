/*
 * Turns requests for game effects into entities in the shared entity manager. Spoken lines and
 * score sprites go through Line, which spawns a floating text and sets it up in a fixed order;
 * bursts go to SpawnParticleBurst, and bubbles are built here and handed over. Without a manager
 * each request is dropped quietly.
 */
#include "world/effects/GameEffects.h"

#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/effects/FloatingText.h"

namespace {

// A floating text at position on a frame of the sheet turned half round, with its words.
FloatingText* Line(const Vec3& position, float life, bool fades, AnimationSheet* sheet, int32_t frame,
                   std::string_view text) {
    if (!gEntityManager) {
        return nullptr;
    }
    FloatingText* line = gEntityManager->SpawnFloatingText(life, fades);
    // The position goes first because the sprite is built there, and the words last because they
    // widen it; a null sheet leaves the words without a cloud.
    line->SetPosition(position);
    line->SetTexture(sheet);
    if (Sprite* s = line->GetSprite()) {
        s->SetFrame(frame, false);
        Orientation half;
        half.FromAngle(180.0f);
        s->SetOrientation(half);
    }
    line->SetText(text);
    return line;
}

AnimationSheet* BubbleCloud() {
    return GetSheet(kBubbleCloudSheet, 1, 4, false);
}

Vec3 Above(const Vec3& p) {
    return Vec3(p.x, p.y + 40.0f, p.z);
}

}  // namespace

void GameEffects::HeroLine(const Vec3& heroPosition, std::string_view text, int32_t bubbleFrame) {
    Line(Above(heroPosition), 4.0f, true, BubbleCloud(), bubbleFrame, text);
}

void GameEffects::CreatureLine(const Vec3& position, std::string_view text, uint32_t colour) {
    FloatingText* line = Line(Above(position), 3.0f, true, BubbleCloud(), 1, {});
    if (!line) {
        return;
    }
    if (Sprite* s = line->GetSprite()) {
        s->SetColor(colour);
    }
    line->SetText(text);
}

void GameEffects::ScoreSprites(const Vec3& point, int k) {
    AnimationSheet* sheet = GetSheet(kScoreSheet, 8, 2, false);
    // Both sprites start at one point and rise together: for a k of 3, frame 3 fades over 1.5 s
    // while frame 11 shows at full opacity for the first 0.1 s.
    Line(point, 1.5f, true, sheet, k, {});
    Line(point, 0.1f, false, sheet, k + 8, {});
}

void GameEffects::ParticleBurst(const Vec3& position, uint32_t colour, const char* sheetPath, float life,
                                bool friendly) {
    AnimationSheet* sheet = sheetPath ? GetSheet(sheetPath, 1, 1, false) : nullptr;
    SpawnParticleBurst(position, colour, sheet, life, friendly);
}

void GameEffects::Bubble(float depth, const Vec3& position) {
    if (!gEntityManager) {
        return;
    }
    auto* bubble = new BubbleParticle(depth);
    // This builds the bubble's sprite, so it precedes the hand-over to the manager.
    bubble->SetPosition(position);
    gEntityManager->Add(bubble);
    gEntityManager->AddToDrawSet(bubble);
}

void GameEffects::FloatingLine(const Vec3& position, std::string_view text, float life, const char* sheetPath,
                               int32_t frame) {
    AnimationSheet* sheet = sheetPath ? GetSheet(sheetPath, 1, 4, false) : nullptr;
    Line(position, life, true, sheet, frame, text);
}
