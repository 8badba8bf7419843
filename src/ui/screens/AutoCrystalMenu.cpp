/*
 * Lets the player pick which crystal is spent automatically and drag a threshold on an 80-pixel
 * meter. The choices live in gPlayerState: the constructor reads them back, ChooseMode and
 * OnMouseInside write them at once, and Draw reads the factor again to crop the meter's picture,
 * so no separate step applies them. Without a player state the factor is taken as 0.5.
 * OpenAutoCrystalMenu pauses the game and adds the button that closes the screen and resumes play.
 */
#include "ui/screens/AutoCrystalMenu.h"

#include <cmath>

#include "base/Services.h"
#include "render/Renderer.h"
#include "ui/screens/PauseMenu.h"
#include "ui/toolkit/Widgets.h"
#include "world/PlayerState.h"

namespace {

constexpr int kModeLava = 1;
constexpr int kModeIce = 2;
constexpr uint32_t kLavaColour = 0xFFFF0000u;
constexpr uint32_t kIceColour = 0xFF0000FFu;
constexpr int kMeterTop = 160;
constexpr int kMeterSize = 80;
// One pixel of the meter's height as a share of the whole: 1 / kMeterSize, so the two change
// together.
constexpr float kFactorPerPixel = 0.0125f;

constexpr const char* kHelp =
    "\nAuto crystal consumption for temperature management (requires collected crystals):\n1) Choose Fire "
    "or Ice.\n2) Adjust meter threshold (gray bar).";

float Factor() {
    return gPlayerState ? gPlayerState->AutoConsumeFactor : 0.5f;
}

// Shared by the three mode buttons. Mode 0 turns the automatic use off, the others turn it on; the
// screen keeps its own copy because a later drag on the meter writes it back to the player.
float ChooseMode(void* screen, int mode, uint32_t colour) {
    auto* s = static_cast<AutoCrystalMenu*>(screen);
    s->mode = mode;
    s->SetFillColour(colour);
    if (gPlayerState) {
        gPlayerState->AutoConsumeOn = mode != 0;
        gPlayerState->AutoConsumeMode = mode;
    }
    return 0.0f;
}

}  // namespace

AutoCrystalMenu::AutoCrystalMenu(int x, int y, const char* text, const float* size, Menu* parentMenu) {
    const int backTexture = LoadUiTexture("Textures\\GUI\\menu_back.png");
    helpText = text ? text : "";
    const float w = size ? size[0] : 0.0f;
    const float h = size ? size[1] : 0.0f;
    Init(x, y, static_cast<int>(w), static_cast<int>(h), parentMenu, true);
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    background.Set(l, t, static_cast<float>(right), static_cast<float>(bottom), backTexture);
    wrapWidth = static_cast<int>(std::lround(w - 50.0f));
    const int m = 20 + static_cast<int>(w * 0.5f);
    const float ml = l + static_cast<float>(m);
    meter.Set(ml, t + kMeterTop, ml + kMeterSize, t + kMeterTop + kMeterSize,
              LoadUiTexture("Textures\\GUI\\autopotion_meter.png"));
    fill.Assign(meter);
    fill.texture = LoadUiTexture("Textures\\GUI\\autopotion.png");
    // Zero alpha keeps the tint invisible until a mode gives it a colour.
    fill.colour = 0x00FFFFFFu;
    fill.UpdateVertices();
    lineX = m;
    // The line's top for the stored factor: 0.75 gives 160 + 0.25 * 80 = 180.
    lineY = kMeterTop + static_cast<int>((1.0f - Factor()) * kMeterSize);
    const float lineSize[2] = {static_cast<float>(kMeterSize), 2.0f};
    linePanel = new Panel(m, lineY, "", lineSize, "Textures\\GUI\\autopotion_line.png", this);
    const struct {
        int y;
        const char* label;
        ButtonCallback fn;
    } modes[] = {
        {160, "Ice Mode", OnIceMode}, {200, "Lava Mode", OnLavaMode}, {240, "Don't Manage", OnDontManage}};
    for (const auto& b : modes) {
        auto* button = new Button(20, b.y, b.label, 0, nullptr, this, false, 0, -1);
        button->AddCallback(b.fn, this);
    }
    const float hitSize[2] = {static_cast<float>(kMeterSize), static_cast<float>(kMeterSize)};
    hitPanel = new Panel(m, kMeterTop, "", hitSize, nullptr, this);
    mode = gPlayerState ? gPlayerState->AutoConsumeMode : 0;
    if (mode == kModeLava) {
        SetFillColour(kLavaColour);
    } else if (mode == kModeIce) {
        SetFillColour(kIceColour);
    }
}

