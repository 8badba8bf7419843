/*
 * Opens and closes a gate through contacts and carried keys. OnCollide notes the hero's touch as a
 * short countdown, and Update looks for a key held at the gate only while that runs. TakeKey then
 * moves the key from the hero to the gate. Each change of state is followed by ShowFrame, which
 * keeps the picture in step.
 */
#include "world/objects/Gateway.h"

#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/objects/Movable.h"
#include "world/objects/ObjectCommon.h"

Gateway::Gateway(float d) {
    depth = d;
    physics = MakeParkedBody(this, kPhysicsKindScenery, false);
}

void Gateway::SetTexture(AnimationSheet* sheet) {
    if (objects::TakePicture("Gateway", sheet, 1, depth, physics.get(), sprite)) {
        ShowFrame();
    }
}

void Gateway::ShowFrame() {
    if (sprite) {
        sprite->SetFrame(open ? 0 : 1, false);
    }
}

void Gateway::SetOpen(bool o) {
    open = o;
    ShowFrame();
}

void Gateway::SetTint(int red, int green, int blue, int alpha) {
    // 300 becomes 44 and -1 becomes 255, so no value spills into a neighbouring byte.
    auto byte = [](int v) { return static_cast<uint32_t>(v) & 0xFFu; };
    tint = byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

void Gateway::SetKeysFromRecord(uint32_t openKeyWord, uint32_t closeKeyWord) {
    openKey = static_cast<int32_t>(openKeyWord);
    closeKey = static_cast<int32_t>(closeKeyWord);
}

bool Gateway::OnCollide(Entity* other) {
    if (!other) {
        return false;
    }
    int category = other->GetCategory();
    if (category == kCategoryHero) {
        useWindow = kUseWindow;
    }
    if (category != kCategoryMovable) {
        return !open;
    }
    // A drifting bubble shuts the gate, and the hero's carried object stops being his.
    auto* m = dynamic_cast<Movable*>(other);
    if (m && m->cruising) {
        open = false;
        if (gPlayerState) {
            gPlayerState->DraggedItem = nullptr;
            gPlayerState->DragCallback = nullptr;
        }
        ShowFrame();
    }
    return false;
}

// The caller must have checked gPlayerState. Release returns null for a key that fades away, so
// the gate's slot stays empty and another key can work it again; a key that stays fills the slot,
// and Update accepts no more in that direction.
const Movable* Gateway::TakeKey(Movable& k) {
    const Movable* stays = k.Release(position);
    gPlayerState->DragCallback = nullptr;
    if (k.GetSprite()) {
        k.GetSprite()->SetScale(0.5f, 0.5f);
    }
    gPlayerState->DraggedItem = nullptr;
    return stays;
}

void Gateway::Update(float dt) {
    if (useWindow <= 0.0f) {
        return;
    }
    useWindow -= dt;
    if (!gPlayerState || !objects::MouseHeld(0) || !gPlayerState->DraggedItem ||
        objects::Distance(WorldMouse, position) >= kKeyReach) {
        return;
    }
    auto* k = dynamic_cast<Movable*>(gPlayerState->DraggedItem);
    if (!k) {
        return;
    }
    // One branch runs per update, so a key that fits both ways cannot open and close the gate at
    // once.
    if (!open) {
        if (!openedBy && k->keyKind == openKey) {
            objects::PlaySample(kOpenSound);
            open = true;
            openedBy = TakeKey(*k);
            ShowFrame();
        }
    } else if (!closedBy && k->keyKind == closeKey) {
        objects::PlaySample(kCloseSound);
        open = false;
        closedBy = TakeKey(*k);
        ShowFrame();
    }
}
