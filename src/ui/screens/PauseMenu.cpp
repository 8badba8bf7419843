/*
 * Provides the pause menu, the options window with its two volume bars, and the callbacks
 * CloseMenu and UnpauseGame that other screens attach to their buttons. Buttons carry lists of
 * callbacks, and the order of a list matters where one step depends on another. Volume changes go
 * through Step, which alters the shared player state and passes both volumes to the sound hook;
 * Draw then reads the state again to size the bars.
 */
#include "ui/screens/PauseMenu.h"

#include <algorithm>
#include <memory>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "render/Renderer.h"
#include "ui/screens/LevelFlow.h"
#include "ui/toolkit/Widgets.h"
#include "world/PlayerState.h"

// ClosePauseMenu clears this; CreatePauseMenu does not set it.
bool PauseMenuOpen = false;

namespace {

// The open pause menu's holder; kept here so a run that ends with the menu up still frees it.
std::unique_ptr<PauseMenu> openPauseMenu;

constexpr int kMaxVolumeStep = 10;
// Width of a full bar, equal to the distance from l + 64 to l + 224 in the OptionsMenu
// constructor; change them together.
constexpr float kFillWidth = 160.0f;

// Adds the callbacks in the order of the list.
void AddButton(Menu* parent, int x, int y, const char* label, bool centre, int font,
               std::initializer_list<Button::Callback> calls, const float* size = nullptr) {
    auto* b = new Button(x, y, label, 0, size, parent, centre, font, -1);
    for (const Button::Callback& c : calls) {
        b->AddCallback(c.fn, c.user);
    }
}

// Hands both steps to the sound output as percentages.
void ApplyVolumes() {
    // The steps are clamped again here because the state may hold values that did not come through
    // Step. Step 7 is passed on as 70.
    if (gPlayerState && gHooks.ApplyPlayerVolumes) {
        gHooks.ApplyPlayerVolumes(std::clamp(gPlayerState->SoundVolume, 0, kMaxVolumeStep) * 10,
                                  std::clamp(gPlayerState->MusicVolume, 0, kMaxVolumeStep) * 10);
    }
}

// The member pointer lets one routine serve both volumes. At the ends the value stays put: 10 + 1
// gives 10 and 0 - 1 gives 0.
float Step(int32_t PlayerState::*field, int delta) {
    if (gPlayerState) {
        int32_t& v = gPlayerState->*field;
        v = std::clamp(v + delta, 0, kMaxVolumeStep);
        ApplyVolumes();
    }
    return 0.0f;
}

void Text(float x, float y, const char* text) {
    if (RendererInstance) {
        RendererInstance->QueueText(1024, 2, x, y, 0xFFFFFFE6u, text, 0);
    }
}

}  // namespace

// Only sets a flag, so callbacks later in the same list can still use the menu. The cast from
// void* is unchecked: the pointer must really be a menu's address.
float CloseMenu(void* menu) {
    DebugPrint("Setting Delete flag on menu\n");
    if (menu) {
        static_cast<Menu*>(menu)->closeRequested = true;
    }
    return 0.0f;
}

float UnpauseGame(void*) {
    if (gServices) {
        gServices->Unpause();
    }
    return 0.0f;
}

PauseMenu::PauseMenu() {
    const float size[2] = {400.0f, 200.0f};
    panel = new Panel(200, 125, "", size, "Textures\\GUI\\friendmenu.png", nullptr);
    AddButton(panel, 200, 90, "Resume Game", true, 1,
              {{CloseMenu, panel}, {ClosePauseMenu, this}, {UnpauseGame, nullptr}});
    // Saving comes first, while the level being left is still loaded; ShowMainMenu comes last
    // because it loads the title level in its place.
    AddButton(panel, 200, 30, "Save and Exit", true, 1,
              {{SaveCurrentLevel, nullptr},
               {UnpauseGame, nullptr},
               {CloseMenu, panel},
               {ClosePauseMenu, this},
               {ShowMainMenu, nullptr}});
    if (gServices) {
        gServices->Pause();
    }
}

