#pragma once
#include "platform/api/Shell.h"

class Application;

// Window state, owned by the program entry.
void SetWindowActive(bool on);
bool IsWindowActive();
void SetWindowFocused(bool on);
bool IsWindowFocused();
void SetInputFocus(bool on);
bool HasInputFocus();

// Cursor shapes by id: 0 attack, 1 enter, 2 normal.
extern plat::Cursor* CursorTable[3];
extern int CurrentCursor;

// Turns one window event into the game's window state.
void WindowProc(Application& app, plat::Shell& shell, const plat::Event& event);

// The program entry: opens the window, starts the game, runs the message loop until quit and
// shuts down. Returns 0 in every case.
int GameMain(Application& app, plat::Shell& shell);
