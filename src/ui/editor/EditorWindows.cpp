/*
 * Runs two editor windows that pause the game: one picks a level folder and plays it, the other
 * places entities in a level and saves it. Both share the same set-up and drawing helpers, and
 * their buttons work through static callbacks that receive the window as user data. The loader
 * steps through a folder list and hands the chosen path to the level. The placer reloads the level
 * when it opens, steps through entity types, places one where the mouse points in the world, and
 * backs up the data file before writing over it.
 */
#include "ui/editor/EditorWindows.h"

#include <cmath>
#include <cstring>

#include "base/Debug.h"
#include "base/Random.h"
#include "base/Services.h"
#include "platform/api/Files.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/LevelFlow.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/PlayerState.h"
#include "world/WorldMouse.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"
#include "world/objects/TriggerZone.h"

// Starts at 0, just below the range the placer steps through. A window opened with 0 goes to type
// 1 on Next and to 35 on Prev.
int LastPlacedType = 0;

namespace {

constexpr const char* kBackground = "Textures\\GUI\\menu_back.png";
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr int kFirstType = 1;
constexpr int kLastType = 35;

void Text(int wrap, float x, float y, uint32_t colour, const std::string& text) {
    if (RendererInstance) {
        RendererInstance->QueueText(wrap, 0, x, y, colour, text.c_str(), 0);
    }
}

// The user pointer must be the window itself, as it is cast without a check.
float CloseWindow(void* user) {
    static_cast<Menu*>(user)->Close();
    return 0.0f;
}

float UnpauseGame(void*) {
    if (gServices) {
        gServices->Unpause();
    }
    return 0.0f;
}

void PauseGame() {
    if (gServices) {
        gServices->Pause();
    }
}

Button* AddButton(Menu* window, int x, int y, const char* label) {
    return new Button(x, y, label, 0, nullptr, window, false, 0, -1);
}

// The window's rectangle, background and title wrap, shared by both windows.
void SetUpWindow(Menu& m, ScreenQuad& background, int& wrapWidth, int x, int y, const float* size,
                 Menu* parentMenu) {
    const int texture = LoadUiTexture(kBackground);
    const float w = size ? size[0] : 0.0f;
    const float h = size ? size[1] : 0.0f;
    m.Init(x, y, static_cast<int>(w), static_cast<int>(h), parentMenu, true);
    background.Set(static_cast<float>(m.left), static_cast<float>(m.top), static_cast<float>(m.right),
                   static_cast<float>(m.bottom), texture, kWhite);
    wrapWidth = static_cast<int>(std::lround(w - 50.0f));
}

void DrawWindow(Menu& m, ScreenQuad& background, int wrapWidth, const std::string& title,
                const std::string& red, int redY) {
    // The qualified call is essential: both windows override Draw and call this helper from it, so
    // a virtual call would come straight back here without end.
    m.Menu::Draw();
    if (!title.empty()) {
        Text(wrapWidth, static_cast<float>(m.left + 15), static_cast<float>(m.top + 5), kWhite, title);
    }
    // The wrap of 1000 is far wider than these windows, so a long folder path is not broken at the
    // window's own width.
    Text(1000, static_cast<float>(m.left + 15), static_cast<float>(m.top + redY), kRed, red);
    if (background.texture != -1) {
        QueueQuad(background);
    }
}

// The data file as it was, kept beside it before the window writes over it: true when there was
// none or the copy is safely written.
bool KeepBackup(const std::string& dataPath) {
    // Only a file known to be missing skips the copy. One that exists but cannot be read makes the
    // result false, which stops the save. Each later backup replaces the previous one, so it holds
    // the file as it was before the latest save attempt.
    if (plat::ProbeFile(dataPath) == plat::FileState::Missing) {
        return true;
    }
    std::string bytes;
    if (!plat::ReadWholeFile(dataPath, bytes) || !plat::WriteFileAtomic(dataPath + ".bak", bytes)) {
        DebugPrint(
            ("Entity Placer: could not keep a copy of " + dataPath + "; the level is not saved").c_str());
        return false;
    }
    return true;
}

}  // namespace

// ---- Level Loader ----

std::vector<std::string> ListLevelFolders(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& name : plat::ListFolders(folder)) {
        // A dot rules out "." and ".." as well; a backslash would open as a path of its own.
        if (name.empty() || name.find('.') != std::string::npos ||
            name.find_first_of("/\\") != std::string::npos) {
            continue;
        }
        out.push_back(folder + name);
    }
    return out;
}

