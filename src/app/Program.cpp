#include "app/Program.h"

#include "app/InstallHooks.h"
#include "app/SoundManager.h"
#include "app/Window.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "platform/api/Files.h"
#include "ui/hud/GameGUI.h"

Log* gLog = nullptr;
NavGraph* gNavGraph = nullptr;

ProgramObjects::ProgramObjects(const plat::Drivers& installed) : drivers(installed) {
    gApp = &app;
    gServices = &app;
    gInput = &input;
    gLog = &log;
    gSheetCache = &sheetCache;
    gConversationTable = &conversations;
    gPhysicsWorld = &physics;
    gEntityManager = &entities;
    gMenuManager = &menus;
    gNavGraph = &navGraph;
    gSound = &sound;
    gLevel = &level;
    gPlayerState = &playerState;
    InstallWorldEffects(&effects);
    InstallHooks();
    // While no track plays every frame draws the next one until it differs from this: a run
    // starts from the same number whatever ran in the process before it.
    CurrentMusicTrack = 0;
}

ProgramObjects::~ProgramObjects() {
    DeleteGameGUI();
    // Every level load makes a hero and a world; a run that ends without the shutdown (a test,
    // an early return) still gives them back while the objects they reach exist.
    entities.DeleteAll();
    physics.Destroy();
    app.SetHero(nullptr);
    playerState.Hero = nullptr;
    level.hero = nullptr;
    gHooks = Hooks{};
    gSceneryMaker = SceneryMaker{};
    InstallWorldEffects(nullptr);
    gPlayerState = nullptr;
    gLevel = nullptr;
    gSound = nullptr;
    gNavGraph = nullptr;
    gMenuManager = nullptr;
    gEntityManager = nullptr;
    gConversationTable = nullptr;
    gSheetCache = nullptr;
    gLog = nullptr;
    gInput = nullptr;
    gServices = nullptr;
    gApp = nullptr;
}

int RunProgram() {
    // The folder first: "init.ini" is read as the objects are built.
    plat::EnterProgramFolder();
    plat::Drivers drivers("sdl");
    ProgramObjects objects(drivers);
    return GameMain(objects.app, plat::CurrentShell());
}
