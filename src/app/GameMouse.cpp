/*
 * Turns mouse buttons into move requests on gPlayerState. EnableGameMouse installs or clears the
 * handlers, and DispatchGameMouse calls them according to the mouse state, so the mouse has to be
 * polled first. While the game is paused or no player state exists, the handlers do nothing.
 */
#include "app/GameMouse.h"

#include "app/Application.h"
#include "app/InputManager.h"
#include "base/Hooks.h"
#include "world/PlayerState.h"

void OnGameLeftButtonHeld(Application& app) {
    if (app.paused || !gPlayerState) {
        return;
    }
    if (gPlayerState->CastingFlag) {
        gPlayerState->ForceMoveRequest = true;
    } else {
        gPlayerState->MoveRequest = true;
    }
}

// While installed, this is called on each dispatch that finds the left button up, not just at the
// moment of release.
void OnGameLeftButtonUp(Application& app) {
    if (app.paused || !gPlayerState) {
        return;
    }
    gPlayerState->ForceMoveRequest = true;
}

void OnGameRightButtonHeld(Application& app) {
    if (app.paused || !gPlayerState || gPlayerState->Dragging) {
        return;
    }
    gPlayerState->MoveRequest = true;
    if (gHooks.UseActiveCharm) {
        gHooks.UseActiveCharm();
    }
}

void Application::EnableGameMouse(bool on) {
    // Held and up handlers change together: with onLeftHeld alone cleared, a held left button
    // would fall through to onLeftUp.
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
    // A held button with no held handler falls through to its up handler.
    if (mouse.IsHeld(0) && onLeftHeld) {
        onLeftHeld(*this);
    } else if (onLeftUp) {
        onLeftUp(*this);
    }
    if (mouse.IsHeld(1) && onRightHeld) {
        onRightHeld(*this);
    } else if (onRightUp) {
        onRightUp(*this);
    }
}
