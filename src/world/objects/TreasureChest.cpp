/*
 * Runs a treasure chest from the rolling of its item to its pick-up. OnCollide notes the hero's
 * touch, and the next Update turns that note plus a released left button into OnClicked, which
 * either stores the item and kills the chest or has the hero carry it. Update also decides whether
 * the label shows, and Render reads that decision, so the label follows the last update that ran
 * to that point.
 */
#include "world/objects/TreasureChest.h"

#include "render/Renderer.h"
#include "render/Sprite.h"
#include "world/ItemGenerator.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/objects/ObjectCommon.h"

// Bands are tested from the top down, so the order matters: 85 fails the first test and stops at
// the second. White serves two ranges, 50 up to 60 and everything below 20.
uint32_t QualityColour(float q) {
    if (q >= 90.0f) {
        return 0xFFA10DFFu;
    }
    if (q >= 80.0f) {
        return 0xFFFF3217u;
    }
    if (q >= 60.0f) {
        return 0xFFFFEE7Cu;
    }
    if (q >= 50.0f) {
        return 0xFFFFFFFFu;
    }
    if (q >= 20.0f) {
        return 0xFFBEBEBEu;
    }
    return 0xFFFFFFFFu;
}

TreasureChest::TreasureChest(float d, int level, int quality) : Movable(d) {
    keyKind = -1;
    expires = true;
    item.InWorld = true;
    item.Stats = ItemStats();
    char name[kItemNameSize];
    item.BaseType = GenerateRandomItem(level, quality, item.Stats, name);
    iconFrame = item.BaseType;
    // Goes through SetItemName rather than the record, so that the label is measured for the
    // generated name too.
    SetItemName(name);
}

void TreasureChest::MeasureLabel() {
    int width = 0;
    int height = 0;
    if (RendererInstance) {
        RendererInstance->MeasureText(0, item.Name, &width, &height);
    }
    item.LabelHalfWidth = width / 2;
}

void TreasureChest::SetItemName(std::string_view text) {
    item.SetName(text);
    MeasureLabel();
}

// Turning it on does nothing, as a sphere dropped here is not rebuilt.
void TreasureChest::SetPhysicsEnabled(bool on) {
    if (on) {
        return;
    }
    physics.reset();
    item.InWorld = false;
}

void TreasureChest::Kill() {
    dead = true;
    objects::HeroSays("Treasure!!", 1, true);
}

bool TreasureChest::OnCollide(Entity* other) {
    if (IsDead() || carried || !other) {
        return false;
    }
    int category = other->GetCategory();
    if (category == kCategoryHero) {
        heroTouched = true;
    }
    return category == kCategoryScenery || category == kCategoryGateway;
}

// Relies on Update having checked gPlayerState. With GrottoFlag set StoreItem is not even tried,
// and the chest is picked up.
void TreasureChest::OnClicked() {
    if (!gPlayerState->GrottoFlag && gPlayerState->StoreItem(*this)) {
        objects::PlaySample(kTreasureSound);
        Kill();
        return;
    }
    PickUp();
}

void TreasureChest::Update(float dt) {
    if (dead || !StepLifetime(dt)) {
        return;
    }
    if (!carried && item.InWorld) {
        FollowBody();
    }
    bool levelRunning = gPlayerState && gPlayerState->LevelRunning;
    showLabel = objects::Distance(WorldMouse, position) < kLabelReach && levelRunning;
    bool leftHeld = objects::MouseHeld(0);
    // The click is the release: the button was down at the last update and is up now, with the
    // mouse within label reach.
    if (heroTouched && !released && !cruising) {
        if (gPlayerState && showLabel && !leftHeld && leftWasHeld && !gPlayerState->Dragging) {
            OnClicked();
            if (dead) {
                return;  // stored: the button's state is left as it was
            }
        }
        // The touch is used up at each update, so OnCollide must report it afresh for a later
        // click to count.
        heroTouched = false;
    } else if (carried && gPlayerState) {
        bool right = objects::MouseHeld(1);
        if (!right) {
            // The latch makes one press act once: it is set while the button is down and cleared
            // here when it is let go.
            rightLatch = false;
        } else if (!rightLatch && !released && item.InWorld) {
            Spit();
        }
        SitInMouth();
        if (right) {
            rightLatch = true;
        }
    }
    leftWasHeld = leftHeld;
}

bool TreasureChest::Render() {
    if (!item.InWorld) {
        return false;
    }
    bool drawn = Movable::Render();
    if (!drawn || carried) {
        return drawn;
    }
    if (showLabel && RendererInstance && gPlayerState) {
        const Vec3& hero = gPlayerState->HeroPosition;
        // x centres the text on the chest, and y is subtracted the other way round because the
        // text's y runs opposite to the world's. A chest 10 right of the hero and 20 higher in y,
        // with a half width of 30, gets its label at (380, 250).
        float x = position.x - hero.x + 400.0f - static_cast<float>(item.LabelHalfWidth);
        float y = hero.y - position.y + 270.0f;
        RendererInstance->QueueText(1024, 0, x, y, QualityColour(item.Stats.Quality), item.Name, 0);
    }
    return true;
}