void AutoCrystalMenu::SetFillColour(uint32_t argb) {
    fill.colour = argb;
    // Draw queues the fill without calling UpdateVertices, so the colour has to reach the vertices
    // here.
    for (auto& v : fill.vertices) {
        v.colour = argb;
    }
}

bool AutoCrystalMenu::OnMouseInside(float dt, const int point[2]) {
    PassInputToChildren(dt, point);
    // A plain hold sets the threshold: the press may start outside the meter and slide in.
    const Panel* hit = hitPanel;
    const int x = point[0], y = point[1];
    if (MenuButtonState() != 0 && hit && hit->left < x && x < hit->right && hit->top < y && y < hit->bottom) {
        // The edges are excluded, so dy runs from 1 to 79 and the factor from 0.9875 down to
        // 0.0125. With dy = 20 the line goes to 180 and the factor is 60 * 0.0125 = 0.75, which
        // the constructor turns back into 180.
        const int dy = y - hit->top;
        lineY = dy + kMeterTop;
        if (gPlayerState) {
            gPlayerState->AutoConsumeOn = true;
            gPlayerState->AutoConsumeFactor = static_cast<float>(kMeterSize - dy) * kFactorPerPixel;
            gPlayerState->AutoConsumeMode = mode;
        }
    }
    return true;
}

bool AutoCrystalMenu::Draw() {
    // The meter's picture shows from its bottom up to the threshold.
    const float factor = Factor();
    const float edge = meter.bottom - factor * kMeterSize;
    // Vertices 0 and 2 are the upper pair. Moving y and v together crops the picture instead of
    // squashing it: a factor of 0.75 puts the edge 60 pixels above the bottom and v at 0.25.
    for (int i : {0, 2}) {
        meter.vertices[i].y = edge;
        meter.vertices[i].v = 1.0f - factor;
    }
    QueueQuad(meter);
    QueueQuad(fill);
    if (linePanel) {
        const int at[2] = {lineX, lineY};
        linePanel->SetPosition(at);
    }
    Menu::Draw();
    if (!helpText.empty() && RendererInstance) {
        RendererInstance->QueueText(wrapWidth, 0, static_cast<float>(left + 15), static_cast<float>(top + 5),
                                    0xFFFFFFFFu, helpText.c_str(), 0);
    }
    QueueQuad(background);
    return true;
}

float OnIceMode(void* screen) {
    return ChooseMode(screen, kModeIce, kIceColour);
}

float OnLavaMode(void* screen) {
    return ChooseMode(screen, kModeLava, kLavaColour);
}

float OnDontManage(void* screen) {
    return ChooseMode(screen, 0, 0x00FF0000u);
}

void OpenAutoCrystalMenu() {
    const float size[2] = {300.0f, 300.0f};
    auto* screen = new AutoCrystalMenu(250, 150, kHelp, size, nullptr);
    auto* play = new Button(230, 273, "PLAY!", 0, nullptr, screen, false, 0, -1);
    play->AddCallback(CloseMenu, screen);
    play->AddCallback(UnpauseGame, nullptr);
    if (gServices) {
        gServices->Pause();
    }
}
