/*
 * Prepares what the game needs before it can draw and play: fixed device states, input with
 * retries, and the cursors, textures and scenery sheets. PreloadStartUpAssets loads in small
 * batches and calls ShowLoadingProgress between them, so frames keep appearing. Results go to
 * CursorTable, CharmIconTextures and the Level's sheet lists. A missing file, manager, device or
 * level does not stop the work; the helpers store -1 or null, or skip the step.
 */
#include "app/StartUp.h"

#include <string>

#include "app/Application.h"
#include "app/Window.h"
#include "base/Debug.h"
#include "platform/api/Clock.h"
#include "platform/api/Shell.h"
#include "platform/formats/Cursor.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "ui/toolkit/ScreenQuad.h"
#include "world/charms/CharmTable.h"
#include "world/level/Level.h"

using namespace plat::gfx;

// Filled with -1 during static initialisation, because plain zeros would read as texture slot 0
// before LoadCharmIcons has run.
std::array<int, kCharmCount> CharmIconTextures = [] {
    std::array<int, kCharmCount> slots;
    slots.fill(-1);
    return slots;
}();

namespace {

int LoadTexture(const char* name, Format format = Format::DXT3) {
    TextureManager* tm = TextureManagerInstance;
    return tm ? tm->Load(name, format) : -1;
}

// A cursor that cannot load leaves the system's arrow in its place; say which file it was.
plat::Cursor* LoadCursor(const char* path) {
    plat::Cursor* cursor = plat::LoadAnimatedCursor(path);
    if (!cursor) {
        ReportUnloadedFile("Cursor", path, "the system cursor stands in");
    }
    return cursor;
}

// A scenery sheet into one of the Level's lists; a sheet that failed is not listed.
void AddSheet(std::vector<AnimationSheet*> Level::*list, const char* name, int columns, int rows) {
    AnimationSheet* sheet = GetSheet(name, columns, rows, false);
    // Keeps null pointers out of the lists. Without a gLevel the sheet has still been requested
    // from GetSheet but is not listed.
    if (sheet && gLevel) {
        (gLevel->*list).push_back(sheet);
    }
}

}  // namespace

void LoadCharmIcons() {
    for (const CharmRow& charm : kCharmTable) {
        std::string name = std::string("Textures\\Charms\\") + charm.name + ".png";
        // Stored by id, not by row position, so the order of kCharmTable does not matter here;
        // each id must be below kCharmCount. A charm named X is read from Textures\Charms\X.png.
        CharmIconTextures[charm.id] = LoadTexture(name.c_str());
    }
}

void SetFixedRenderStates(Renderer& renderer) {
    Device* d = renderer.GetDevice();
    if (!d) {
        return;
    }
    d->SetRenderState(RS::Clipping, false);
    d->SetRenderState(RS::ZEnable, true);
    // Equal depth passes, so of two things drawn at the same depth the later one shows. That makes
    // the drawing order visible.
    d->SetRenderState(RS::ZFunc, Cmp::LessEqual);
    d->SetRenderState(RS::ZWriteEnable, true);
    d->SetRenderState(RS::StencilEnable, false);
    // Together with the GreaterEqual test below, this lets through only alpha 254 and 255. A pixel
    // with alpha 253 is dropped before blending and writes no depth.
    d->SetRenderState(RS::AlphaRef, 254u);
    d->SetRenderState(RS::AlphaTestEnable, true);
    d->SetRenderState(RS::AlphaFunc, Cmp::GreaterEqual);
    d->SetRenderState(RS::ShadeMode, Shade::Gouraud);
    d->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
    d->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    d->SetRenderState(RS::AlphaBlendEnable, true);
    d->SetRenderState(RS::AmbientMaterialSource, MaterialSource::Color1);
    // Alpha comes from the texture alone; the vertex alpha plays no part in stage 0.
    d->SetTextureStageState(0, TSS::AlphaOp, TexOp::SelectArg1);
    d->SetTextureStageState(0, TSS::AlphaArg1, TexArg::Texture);
    // With lighting on, full white ambient multiplied by the vertex colour selected above leaves
    // that colour unchanged.
    d->SetRenderState(RS::Ambient, 0xFFFFFFFFu);
    d->SetRenderState(RS::SpecularEnable, false);
    d->SetTextureStageState(0, TSS::MinFilter, TexFilter::Linear);
    d->SetTextureStageState(0, TSS::MagFilter, TexFilter::Linear);
}

