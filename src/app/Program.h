#pragma once
#include "app/Application.h"
#include "app/InputManager.h"
#include "app/Log.h"
#include "app/SoundManager.h"
#include "platform/Runtime.h"
#include "render/AnimationSheet.h"
#include "world/EntityManager.h"
#include "world/NavGraph.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"

// The program-wide objects, constructed in this order before the entry runs and destroyed in
// reverse after it returns. The runtime comes first so the game folder is entered before
// "init.ini" is read, and outlives everything that still talks to the window system.
struct ProgramObjects {
    explicit ProgramObjects(bool useWindowSystem);
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    plat::Runtime runtime;
    Application app;
    InputManager input;
    Log log;
    SheetCache sheetCache;
    // Rebuilt at every level load; placed before the EntityManager so it goes after it at exit.
    PhysicsWorld physics;
    EntityManager entities;
    NavGraph navGraph;
    SoundManager sound;
    PlayerState playerState;
};

extern Log* gLog;

// Builds the program-wide objects and runs the game.
int RunProgram();
