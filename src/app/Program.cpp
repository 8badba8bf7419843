#include "app/Program.h"

#include "app/InstallHooks.h"
#include "app/Window.h"
#include "base/Hooks.h"
#include "base/Services.h"

Log* gLog = nullptr;
NavGraph* gNavGraph = nullptr;

ProgramObjects::ProgramObjects(bool useWindowSystem) : runtime(useWindowSystem) {
    gApp = &app;
    gServices = &app;
    gInput = &input;
    gLog = &log;
    gSheetCache = &sheetCache;
    gPhysicsWorld = &physics;
    gEntityManager = &entities;
    gNavGraph = &navGraph;
    gSound = &sound;
    gPlayerState = &playerState;
    InstallHooks();
}

ProgramObjects::~ProgramObjects() {
    gHooks = Hooks{};
    gPlayerState = nullptr;
    gSound = nullptr;
    gNavGraph = nullptr;
    gEntityManager = nullptr;
    gSheetCache = nullptr;
    gLog = nullptr;
    gInput = nullptr;
    gServices = nullptr;
    gApp = nullptr;
}

int RunProgram() {
    ProgramObjects objects(true);
    return GameMain(objects.app, objects.runtime.GetShell());
}
