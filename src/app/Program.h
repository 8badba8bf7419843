#pragma once
#include "app/Application.h"
#include "app/InputManager.h"
#include "app/Log.h"
#include "app/SoundManager.h"
#include "platform/api/Drivers.h"
#include "render/AnimationSheet.h"
#include "ui/toolkit/Menu.h"
#include "world/EntityManager.h"
#include "world/NavGraph.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/effects/GameEffects.h"
#include "world/level/Conversation.h"
#include "world/level/Level.h"

// The program-wide objects, constructed in this order before the entry runs and destroyed in
// reverse after it returns. They are built on drivers installed before them, which outlive
// everything that still talks to the window system; the drivers are taken here so that no
// program-wide object can exist without them.
struct ProgramObjects {
    explicit ProgramObjects(const plat::Drivers& installed);
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    const plat::Drivers& drivers;
    Application app;
    InputManager input;
    Log log;
    SheetCache sheetCache;
    ConversationTable conversations;
    // Rebuilt at every level load; placed before the EntityManager so it goes after it at exit.
    PhysicsWorld physics;
    EntityManager entities;
    MenuManager menus;
    NavGraph navGraph;
    SoundManager sound;
    Level level;
    PlayerState playerState;
    GameEffects effects;
};

extern Log* gLog;

// Enters the game folder, installs the game's drivers, builds the program-wide objects and runs
// the game.
int RunProgram();
