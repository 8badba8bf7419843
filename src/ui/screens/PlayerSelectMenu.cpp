/*
 * Shows the list of players, switches between them and adds new ones. SelectedPlayerIndex is an
 * index into the name list held by gServices and stays valid after the window closes, so
 * SelectPlayer and AddPlayer can use it without the window. The arrow callbacks receive no pointer
 * and find the open window through CurrentPlayerSelectMenu. Choosing a player saves the old state,
 * switches, and loads the new one; the title screen is then rebuilt from it.
 */
#include "ui/screens/PlayerSelectMenu.h"

#include "base/Debug.h"
#include "base/PlayerNames.h"
#include "base/Services.h"
#include "render/Renderer.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "ui/toolkit/Widgets.h"
#include "world/PlayerState.h"

int SelectedPlayerIndex = 0;
PlayerSelectMenu* CurrentPlayerSelectMenu = nullptr;

namespace {

constexpr int kRowsShown = 5;

// Gives 0 without services, which also keeps Draw from reaching for names that are not there.
int PlayerCount() {
    return gServices ? static_cast<int>(gServices->GetPlayerNames().size()) : 0;
}

Button* AddButton(Menu* parent, int x, int y, const char* label, const float* size, int font, int texture,
                  std::initializer_list<Button::Callback> calls) {
    auto* b = new Button(x, y, label, 0, size, parent, false, font, texture);
    for (const Button::Callback& c : calls) {
        b->AddCallback(c.fn, c.user);
    }
    return b;
}

}  // namespace

PlayerSelectMenu::PlayerSelectMenu(const char*, int x, int y) {
    CurrentPlayerSelectMenu = this;
    // Each opening starts from the current player, dropping a choice that was highlighted but
    // never confirmed.
    SelectedPlayerIndex = gServices ? gServices->GetCurrentPlayer() : 0;
    const int back = LoadUiTexture("Textures/GUI/selectmenu.png");
    DebugPrint("Creating new Menu\n");
    Init(x, y, 200, 300, nullptr, true);
    background.Set(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                   static_cast<float>(bottom), back, 0xF0FFFFFFu);
    // Copies the background for a start, then replaces its texture, colour and side edges;
    // UpdateHighlight sets the top and bottom and refreshes the vertices.
    highlight.Assign(background);
    highlight.texture = LoadUiTexture("Textures/GUI/LifeBar.tga");
    highlight.colour = 0xC8280050u;
    highlight.left = static_cast<float>(left + 21);
    highlight.right = static_cast<float>(left + 148);
    UpdateHighlight();
    AddButton(this, 15, 260, "Add New User", nullptr, 0, -1, {{CloseMenu, this}, {ShowNameEntry, nullptr}});
    // SelectPlayer must run before ShowMainMenu, which reads the player's name for the greeting
    // and the saved position for the Play button.
    AddButton(this, 15, 225, "Select", nullptr, 0, -1,
              {{SelectPlayer, nullptr}, {CloseMenu, this}, {ShowMainMenu, nullptr}});
    AddButton(this, 100, 225, "Delete", nullptr, 0, -1, {{DeletePlayer, nullptr}});
    const float arrow[2] = {32.0f, 32.0f};
    AddButton(this, 155, 103, "", arrow, 1, LoadUiTexture("Textures/GUI/arrowbuttonup.png"),
              {{ScrollPlayerListUp, nullptr}});
    AddButton(this, 155, 175, "", arrow, 1, LoadUiTexture("Textures/GUI/arrowbuttondown.png"),
              {{ScrollPlayerListDown, nullptr}});
}

PlayerSelectMenu::~PlayerSelectMenu() {
    // A newer window may already have taken over the pointer while this one waited to be deleted,
    // so only its own entry is cleared.
    if (CurrentPlayerSelectMenu == this) {
        CurrentPlayerSelectMenu = nullptr;
    }
}

// Rows are 20 high and start 99 below the top: with player 3 selected and scroll 1 the bar covers
// top + 139 to top + 159. A selection scrolled off above leaves the quad as it was, and Draw does
// not show it.
void PlayerSelectMenu::UpdateHighlight() {
    if (SelectedPlayerIndex >= scroll) {
        const int k = SelectedPlayerIndex - scroll;
        highlight.top = static_cast<float>(top + 99 + 20 * k);
        highlight.bottom = static_cast<float>(top + 119 + 20 * k);
        highlight.UpdateVertices();
    }
}

bool PlayerSelectMenu::OnMouseInside(float dt, const int point[2]) {
    const int x = point[0] - left, y = point[1] - top;
    // Acts while the button is held, not on release, so dragging over the names moves the
    // selection.
    if (MenuButtonState() != 0 && x > 21 && x < 150 && y > 99 && y < 207) {
        // Multiplying by 0.05 divides by the row height of 20: y = 150 gives 2.55, which is row 2.
        int row = static_cast<int>(static_cast<float>(y - 99) * 0.05f);
        row = row > kRowsShown ? kRowsShown : row;
        // A click below the last name changes nothing.
        if (scroll + row < PlayerCount()) {
            SelectedPlayerIndex = scroll + row;
            UpdateHighlight();
        }
    }
    PassInputToChildren(dt, point);
    return true;
}