// Blocks for up to 20 pauses of 100 ms, about two seconds plus the time spent in InitInput. A
// false result covers both a quit and running out of tries, so callers cannot tell them apart from
// it.
bool SetUpInput(Application& app) {
    plat::Shell& shell = plat::CurrentShell();
    for (int attempt = 0; attempt < kInputSetUpTries; ++attempt) {
        if (app.InitInput() >= 0) {
            return true;
        }
        // Let the window settle (focus, mapping) before the next try.
        plat::SleepMilliseconds(kInputSetUpPauseMs);
        plat::Event e;
        while (shell.PollEvent(e)) {
            // PollEvent has already taken the quit off the queue, so it must be posted again or
            // GameMain would never see it.
            if (e.type == plat::EventType::Quit) {
                shell.PostQuit(0);  // leave it for the message loop
                DebugPrint("Input set-up given up: the game is closing");
                return false;
            }
            // Focus and minimise events that arrive during the wait must still reach WindowProc.
            // If they were dropped, GameMain's loop would act on stale flags and could hold back
            // frames.
            WindowProc(app, shell, e);
        }
    }
    DebugPrint("Input set-up kept failing; going on without input");
    return false;
}

void ShowLoadingProgress(Renderer& renderer, ScreenQuad& loadingScreen) {
    renderer.QueueRenderCommand(&loadingScreen);
    renderer.RenderFrame();
}

// Most slots returned by LoadTexture are dropped, as the loads matter for what they leave in the
// texture manager. Moving a load changes the drawing order; moving a step call only changes when
// the loading picture is refreshed.
void PreloadStartUpAssets(Renderer& r, ScreenQuad& q) {
    auto step = [&] { ShowLoadingProgress(r, q); };
    CursorTable[0] = LoadCursor("Textures/GUI/AttackCursor.ani");
    step();
    // Slot 2 is also the one WindowProc falls back on when CurrentCursor is out of range.
    CursorTable[2] = LoadCursor("Textures/GUI/NormalCursor.ani");
    CursorTable[1] = LoadCursor("Textures/GUI/EnterCursor.ani");
    // Keeps 8 bits per channel; the default DXT3 would reduce alpha to 16 levels.
    LoadTexture("Textures/gui/bubblecloud.png", Format::A8R8G8B8);
    step();
    LoadTexture("Textures/QuestionMark.png");
    step();
    LoadTexture("Textures/score_composite.png");
    step();
    LoadTexture("Textures/claws.png");
    LoadTexture("Textures/creatures/dolphinsprite.tga");
    LoadTexture("Textures/LifeComposite.png");
    step();
    LoadTexture("Textures/LifeComposite2.png");
    LoadTexture("Textures/bubble.png");
    LoadTexture("Textures/firebreath.png");
    step();
    LoadTexture("Textures/icebreath.png");
    LoadTexture("Textures/creatures/penguin.tga");
    step();
    LoadTexture("Textures/creatures/turtlesprite.png");
    LoadTexture("Textures/creatures/lobster.tga");
    LoadTexture("Textures/creatures/polarbear.tga");
    step();
    LoadTexture("Textures/creatures/jellyfish.tga");
    LoadTexture("Textures/creatures/treasure.png");
    step();
    LoadTexture("Textures/icelife.png");
    LoadTexture("Textures/creatures/fishcomposite.tga");
    LoadTexture("Textures/rock.png");
    step();
    LoadTexture("Textures/spine.png");
    LoadTexture("Textures/static.png");
    step();
    LoadTexture("Textures/fireshard.png");
    LoadTexture("Textures/iceshard.png");
    step();
    LoadTexture("Textures/iceblock.png");
    LoadTexture("Textures/crystals.png");
    step();
    LoadTexture("Textures/pearl.png");
    step();
    LoadTexture("Textures/ClamGate.png");
    LoadTexture("Textures/whirlpool.png");
    step();
    GetSheet("Textures/temple/temple.tga", 4, 4, false);  // cached only
    LoadTexture("Textures/exitgate.tga");
    step();
    LoadTexture("Textures/sandyhole.tga");
    step();
    // The AddSheet calls below append, so without this a second run would list each sheet twice.
    // Only the pointers are dropped; the sheets themselves are not deleted here.
    if (gLevel) {
        for (auto list : {&Level::smallCorals, &Level::branchingCorals, &Level::boulders,
                          &Level::boulderClusters, &Level::iceBlocks}) {
            (gLevel->*list).clear();
        }
    }
    // Position in a list follows the order of these calls: smallCorals gets variety 2, variety 1,
    // then the tree coral. If one fails to load, the later ones move down a place.
    AddSheet(&Level::smallCorals, "Textures/coral_variety_2.tga", 2, 2);
    AddSheet(&Level::smallCorals, "Textures/coral_variety_1.tga", 2, 2);
    step();
    AddSheet(&Level::branchingCorals, "Textures/antler_coral.tga", 1, 1);
    AddSheet(&Level::smallCorals, "Textures/tree_coral.tga", 2, 2);
    step();
    AddSheet(&Level::branchingCorals, "Textures/elkhorn_coral.tga", 1, 1);
    AddSheet(&Level::boulderClusters, "Textures/undersea_boulder_cluster.tga", 2, 2);
    step();
    AddSheet(&Level::boulders, "Textures/undersea_boulder_1.tga", 1, 1);
    AddSheet(&Level::iceBlocks, "Textures/undersea_ice.tga", 1, 1);
    step();
    LoadTexture("Textures/blank.png");
    LoadCharmIcons();
    step();
}
