/*
 * Both openers ignore their argument, write a debug message and return 0, opening nothing.
 */
#include "ui/hud/HudScreens.h"

#include "base/Debug.h"

float OpenInventoryMenu(void*) {
    DebugPrint("The inventory screen is not in the game yet");
    return 0.0f;
}

float OpenSkillsMenu(void*) {
    DebugPrint("The skills screen is not in the game yet");
    return 0.0f;
}
