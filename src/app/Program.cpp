#include "app/Program.h"

#include "app/Window.h"

Log* gLog = nullptr;
NavGraph* gNavGraph = nullptr;

ProgramObjects::ProgramObjects(bool useWindowSystem) : runtime(useWindowSystem) {
    gApp = &app;
    gInput = &input;
    gLog = &log;
    gSheetCache = &sheetCache;
    gPhysicsWorld = &physics;
    gEntityManager = &entities;
    gNavGraph = &navGraph;
    gSound = &sound;
    gPlayerState = &playerState;
}

ProgramObjects::~ProgramObjects() {
    gPlayerState = nullptr;
    gSound = nullptr;
    gNavGraph = nullptr;
    gEntityManager = nullptr;
    gSheetCache = nullptr;
    gLog = nullptr;
    gInput = nullptr;
    gApp = nullptr;
}

int RunProgram() {
    ProgramObjects objects(true);
    return GameMain(objects.app, objects.runtime.GetShell());
}
