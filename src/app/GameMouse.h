/*
 * Declares the mouse handlers that Application::EnableGameMouse installs and clears as a group.
 */
#pragma once

class Application;

void OnGameLeftButtonHeld(Application& app);
void OnGameLeftButtonUp(Application& app);
void OnGameRightButtonHeld(Application& app);
