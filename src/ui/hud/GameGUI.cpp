/*
 * Builds, draws and removes the in-game display: energy, temperature, charms, experience, a
 * target's name and health, and the level counter. CreateGameGUI fills the shared gGameGUI with
 * heap-allocated widgets, and DeleteGameGUI takes them out of the menu manager and frees them. The
 * energy, temperature, charm and experience widgets read gPlayerState again on each Draw, turn its
 * values into fractions from 0 to 1 and resize a fill quad to match. The hover bar and level
 * counter instead keep what Show and Add gave them. Clicks on the charms and the gauge write back
 * to the player state.
 */
#include "ui/hud/GameGUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "base/Services.h"
#include "render/Renderer.h"
#include "ui/screens/AutoCrystalMenu.h"
#include "ui/screens/InventoryMenu.h"
#include "ui/screens/SkillsMenu.h"
#include "world/PlayerState.h"

GameGUI gGameGUI;

namespace {

constexpr float kBarPixels = 128.0f;
// A full bar does not reach the full 128 pixels: energy stops at 0.56 x 128, about 72 pixels, and
// the gauge at 0.82 x 128, about 105.
constexpr float kEnergyShare = 0.56f;
constexpr float kGaugeShare = 0.82f;
constexpr float kCharmCooldownOnSelect = 0.2f;
constexpr const char* kLifeBar = "Textures/GUI/LifeBar.tga";

float Clamp01(float v) {
    // NaN fails both tests and lands on 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// A denominator from the player's bonuses is never allowed below one point.
float AtLeastOne(float v) {
    // NaN fails the comparison and becomes 1 as well, so the divisions that use this stay defined.
    return v >= 1.0f ? v : 1.0f;
}

void ToBottomLayer(Menu* m) {
    if (gMenuManager) {
        gMenuManager->MoveToBottom(m);
    }
}

int ButtonDown() {
    return MenuButtonState();
}

// The top edge of a bottom-anchored fill, raised by share x 128 pixels.
void RaiseFill(ScreenQuad& q, float share) {
    // Vertices 0 and 2 are the top corners. Moving v along with y crops the picture rather than
    // squeezing it: a share of 0.5 puts the edge 64 pixels above the bottom and v at 0.5.
    const int tops[2] = {0, 2};
    for (int i : tops) {
        q.vertices[i].y = q.bottom - share * kBarPixels;
        q.vertices[i].v = 1.0f - share;
    }
}

// The right edge of a left-anchored fill, cropped to the fraction of the bar.
void CropFill(ScreenQuad& q, float barWidth, float share) {
    // Measured from the left vertices, which stay put, so calling this on each draw does not add
    // up. With a width of 200, a share of 0.25 leaves 50 pixels and the first quarter of the
    // picture.
    q.vertices[2].x = q.vertices[0].x + barWidth * share;
    q.vertices[3].x = q.vertices[1].x + barWidth * share;
    q.vertices[2].u = share;
    q.vertices[3].u = share;
}

void SetColour(ScreenQuad& q, uint32_t argb) {
    for (auto& v : q.vertices) {
        v.colour = argb;
    }
}

void Text(int wrap, int font, float x, float y, uint32_t colour, const char* text) {
    if (RendererInstance) {
        RendererInstance->QueueText(wrap, font, x, y, colour, text, 0);
    }
}

// Subtracted from x = 400 by the callers to centre a text there; without a renderer it is 0 and
// the text would start at 400.
int HalfWidth(int font, const char* text) {
    int w = 0, h = 0;
    if (RendererInstance) {
        RendererInstance->MeasureText(font, text, &w, &h);
    }
    return w / 2;
}

// Needs the menu's bounds, so Init must have run. The frame reaches one pixel further on each
// side, and CropFill is applied only to the fill, so the frame goes on showing the full length.
void MakeBarQuads(const Menu& m, int texture, ScreenQuad& fill, ScreenQuad& frame, uint32_t frameColour) {
    fill.Set(static_cast<float>(m.left), static_cast<float>(m.top), static_cast<float>(m.right),
             static_cast<float>(m.bottom), texture, 0xF0FFFFFFu);
    frame.Set(fill.left - 1.0f, fill.top - 1.0f, fill.right + 1.0f, fill.bottom + 1.0f, texture, frameColour);
}

// The manager lets go of the menu before it is deleted, so it is not left with a dangling pointer.
// The pointer is passed by reference and cleared, which makes a second call do nothing.
template <typename T>
void Drop(T*& m, bool announce) {
    if (!m) {
        return;
    }
    if (announce) {
        DebugPrint("Deleting GameGUI");
    }
    if (gMenuManager) {
        gMenuManager->Remove(m);
    }
    delete m;
    m = nullptr;
}

Button* HudButton(int x, int y, const char* face, ButtonCallback open) {
    const float size[2] = {30.0f, 30.0f};
    auto* b = new Button(x, y, "", 0, size, nullptr, false, 0, LoadUiTexture(face, true));
    // The button passes itself as the callback's user value.
    b->AddCallback(open, b);
    ToBottomLayer(b);
    return b;
}

}  // namespace

// At level 4 with no bonus the maximum is 800 + 100 = 900, so a health of 450 gives 0.5.
float EnergyFraction(float health, int level, float healthBonus) {
    const float maxHealth = AtLeastOne(800.0f + 25.0f * static_cast<float>(level) + healthBonus);
    return Clamp01(health / maxHealth);
}

// Zero temperature sits in the middle, and the range grows with level on both sides. At level 4
// with no bonus m is 1000: -1000 gives 0, 0 gives 0.5 and 500 gives 0.75.
float TemperatureFraction(float temperature, int level, float centreBonus) {
    const float m = AtLeastOne(50.0f * static_cast<float>(level) + centreBonus + 800.0f);
    return Clamp01((m + temperature) / (2.0f * m));
}

int ExperienceNeeded(int level) {
    // Clamping keeps the index inside the table; level 0 reads the entry for level 1.
    return ExperienceTable[std::clamp(level, 1, kMaxCharacterLevel)];
}

float ExperienceFraction(int experience, int level) {
    return Clamp01(static_cast<float>(experience) / static_cast<float>(ExperienceNeeded(level)));
}

// Turns an out-of-range id into the empty charm, so drawing and selecting treat a bad slot as an
// empty one.
int CharmForSlot(int charmId) {
    return charmId >= 0 && charmId < kCharmCount ? charmId : kEmptyCharm;
}

EnergyBar::EnergyBar(int x, int y, Menu* parentMenu) {
    backTexture = LoadUiTexture("Textures\\GUI\\energy_back.png");
    fillTexture = LoadUiTexture("Textures\\GUI\\energy1.png");
    int w = 0, h = 0;
    UiTextureSize(fillTexture, w, h);
    // The window takes the size of the fill picture, and the quads below copy the bounds that Init
    // sets, so this order matters.
    Init(x, y, w, h, parentMenu, true);
    fillQuad.Set(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                 static_cast<float>(bottom), fillTexture);
    frameQuad.Assign(fillQuad);
    frameQuad.texture = backTexture;
    ToBottomLayer(this);
}

bool EnergyBar::Draw() {
    const PlayerState* p = gPlayerState;
    // Without a player the share is 0 and the fill collapses to no height.
    const float d = p ? EnergyFraction(p->Health, p->Level, p->EquipmentBonus.Bonus5) * kEnergyShare : 0.0f;
    fillQuad.texture = fillTexture;
    RaiseFill(fillQuad, d);
    QueueQuad(fillQuad);
    QueueQuad(frameQuad);
    Menu::Draw();
    return true;
}

CharmBar::CharmBar(int x, int y, Menu* parentMenu) {
    Init(x, y, kCells * kCellSize, kCellSize, parentMenu, true);
    for (int i = 0; i < kCells; ++i) {
        // Cells start with -1, meaning no picture; Draw looks the icon up each time, so a changed
        // slot shows at once.
        cells[i].Set(static_cast<float>(left + kCellSize * i), static_cast<float>(top),
                     static_cast<float>(left + kCellSize * (i + 1)), static_cast<float>(top + kCellSize), -1);
    }
    ToBottomLayer(this);
}

bool CharmBar::Draw() {
    const PlayerState* p = gPlayerState;
    for (int i = 0; p && i < kCells; ++i) {
        const int slot = gServices ? gServices->GetCharmIcon(CharmForSlot(p->CharmSlots[i])) : -1;
        cells[i].texture = slot;
        if (slot != -1) {
            // The colour is alpha first: the selected cell is opaque white, the others are tinted
            // blue at alpha 0x96.
            SetColour(cells[i], i == p->SelectedSlot ? 0xFFFFFFFFu : 0x969696FFu);
            QueueQuad(cells[i]);
        }
    }
    Menu::Draw();
    return true;
}

bool CharmBar::OnMouseInside(float, const int point[2]) {
    PlayerState* p = gPlayerState;
    // A click counts on release: the previous call saw the button down and this one sees it up.
    if (wasDown && ButtonDown() == 0 && p) {
        const int a = point[0] - left;
        // The one-pixel borders between cells select nothing.
        if (a > 0 && a < kCells * kCellSize && a % kCellSize != 0) {
            const int cell = a / kCellSize;
            // The cooldown is set for a click on an empty cell too, but only a filled cell becomes
            // the selected one.
            p->CharmCooldown = kCharmCooldownOnSelect;
            if (CharmForSlot(p->CharmSlots[cell]) != kEmptyCharm) {
                p->SelectedSlot = cell;
            }
        }
    }
    wasDown = ButtonDown();
    return true;
}

TemperatureGauge::TemperatureGauge(int x, int y, Menu* parentMenu) {
    firePotTexture = LoadUiTexture("Textures\\GUI\\firepot.png");
    icePotTexture = LoadUiTexture("Textures\\GUI\\icepot.png");
    gaugeTexture = LoadUiTexture("Textures\\GUI\\temperature.png");
    coldFillTexture = LoadUiTexture("Textures\\GUI\\energy_blue.png");
    hotFillTexture = LoadUiTexture("Textures\\GUI\\energy_red.png");
    int w = 0, h = 0;
    UiTextureSize(gaugeTexture, w, h);
    Init(x, y, w, h, parentMenu, true);
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    gaugeQuad.Set(l, t, static_cast<float>(right), static_cast<float>(bottom), gaugeTexture);
    fillQuad.Set(l, t, static_cast<float>(right), static_cast<float>(bottom), hotFillTexture);
    // Both pots are 32 pixels square and must match the hit areas in OnMouseInside. Their textures
    // are filled in by Draw.
    firePotQuad.Set(l + 22.0f, t + 95.0f, l + 54.0f, t + 127.0f, -1);
    icePotQuad.Set(l + 22.0f, t + 65.0f, l + 54.0f, t + 97.0f, -1);
    ToBottomLayer(this);
}

bool TemperatureGauge::Draw() {
    const PlayerState* p = gPlayerState;
    if (!p) {
        return true;
    }
    // A count of zero or less hides both the pot and its number. The number is moved left 3 pixels
    // per digit to stay centred: "12" starts at left + 29.
    auto pot = [&](ScreenQuad& q, int texture, int count, int textY) {
        if (count <= 0) {
            return;
        }
        q.texture = texture;
        QueueQuad(q);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%i", count);
        const int n = static_cast<int>(std::strlen(digits));
        Text(1000, 0, static_cast<float>(left + 35 - 3 * n), static_cast<float>(top + textY), 0xFFFFFFE1u,
             digits);
    };
    pot(firePotQuad, firePotTexture, p->FireShards, 106);
    pot(icePotQuad, icePotTexture, p->IceCrystals, 74);
    // At temperature 0 the share is 0.5 x 0.82 = 0.41, a fill of about 52 pixels.
    const float e = TemperatureFraction(p->Temperature, p->Level, p->EquipmentBonus.Bonus6) * kGaugeShare;
    // Exactly zero counts as cold.
    fillQuad.texture = p->Temperature > 0.0f ? hotFillTexture : coldFillTexture;
    RaiseFill(fillQuad, e);
    QueueQuad(fillQuad);
    QueueQuad(gaugeQuad);
    Menu::Draw();
    return true;
}

bool TemperatureGauge::OnMouseInside(float, const int point[2]) {
    PlayerState* p = gPlayerState;
    const bool release = wasDown && ButtonDown() == 0;
    if (!release || !p) {
        return true;
    }
    const int cx = point[0] - left;
    const int cy = point[1] - top;
    const float dx = static_cast<float>(cx - 88);
    const float dy = static_cast<float>(cy - 88);
    // The round area is tested first because it overlaps the pots: at (50, 88) the distance to the
    // centre is 38, so the menu opens although the point is also inside the ice pot.
    if (std::sqrt(dx * dx + dy * dy) < 40.0f) {
        OpenAutoCrystalMenu();
    } else if (22 < cx && cx < 54) {
        // The two pots share a thin strip, and fire is tested first, so a click at cy = 96 uses a
        // fire shard.
        if (95 < cy && cy < 127) {
            if (p->FireShards > 0) {
                p->ConsumeFireShard();
            }
        } else if (65 < cy && cy < 97) {
            if (p->IceCrystals > 0) {
                p->ConsumeIceCrystal();
            }
        }
    }
    return true;
}

HoverInfoBar::HoverInfoBar() {
    texture = LoadUiTexture(kLifeBar);
    int w = 0, h = 0;
    UiTextureSize(texture, w, h);
    Init(400 - w / 2, 2, w, h + 9, nullptr, true);
    barWidth = static_cast<float>(w);
    MakeBarQuads(*this, texture, fillQuad, frameQuad, 0x5A00001Eu);
    ToBottomLayer(this);
}

// Each call restarts the fade from 2.0. The name is measured here once, so Draw can centre it
// without measuring again.
void HoverInfoBar::Show(const char* name, float healthFraction, bool friendly, bool elite) {
    text = name ? name : "";
    halfTextWidth = HalfWidth(0, text.c_str());
    fraction = Clamp01(healthFraction);
    timer = 2.0f;
    isFriend = friendly;
    isElite = elite;
}

// Called from both mouse handlers, so the bar fades wherever the pointer is.
void HoverInfoBar::CountDown(float dt) {
    timer -= dt;
    if (timer < 0.0f) {
        timer = 0.0f;
    }
}

void HoverInfoBar::OnMouseOutside(float dt, const int*) {
    CountDown(dt);
}

bool HoverInfoBar::OnMouseInside(float dt, const int*) {
    CountDown(dt);
    return true;
}

bool HoverInfoBar::Draw() {
    if (!(timer > 0.0f)) {
        return true;
    }
    // The timer doubles as opacity: 2.0 gives 240 and 1.0 gives 120. The product must stay below
    // 256, so a starting time above about 2.13 would overflow the alpha byte.
    const uint32_t a = static_cast<uint32_t>(std::trunc(timer * 120.0f)) << 24;
    CropFill(fillQuad, barWidth, fraction);
    Text(1024, 0, static_cast<float>(400 - halfTextWidth), 5.0f, a | 0xFFFFE6u, text.c_str());
    // Elite wins over friendly when both are set.
    const uint32_t rgb = isElite ? 0x580065u : (isFriend ? 0x3AC034u : 0xEF4949u);
    SetColour(fillQuad, a | rgb);
    // Fades in step with the fill, from 2.0 x 45 = 90, which is the 0x5A alpha the frame was made
    // with.
    SetColour(frameQuad, static_cast<uint32_t>(std::trunc(timer * 45.0f)) << 24 | 0x000028u);
    QueueQuad(fillQuad);
    QueueQuad(frameQuad);
    return true;
}

ExperienceBar::ExperienceBar() {
    texture = LoadUiTexture(kLifeBar);
    int w = 0, h = 0;
    UiTextureSize(texture, w, h);
    Init(400 - w / 2, 587, w, 12, nullptr, true);
    barWidth = static_cast<float>(w);
    MakeBarQuads(*this, texture, fillQuad, frameQuad, 0x5A00001Eu);
    hovered = false;
    ToBottomLayer(this);
}

bool ExperienceBar::Draw() {
    const PlayerState* p = gPlayerState;
    const int experience = p ? p->Experience : 0;
    // Without a player the bar shows no experience against the need of level 1.
    const int level = p ? p->Level : 1;
    fraction = ExperienceFraction(experience, level);
    CropFill(fillQuad, barWidth, fraction);
    if (hovered) {
        char numbers[32];
        std::snprintf(numbers, sizeof numbers, "%d/%d", experience, ExperienceNeeded(level));
        // Measured on each hovered draw, since the width changes with the numbers.
        halfTextWidth = HalfWidth(2, numbers);
        Text(1024, 2, static_cast<float>(400 - halfTextWidth), 575.0f, 0xFFFFFFFFu, numbers);
    }
    SetColour(fillQuad, 0xFF7307B0u);
    SetColour(frameQuad, 0x5A000028u);
    QueueQuad(fillQuad);
    QueueQuad(frameQuad);
    return true;
}

IconCounter::IconCounter(const char* labelText, int x, int y, int iconTexture)
    : label(labelText ? labelText : "") {
    int iw = 0, ih = 0;
    UiTextureSize(iconTexture, iw, ih);
    texture = LoadUiTexture(kLifeBar);
    int w = 0, h = 0;
    // The life bar picture only lends its size to the window here; Draw shows just the number and
    // the icon.
    UiTextureSize(texture, w, h);
    Init(x, y, w, h + 9, nullptr, true);
    iconQuad.Set(static_cast<float>(x + 10), static_cast<float>(y), static_cast<float>(x + 10 + iw),
                 static_cast<float>(y + ih), iconTexture);
    total = 0;
    ToBottomLayer(this);
}

bool IconCounter::Draw() {
    char number[16];
    std::snprintf(number, sizeof number, "%d", total);
    Text(1024, 1, static_cast<float>(left + 65), static_cast<float>(top - 3), 0xFFFFFFE6u, number);
    if (iconQuad.texture != -1) {
        QueueQuad(iconQuad);
    }
    return true;
}

void CreateGameGUI() {
    // Frees the widgets of an earlier call first, so building twice does not leak them.
    DeleteGameGUI();
    GameGUI& g = gGameGUI;
    g.inventoryButton = HudButton(82, 537, "Textures/GUI/inventorybutton.png", OpenInventoryMenu);
    g.characterButton = HudButton(80, 567, "Textures/GUI/characterbutton.png", OpenSkillsMenu);
    g.charmBar = new CharmBar(320, 550, nullptr);
    g.temperatureGauge = new TemperatureGauge(672, 472, nullptr);
    g.energyBar = new EnergyBar(0, 472, nullptr);
    g.hoverInfoBar = new HoverInfoBar();
    g.experienceBar = new ExperienceBar();
    const int fish = LoadUiTexture("Textures\\smallfish.png");
    g.levelCounter = new IconCounter("HealthScore:", 5, 2, fish);
    // The counter starts at 0, so adding the level sets it. From then on it moves only through
    // OnHudLevelGained and does not read the player again.
    g.levelCounter->Add(gPlayerState ? gPlayerState->Level : 1);
}

void DeleteGameGUI() {
    GameGUI& g = gGameGUI;
    Drop(g.inventoryButton, false);
    Drop(g.characterButton, false);
    Drop(g.charmBar, true);
    Drop(g.temperatureGauge, true);
    Drop(g.energyBar, true);
    Drop(g.experienceBar, false);
    Drop(g.hoverInfoBar, false);
    // CreateGameGUI does not make this one, but it is freed here, so whoever sets it must use new
    // and leave the deletion to this function or clear the pointer.
    Drop(g.questLogMenu, false);
    Drop(g.levelCounter, false);
}

void OnHudLevelGained() {
    // Levels can be gained with no display up; the next CreateGameGUI then reads the current
    // level.
    if (gGameGUI.levelCounter) {
        gGameGUI.levelCounter->Add(1);
    }
}