LevelLoaderMenu::LevelLoaderMenu(int x, int y, const char* titleText, const char* folderText,
                                 const float* size, Menu* parentMenu)
    : title(titleText ? titleText : ""), selectedFolder(folderText ? folderText : "") {
    SetUpWindow(*this, background, wrapWidth, x, y, size, parentMenu);
    // At this point selectedFolder still holds the parent folder to search. It becomes the first
    // level found, or stays the parent's path when there is none, and that text is what the window
    // shows.
    folders = ListLevelFolders(selectedFolder);
    selectedIndex = 0;
    if (!folders.empty()) {
        selectedFolder = folders.front();
    }
    nextButton = AddButton(this, 80, 120, "Next");
    nextButton->AddCallback(OnNext, this);
    prevButton = AddButton(this, 20, 120, "Prev");
    prevButton->AddCallback(OnPrev, this);
    loadButton = AddButton(this, 160, 120, "Load and Play!");
    loadButton->AddCallback(CloseWindow, this);
    loadButton->AddCallback(UnpauseGame, nullptr);
    loadButton->AddCallback(OnLoadAndPlay, this);
    PauseGame();
}

float LevelLoaderMenu::OnPrev(void* user) {
    auto* m = static_cast<LevelLoaderMenu*>(user);
    const int count = static_cast<int>(m->folders.size());
    // Steps back with wrap-around: in a list of three, 0 becomes 2. An empty list leaves the index
    // at -1, which OnLoadAndPlay rejects before indexing.
    if (--m->selectedIndex < 0) {
        m->selectedIndex = count - 1;
    }
    if (count > 0) {
        m->selectedFolder = m->folders[static_cast<size_t>(m->selectedIndex)];
    }
    return 0.0f;
}

float LevelLoaderMenu::OnNext(void* user) {
    auto* m = static_cast<LevelLoaderMenu*>(user);
    const int count = static_cast<int>(m->folders.size());
    if (++m->selectedIndex >= count) {
        m->selectedIndex = 0;
    }
    if (count > 0) {
        m->selectedFolder = m->folders[static_cast<size_t>(m->selectedIndex)];
    }
    return 0.0f;
}

float LevelLoaderMenu::OnLoadAndPlay(void* user) {
    auto* m = static_cast<LevelLoaderMenu*>(user);
    const int count = static_cast<int>(m->folders.size());
    if (count == 0 || m->selectedIndex < 0 || m->selectedIndex >= count || !gLevel) {
        return 0.0f;
    }
    // A copy of the path, so the calls below do not depend on the window's list while screens are
    // closed and the level is replaced.
    const std::string folder = m->folders[static_cast<size_t>(m->selectedIndex)];
    if (gPlayerState) {
        // Player state is handled before the level is replaced, and SaveOrLoad is skipped when the
        // player has no name.
        if (gServices && !gServices->GetPlayerName().empty()) {
            gPlayerState->SaveOrLoad(gServices->GetPlayerName(), true);
        }
        gPlayerState->LevelRunning = true;
    }
    CloseLeftoverScreens();
    // The folder's own data file only: no player copy, no fallback.
    gLevel->LoadOrSave(folder, false, 0, nullptr);
    EnterLoadedLevel(folder);
    return 0.0f;
}

bool LevelLoaderMenu::OnMouseInside(float dt, const int point[2]) {
    PassInputToChildren(dt, point);
    return true;
}

bool LevelLoaderMenu::Draw() {
    DrawWindow(*this, background, wrapWidth, title, selectedFolder, 80);
    return true;
}

LevelLoaderMenu* OpenLevelLoader() {
    const float size[2] = {300.0f, 150.0f};
    return new LevelLoaderMenu(250, 235, "\nLevel Loader\nChoose a Level:", "Levels\\", size, nullptr);
}

// ---- Entity Placer ----

