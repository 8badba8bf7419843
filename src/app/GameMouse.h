#pragma once

class Application;

// The charm use of the active slot, supplied by the charm rules; while unset a held right button
// only requests movement.
extern void (*UseActiveCharm)();

void OnGameLeftButtonHeld(Application& app);
void OnGameLeftButtonUp(Application& app);
void OnGameRightButtonHeld(Application& app);
