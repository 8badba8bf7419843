#include "app/Program.h"

#include "app/Window.h"

Log* gLog = nullptr;

ProgramObjects::ProgramObjects(bool useWindowSystem) : runtime(useWindowSystem) {
    gApp = &app;
    gLog = &log;
    gSheetCache = &sheetCache;
    gPhysicsWorld = &physics;
    gEntityManager = &entities;
    gPlayerState = &playerState;
}

ProgramObjects::~ProgramObjects() {
    gPlayerState = nullptr;
    gEntityManager = nullptr;
    gSheetCache = nullptr;
    gLog = nullptr;
    gApp = nullptr;
}

int RunProgram() {
    ProgramObjects objects(true);
    return GameMain(objects.app, objects.runtime.GetShell());
}