EntityPlacerMenu::EntityPlacerMenu(int x, int y, const char* titleText, const char* levelPathText,
                                   const float* size, Menu* parentMenu)
    : title(titleText ? titleText : ""), levelPath(levelPathText ? levelPathText : "") {
    SetUpWindow(*this, background, wrapWidth, x, y, size, parentMenu);
    nextButton = AddButton(this, 20, 160, "Next");
    nextButton->AddCallback(OnNext, this);
    prevButton = AddButton(this, 20, 200, "Prev");
    prevButton->AddCallback(OnPrev, this);
    propertiesButton = AddButton(this, 20, 240, "Properties");
    propertiesButton->AddCallback(OnProperties, this);
    saveButton = AddButton(this, 155, 258, "Save and Play!");
    saveButton->AddCallback(CloseWindow, this);
    saveButton->AddCallback(UnpauseGame, nullptr);
    saveButton->AddCallback(OnSaveAndPlay, this);
    nevermindButton = AddButton(this, 20, 258, "Nevermind");
    nevermindButton->AddCallback(CloseWindow, this);
    nevermindButton->AddCallback(UnpauseGame, nullptr);
    // The running level again from its own folder, the hero where it was.
    if (gServices) {
        if (Entity* hero = gServices->GetHero()) {
            if (const Vec3* p = hero->GetPosition()) {
                keptHeroPosition = *p;
            }
        }
    }
    if (gLevel) {
        gLevel->LoadOrSave(levelPath, false, 0, nullptr);
        if (gLevel->hero) {
            gLevel->hero->SetPositionKeepHome(keptHeroPosition);
        }
    }
    if (RendererInstance) {
        // Moves the backdrop to the kept position at once, passing no elapsed time.
        RendererInstance->UpdateBackdrop(keptHeroPosition, 0.0f, 0.0f);
    }
    PauseGame();
    saveType = LastPlacedType;
}

float EntityPlacerMenu::OnNext(void* user) {
    auto* m = static_cast<EntityPlacerMenu*>(user);
    if (++m->saveType > kLastType) {
        m->saveType = kFirstType;
    }
    return 0.0f;
}

float EntityPlacerMenu::OnPrev(void* user) {
    auto* m = static_cast<EntityPlacerMenu*>(user);
    // Anything at or below the first type wraps to the last, which also covers the starting value
    // 0.
    m->saveType = m->saveType <= kFirstType ? kLastType : m->saveType - 1;
    return 0.0f;
}

float EntityPlacerMenu::OnProperties(void*) {
    return 0.0f;
}

float EntityPlacerMenu::OnSaveAndPlay(void* user) {
    auto* m = static_cast<EntityPlacerMenu*>(user);
    // The window writes over the level's authored file, so the old one is kept first.
    if (gLevel && KeepBackup(m->levelPath + "\\data.map")) {
        gLevel->LoadOrSave(m->levelPath, true, 0, nullptr);
    }
    return 0.0f;
}

void EntityPlacerMenu::OnMouseOutside(float, const int*) {
    // Released this frame over the world.
    if (MenuPrevButton != 0 && MenuButtonState() == 0) {
        PlaceSelected();
    }
    wasDown = MenuButtonState();
}

bool EntityPlacerMenu::OnMouseInside(float dt, const int point[2]) {
    if (wasDown != 0 && MenuButtonState() == 0) {
        // A button takes the click when the cursor is over it. Its own press memory cannot tell:
        // a button away from the cursor still remembers the button held.
        bool taken = false;
        // Every button of the window has to be in this list; one left out would also drop an
        // entity behind the window when clicked. The comparisons are strict, so a point exactly on
        // a button's edge does not count as over it.
        for (const Button* b : {nextButton, prevButton, propertiesButton, saveButton, nevermindButton}) {
            taken = taken ||
                    (b->left < point[0] && point[0] < b->right && b->top < point[1] && point[1] < b->bottom);
        }
        if (!taken) {
            PlaceSelected();
        }
    }
    PassInputToChildren(dt, point);
    return true;
}

bool EntityPlacerMenu::Draw() {
    // A type without a name gives null, which is drawn as empty text.
    const char* name = SaveTypeName(saveType);
    DrawWindow(*this, background, wrapWidth, title, name ? name : "", 60);
    return true;
}

// Uses the world mouse position at the moment of the call, for releases both outside and inside
// the window.
void EntityPlacerMenu::PlaceSelected() {
    PlaceEntity(saveType, WorldMouse);
}

// Opening the window already reloads the level from this path, so changes in the running level
// that are not in its file are not carried over, apart from the hero's position.
EntityPlacerMenu* OpenEntityPlacerOn(const std::string& levelPath) {
    const float size[2] = {300.0f, 300.0f};
    return new EntityPlacerMenu(0, 0, "\nEntity Placer", levelPath.c_str(), size, nullptr);
}
