#pragma once

// The screens the HUD opens. Until a screen is written its opener only says so.
float OpenInventoryMenu(void* button);
float OpenSkillsMenu(void* button);