bool PlayerSelectMenu::Draw() {
    Menu::Draw();
    const int count = PlayerCount();
    // i walks the name list while row counts lines on the screen; the loop stops at whichever
    // limit comes first.
    for (int i = scroll, row = 0; i < count && row < kRowsShown; ++i, ++row) {
        if (RendererInstance) {
            // gServices is not null here, because PlayerCount would otherwise have returned 0 and
            // the loop would not run.
            const std::string& name = gServices->GetPlayerNames()[static_cast<size_t>(i)];
            RendererInstance->QueueText(1024, 2, static_cast<float>(left + 27),
                                        static_cast<float>(top + 102 + 20 * row), 0xFFFFFFE6u, name.c_str(),
                                        0);
        }
    }
    // Only a row that is on show carries the bar.
    if (SelectedPlayerIndex >= scroll && SelectedPlayerIndex < scroll + kRowsShown) {
        QueueQuad(highlight);
    }
    QueueQuad(background);
    return true;
}

float ShowPlayerSelectMenu(void*) {
    new PlayerSelectMenu("", 300, 150);
    return 0.0f;
}

float ScrollPlayerListUp(void*) {
    if (PlayerSelectMenu* m = CurrentPlayerSelectMenu) {
        m->scroll = m->scroll - 1 < 0 ? 0 : m->scroll - 1;
        m->UpdateHighlight();
    }
    return 0.0f;
}

// Scrolling goes on until the last name stands in the top row: with 7 names it stops at 6. An
// empty list stays at 0.
float ScrollPlayerListDown(void*) {
    if (PlayerSelectMenu* m = CurrentPlayerSelectMenu) {
        const int count = PlayerCount();
        m->scroll += 1;
        if (m->scroll >= count) {
            m->scroll = count > 0 ? count - 1 : 0;
        }
        m->UpdateHighlight();
    }
    return 0.0f;
}

float DeletePlayer(void*) {
    return 0.0f;
}

// The order matters: the state is saved under the old name before the switch and loaded under the
// new name after it. Switching first would write the old player's state under the new player's
// name.
float SelectPlayer(void*) {
    if (!gServices || !gPlayerState) {
        return 0.0f;
    }
    gPlayerState->SaveOrLoad(gServices->GetPlayerName(), true);
    gServices->SetCurrentPlayer(SelectedPlayerIndex);
    gPlayerState->SaveOrLoad(gServices->GetPlayerName(), false);
    return 0.0f;
}

float ShowNameEntry(void*) {
    const float size[2] = {400.0f, 200.0f};
    auto* panel =
        new Panel(200, 200, "Please enter your name:", size, "Textures/GUI/friendmenu.png", nullptr);
    const float boxSize[2] = {350.0f, 30.0f};
    auto* box = new TextBox(20, 50, "", boxSize, "Textures/GUI/LifeBar.tga", panel, 0);
    box->maxLength = 64;
    AddButton(panel, 180, 150, "Cancel", nullptr, 0, -1,
              {{CloseMenu, panel}, {ShowPlayerSelectMenu, nullptr}});
    // AddPlayer comes first to read the text box while its panel is open; the list shown last is
    // then built with the new name in it.
    AddButton(panel, 120, 150, "Ok", nullptr, 0, -1,
              {{AddPlayer, box}, {CloseMenu, panel}, {ShowPlayerSelectMenu, nullptr}});
    return 0.0f;
}

// Checks the name's form, then looks for a duplicate, and only then changes the list. A refused
// name is logged and leaves the list and the current player as they were.
float AddPlayer(void* textBox) {
    auto* box = static_cast<TextBox*>(textBox);
    if (!box || !gServices) {
        return 0.0f;
    }
    const std::string name = box->text;
    std::string why;
    if (!IsValidPlayerName(name, &why)) {
        DebugPrint(("The name \"" + name + "\" is refused: " + why).c_str());
        return 0.0f;
    }
    // Names have to differ because each one also names the player's folder inside a level; two
    // equal names would share their saved copies.
    for (const std::string& known : gServices->GetPlayerNames()) {
        if (IsSamePlayerName(known, name)) {
            DebugPrint(("The name \"" + name + "\" is refused: a player of that name exists").c_str());
            return 0.0f;
        }
    }
    gServices->AddPlayerName(name);
    // Relies on AddPlayerName putting the new name at the end of the list.
    SelectedPlayerIndex = static_cast<int>(gServices->GetPlayerNames().size()) - 1;
    // The new player becomes current before the list is written, so init.ini names it.
    SelectPlayer(nullptr);
    // A failed write is only logged: the player has already been added and selected in memory.
    if (!gServices->SavePlayers()) {
        DebugPrint("init.ini could not be written; the new player lasts until the game ends");
    }
    return 0.0f;
}