// Assigning over an earlier holder frees that holder but not its panel.
void CreatePauseMenu() {
    openPauseMenu = std::make_unique<PauseMenu>();
}

float ClosePauseMenu(void* holder) {
    PauseMenuOpen = false;
    // Only the open one is freed: a holder already gone is never touched again.
    if (holder && holder == openPauseMenu.get()) {
        openPauseMenu.reset();
    }
    return 0.0f;
}

OptionsMenu::OptionsMenu(const char*, int x, int y) {
    DebugPrint("Creating new Menu\n");
    Init(x, y, 300, 200, nullptr, true);
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    const int lifeBar = LoadUiTexture("Textures/GUI/LifeBar.tga");
    background.Set(l, t, static_cast<float>(right), static_cast<float>(bottom),
                   LoadUiTexture("Textures/GUI/friendmenu.png"), 0xF0FFFFFFu);
    soundFill.Set(l + 64, t + 40, l + 224, t + 64, lifeBar, 0xC85A005Au);
    musicFill.Set(l + 64, t + 104, l + 224, t + 128, lifeBar, 0xC85A005Au);
    // The tracks copy the fills while those still have full width; Draw later shortens only the
    // fills, so the tracks keep showing the whole range.
    soundTrack.Assign(soundFill);
    soundTrack.colour = 0x50005096u;
    soundTrack.UpdateVertices();
    musicTrack.Assign(musicFill);
    musicTrack.colour = 0x50005096u;
    musicTrack.UpdateVertices();
    const float square[2] = {24.0f, 24.0f};
    AddButton(this, 227, 40, "+", false, 0, {{SoundVolumeUp, nullptr}}, square);
    AddButton(this, 227, 103, "+", false, 0, {{MusicVolumeUp, nullptr}}, square);
    AddButton(this, 40, 40, "-", false, 0, {{SoundVolumeDown, nullptr}}, square);
    AddButton(this, 40, 103, "-", false, 0, {{MusicVolumeDown, nullptr}}, square);
    AddButton(this, 150, 150, "Ok", true, 0, {{CloseMenu, this}});
}

bool OptionsMenu::OnMouseInside(float dt, const int point[2]) {
    PassInputToChildren(dt, point);
    return true;
}

bool OptionsMenu::Draw() {
    Menu::Draw();
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    Text(l + 64, t + 18, "Sound Volume");
    Text(l + 64, t + 82, "Music Volume");
    const int sound = gPlayerState ? std::clamp(gPlayerState->SoundVolume, 0, kMaxVolumeStep) : 0;
    const int music = gPlayerState ? std::clamp(gPlayerState->MusicVolume, 0, kMaxVolumeStep) : 0;
    // Each step adds 16 to the width: step 7 gives 112, which puts the right edge at l + 176.
    // Without a player state the bar is empty.
    soundFill.right = l + 64 + static_cast<float>(sound) * 0.1f * kFillWidth;
    musicFill.right = l + 64 + static_cast<float>(music) * 0.1f * kFillWidth;
    soundFill.UpdateVertices();
    musicFill.UpdateVertices();
    // Queued front to back: fills, then the tracks beneath them, then the background.
    for (ScreenQuad* q : {&soundFill, &musicFill, &soundTrack, &musicTrack, &background}) {
        QueueQuad(*q);
    }
    return true;
}

// Each call makes a new window, which its own Ok button closes.
float ShowOptionsMenu(void*) {
    new OptionsMenu("Options", 250, 200);
    return 0.0f;
}

float SoundVolumeUp(void*) {
    return Step(&PlayerState::SoundVolume, +1);
}
float SoundVolumeDown(void*) {
    return Step(&PlayerState::SoundVolume, -1);
}
float MusicVolumeUp(void*) {
    return Step(&PlayerState::MusicVolume, +1);
}
float MusicVolumeDown(void*) {
    return Step(&PlayerState::MusicVolume, -1);
}
