#include "app/GameMouse.h"

#include "app/Application.h"
#include "app/InputManager.h"

HeroMouseControl* gHeroMouseControl = nullptr;

void OnGameLeftButtonHeld(Application& app) {
    if (app.paused || !gHeroMouseControl) {
        return;
    }
    if (gHeroMouseControl->IsCasting()) {
        gHeroMouseControl->RequestForceMove();
    } else {
        gHeroMouseControl->RequestMove();
    }
}

void OnGameLeftButtonUp(Application& app) {
    if (app.paused || !gHeroMouseControl) {
        return;
    }
    gHeroMouseControl->RequestForceMove();
}

void OnGameRightButtonHeld(Application& app) {
    if (app.paused || !gHeroMouseControl || gHeroMouseControl->IsDragging()) {
        return;
    }
    gHeroMouseControl->RequestMove();
    gHeroMouseControl->UseCharm();
}

void Application::EnableGameMouse(bool on) {
    onLeftHeld = on ? OnGameLeftButtonHeld : nullptr;
    onRightHeld = on ? OnGameRightButtonHeld : nullptr;
    onLeftUp = on ? OnGameLeftButtonUp : nullptr;
    gameMouseEnabled = on;
}

void Application::DispatchGameMouse() {
    if (!gInput) {
        return;
    }
    MouseInput& mouse = gInput->mouse;
    // Both clicks are judged every frame, with or without a handler, so the press state stays true.
    if (mouse.WasClicked(0) && onLeftClick) {
        onLeftClick(*this);
    }
    if (mouse.WasClicked(1) && onRightClick) {
        onRightClick(*this);
    }
    if (mouse.IsHeld(0) && onLeftHeld) {
        onLeftHeld(*this);
    } else if (!mouse.IsHeld(0) && onLeftUp) {
        onLeftUp(*this);
    }
    if (mouse.IsHeld(1) && onRightHeld) {
        onRightHeld(*this);
    } else if (!mouse.IsHeld(1) && onRightUp) {
        onRightUp(*this);
    }
}
