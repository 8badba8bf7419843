// What the interface costs a frame on the OpenGL device, under a display (xvfb-run): the HUD of a
// running level, a full screen over it, and an empty frame to compare with. Each iteration runs
// the menus' input and drawing, the render commands and the text, and presents the picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/Program.h"
#include "app/StartUp.h"
#include "platform/api/Drivers.h"
#include "platform/api/Gfx.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "ui/hud/GameGUI.h"
#include "ui/toolkit/Widgets.h"

namespace {

// One window, the program-wide objects and the game's art for the whole run.
struct Scene {
    std::filesystem::path folder;
    plat::Drivers drivers{"sdl"};
    std::unique_ptr<ProgramObjects> objects;
    Renderer* renderer = nullptr;
    bool ok = false;

    Scene() {
        const char* game = std::getenv("BRINE_GAME_DIR");
        folder = std::filesystem::temp_directory_path() / "brine_ui_bench";
        std::filesystem::create_directories(folder / "Fonts");
        std::filesystem::current_path(folder);
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::filesystem::path(game ? game : "game") / "Textures",
                                                  "Textures", ec);
        objects = std::make_unique<ProgramObjects>(drivers);
        bool focused = false;
        if (!plat::CurrentShell().CreateMainWindow("bench", 0, 0, 800, 600, focused)) {
            return;
        }
        renderer = Renderer::Create();
        if (!renderer) {
            return;
        }
        objects->app.renderer = renderer;
        renderer->AddFont("Arial", 12, kFontBold);
        renderer->AddFont("Signboard", 22, 0);
        renderer->AddFont("Arial", 8, kFontBold);
        renderer->AddFont("Signboard", 10, 0);
        LoadCharmIcons();
        PlayerState& p = objects->playerState;
        p.Level = 7;
        p.Experience = 900;
        p.FireShards = 3;
        p.IceCrystals = 12;
        const int slots[5] = {14, 3, 0, 21, 10};
        std::memcpy(p.CharmSlots, slots, sizeof slots);
        ok = true;
    }
    ~Scene() {
        DeleteGameGUI();
        objects.reset();
    }
    void Frame() {
        MenuManager& menus = objects->menus;
        if (gGameGUI.hoverInfoBar) {
            gGameGUI.hoverInfoBar->Show("Lava Lobster", 0.6f, false, false);
        }
        menus.Update(1.0f / 60.0f);
        menus.Draw();
        plat::gfx::Device* d = renderer->GetDevice();
        d->Clear(true, true, 0xFF00203Fu, 1.0f);
        d->BeginScene();
        renderer->RunRenderCommands();
        renderer->DrawQueuedText();
        d->EndScene();
        d->Present();
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// A screen like the title: a panel with a heading, six buttons, a label and a text box.
void BuildFullMenu() {
    const float panelSize[2] = {400.0f, 500.0f};
    auto* panel =
        new Panel(200, 50, "Welcome, Player1!", panelSize, "Textures\\GUI\\friendmenu.png", nullptr);
    const char* labels[6] = {"Play Game!", "My Grotto", "Change Player", "Options", "Credits", "Quit"};
    for (int i = 0; i < 6; ++i) {
        new Button(200, 110 + 60 * i, labels[i], 0, nullptr, panel, true, 1, -1);
    }
    const float labelSize[2] = {300.0f, 20.0f};
    new Label(50, 460, "Version 1.0", labelSize, 0xFFFFE6A0u, nullptr, panel, false);
    const float boxSize[2] = {300.0f, 30.0f};
    new TextBox(50, 60, "Player1", boxSize, "Textures/GUI/LifeBar.tga", panel, 0);
}

void BM_EmptyFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("no window or device");
        return;
    }
    DeleteGameGUI();
    s.objects->menus.DeleteAll();
    for (auto _ : state) {
        s.Frame();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_HudFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("no window or device");
        return;
    }
    CreateGameGUI();
    for (auto _ : state) {
        s.Frame();
    }
    DeleteGameGUI();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

void BM_FullMenuOverHudFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("no window or device");
        return;
    }
    CreateGameGUI();
    BuildFullMenu();
    for (auto _ : state) {
        s.Frame();
    }
    DeleteGameGUI();
    s.objects->menus.DeleteAll();
}
BENCHMARK(BM_FullMenuOverHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
