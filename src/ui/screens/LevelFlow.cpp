/*
 * Moves the player between the title screen, the levels and the grotto, and saves on the way. The
 * entry functions run as button callbacks and share one order: save what is running, mark the
 * level as running, then call StartLevel, which loads the level and builds the HUD and intro panel
 * on top. A level is loaded from the player's own copy in a sub-folder named after the player
 * where that works, otherwise from the level's folder. The shared state is gPlayerState, gLevel,
 * gServices and gMenuManager.
 */
#include "ui/screens/LevelFlow.h"

#include <filesystem>
#include <memory>
#include <string>

#include "base/Debug.h"
#include "base/Services.h"
#include "platform/api/Files.h"
#include "platform/api/Shell.h"
#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/PauseMenu.h"
#include "ui/screens/PlayerSelectMenu.h"
#include "ui/toolkit/Widgets.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"
#include "world/level/Level.h"
#include "world/level/LevelPaths.h"
#include "world/objects/TriggerZone.h"

namespace {

// Returns a reference, so the fallback is static: a temporary empty string would be gone before
// the caller read it.
const std::string& PlayerName() {
    static const std::string none;
    return gServices ? gServices->GetPlayerName() : none;
}

std::string LevelPath() {
    return gServices ? gServices->GetLevelPath() : std::string();
}

void SavePlayerState() {
    if (gPlayerState) {
        gPlayerState->SaveOrLoad(PlayerName(), true);
    }
}

void SetLevelRunning(bool on) {
    if (gPlayerState) {
        gPlayerState->LevelRunning = on;
    }
}

// The level folder alone decides: a player's name never makes a level the grotto or the title.
bool RecordsNoSavePoint(std::string_view levelPath) {
    const LevelFolderFacts facts = DescribeLevelFolder(levelPath);
    return facts.grotto || facts.isDefault;
}

bool FolderExists(std::string_view path) {
    // The error_code overload reports an unreadable path as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_directory(plat::ResolvePath(path), ec);
}

// A null dataFolder means the level's own data; otherwise it names the folder holding the player's
// copy.
bool LevelLoadOrSave(const std::string& levelPath, bool save, int spawnId, const std::string* dataFolder) {
    if (!gLevel) {
        DebugPrint(("No level object to " + std::string(save ? "save " : "load ") + levelPath).c_str());
        return false;
    }
    return gLevel->LoadOrSave(levelPath, save, spawnId, dataFolder);
}

bool IsHudElement(const Menu* m) {
    // Has to name each element of GameGUI. One left out would be closed by CloseLeftoverScreens
    // and would make AnyScreenOpen report a screen during plain play.
    const GameGUI& g = gGameGUI;
    const Menu* hud[] = {g.charmBar,      g.temperatureGauge, g.energyBar,
                         g.hoverInfoBar,  g.questLogMenu,     g.levelCounter,
                         g.experienceBar, g.inventoryButton,  g.characterButton};
    for (const Menu* h : hud) {
        if (h == m) {
            return true;
        }
    }
    return false;
}

// Tries the player's copy first: for level Levels\HomeBase and player Bob that is
// Levels\HomeBase\Bob. A copy that loads whole ends the work; one that loads in part is replaced
// by the second load below. With no copy folder, as on a first visit, the level's own data is read
// without a message.
void LoadPlayerLevel(const std::string& levelPath, int entryId) {
    CloseLeftoverScreens();
    const std::string copy = levelPath + "\\" + PlayerName();
    if (LevelLoadOrSave(levelPath, false, entryId, &copy)) {
        if (gLevel->dataReadWhole) {
            return;
        }
        // Left by a crash or a full disk: the level's own file gives the whole level, and the
        // copy stays on disk as it is until the next save keeps it aside.
        DebugPrint(("The saved copy " + copy +
                    "\\data.map does not hold the whole level; the level's own is read, and the copy is kept "
                    "aside before the next save")
                       .c_str());
    } else if (FolderExists(copy)) {
        DebugPrint(("The saved copy folder " + copy + " holds no readable data.map; the level's own is read")
                       .c_str());
    }
    LevelLoadOrSave(levelPath, false, entryId, nullptr);
}

void UpdateBackdrop(const Vec3& at) {
    if (RendererInstance) {
        RendererInstance->UpdateBackdrop(at, 0.0f, 0.0f);
    }
}

// Where the hero is now: right after a load the frames have not yet copied it into the state.
Vec3 HeroPosition() {
    if (!gPlayerState) {
        return Vec3();
    }
    return gPlayerState->Hero ? *gPlayerState->Hero->GetPosition() : gPlayerState->HeroPosition;
}

Button* AddButton(Menu* parent, int x, int y, const char* label, bool centre, int font) {
    return new Button(x, y, label, 0, nullptr, parent, centre, font, -1);
}

// The order matters: loading marks all open screens for closing, so the intro panel must be made
// afterwards or it would be closed along with them.
void StartLevel(const std::string& levelPath, int entryId) {
    LoadPlayerLevel(levelPath, entryId);
    EnterLoadedLevel(levelPath);
}

void PanelToBottom(Menu* m) {
    if (gMenuManager) {
        gMenuManager->MoveToBottom(m);
    }
}

// The zone keeps its own request; the panel leads on with a copy of it, which it frees unless the
// button hands it to ProgressToLevel.
class ExitPanel : public Panel {
  public:
    ExitPanel(int x, int y, const LevelExitRequest& r, const float size[2])
        : Panel(x, y, r.text.c_str(), size, "Textures\\GUI\\menu_back.png", nullptr),
          request(std::make_unique<LevelExitRequest>(r)) {}
    std::unique_ptr<LevelExitRequest> request;
};

float LeadOn(void* panel) {
    auto* p = static_cast<ExitPanel*>(panel);
    // release() passes ownership to ProgressToLevel, which deletes the request. A second call
    // finds the pointer null and does nothing.
    return p->request ? ProgressToLevel(p->request.release()) : 0.0f;
}

}  // namespace

// Only marks the menus and deletes nothing here, so a button callback may call it while its own
// panel is among them. HUD elements are spared, as CreateGameGUI and DeleteGameGUI look after
// those.
void CloseLeftoverScreens() {
    if (!gMenuManager) {
        return;
    }
    for (Menu* m : gMenuManager->Registered()) {
        if (!IsHudElement(m)) {
            m->closeRequested = true;
        }
    }
}

bool AnyScreenOpen() {
    if (!gMenuManager) {
        return false;
    }
    for (Menu* m : gMenuManager->Registered()) {
        // A menu already marked for closing does not count, so this is false right after
        // CloseLeftoverScreens although the menus may still be registered.
        if (!IsHudElement(m) && !m->closeRequested) {
            return true;
        }
    }
    return false;
}

// Expects the level to be loaded already, since the hero's position and the level's name are read
// from it. Without a name there is no intro panel and no pause here.
void EnterLoadedLevel(const std::string& levelPath) {
    UpdateBackdrop(HeroPosition());
    if (gServices) {
        gServices->EnableGameMouse(true);
    }
    const std::string name = gServices ? gServices->GetLevelName() : std::string();
    constexpr float kIntroWidth = 300.0f;
    // The panel holds the lines the text wraps to at the panel's own wrap width, no more.
    int h = 0, lines = 0;
    if (RendererInstance) {
        RendererInstance->MeasureText(0, name.c_str(), nullptr, &h);
        lines = RendererInstance->WrappedLineCount(0, name.c_str(), Panel::WrapWidthFor(kIntroWidth));
    }
    const int introHeight = lines * h;
    CreateGameGUI();
    if (!name.empty()) {
        if (gServices) {
            gServices->Pause();
        }
        // The height cancels out and the panel stays centred on y 300. Three lines of 16 give
        // introHeight 48, a panel 118 high at y 241 and the button 73 down inside it.
        const float size[2] = {kIntroWidth, static_cast<float>(introHeight + 70)};
        auto* panel = new Panel(250, (530 - introHeight) >> 1, name.c_str(), size,
                                "Textures\\GUI\\menu_back.png", nullptr);
        Button* play = AddButton(panel, 220, introHeight + 25, "PLAY!", false, 0);
        play->AddCallback(CloseMenu, panel);
        play->AddCallback(UnpauseGame, nullptr);
    }
    if (gServices) {
        // SaveCurrentLevel takes its target folder from this path, so it has to name the level now
        // loaded.
        gServices->SetLevelPath(levelPath);
    }
}

// The title scene is itself a level, loaded from its own folder without a player's copy. The
// screen is two parentless panels, which is why the buttons that leave it close both the title and
// main.
float ShowMainMenu(void*) {
    CloseLeftoverScreens();
    LevelLoadOrSave(kTitleLevel, false, 0, nullptr);
    DeleteGameGUI();
    if (gServices) {
        gServices->EnableGameMouse(false);
    }
    SetLevelRunning(false);
    if (!gMenuManager) {
        DebugPrint("No menu manager to hold the title screen");
        return 0.0f;
    }
    LoadUiTexture("Textures\\GUI\\friendmenu.png");
    LoadUiTexture("Textures/GUI/questoptions.png");

    const float mainSize[2] = {400.0f, 500.0f};
    auto* main = new Panel(200, 50, "", mainSize, "Textures\\GUI\\friendmenu.png", nullptr);
    PanelToBottom(main);
    const float titleSize[2] = {512.0f, 128.0f};
    auto* title = new Panel(144, 10, "", titleSize, "Textures\\GUI\\Title.png", nullptr);
    PanelToBottom(title);

    const float greetSize[2] = {300.0f, 50.0f};
    const std::string greeting = "Welcome, " + PlayerName() + "!";
    new Label(200, 70, greeting.c_str(), greetSize, 0xFFC8C8FFu, nullptr, main, true);

    // Decided once, when the menu is built: a player with a saved position resumes there, another
    // starts at the home base.
    const bool resume = gPlayerState && gPlayerState->HasSavedPosition;
    Button* play = AddButton(main, 200, 130, "Play Game!", true, 1);
    play->AddCallback(CloseMenu, title);
    play->AddCallback(CloseMenu, main);
    play->AddCallback(resume ? ResumeSavedLevel : StartAtHomeBase, nullptr);
    Button* change = AddButton(main, 200, 190, "Change Player", true, 1);
    change->AddCallback(CloseMenu, title);
    change->AddCallback(CloseMenu, main);
    change->AddCallback(ShowPlayerSelectMenu, main);
    Button* grotto = AddButton(main, 200, 250, "My Grotto", true, 1);
    grotto->AddCallback(CloseMenu, title);
    grotto->AddCallback(CloseMenu, main);
    grotto->AddCallback(EnterGrotto, nullptr);
    AddButton(main, 200, 310, "Options", true, 1)->AddCallback(ShowOptionsMenu, main);
    Button* quit = AddButton(main, 200, 370, "Quit", true, 1);
    quit->AddCallback(SaveCurrentLevel, nullptr);
    quit->AddCallback(QuitGame, main);
    return 0.0f;
}

float QuitGame(void*) {
    plat::PostQuit(0);
    return 0.0f;
}

// Saves the player's state but not the running level, then enters the home base at entry 0.
float StartAtHomeBase(void*) {
    SavePlayerState();
    SetLevelRunning(true);
    StartLevel(kHomeBase, 0);
    return 0.0f;
}

// Returns -1 without a saved position. A saved path that is not a playable level falls back to the
// home base, and the saved coordinates are then dropped, as they belong to another map.
float ResumeSavedLevel(void*) {
    if (!gPlayerState || !gPlayerState->HasSavedPosition) {
        return -1.0f;
    }
    // Saving and loading below rewrite the saved point, so it is taken aside first.
    const std::string path(gPlayerState->SavedLevelPath);
    const Vec3 at(gPlayerState->SavedX, gPlayerState->SavedY, 0.0f);
    SaveCurrentLevel(nullptr);
    SavePlayerState();
    SetLevelRunning(true);
    if (!IsPlayableLevelPath(path)) {
        DebugPrint(("The saved level \"" + path + "\" is not a level of the game; starting at the home base")
                       .c_str());
        StartLevel(kHomeBase, 0);
        return 0.0f;
    }
    StartLevel(path, 0);
    // The level was entered at its default entry, so the hero is moved to the saved point
    // afterwards. The backdrop needs a second update because EnterLoadedLevel set it for the entry
    // position.
    if (gPlayerState->Hero) {
        gPlayerState->Hero->SetPositionKeepHome(at);
    }
    UpdateBackdrop(at);
    return 0.0f;
}

// Returns 0 only when it gets as far as the save point. The -1 covers two cases: a refused path,
// where nothing is written, and the grotto or title, where state and level are saved but the saved
// position is left alone. Resuming therefore still leads to the last ordinary level.
float SaveCurrentLevel(void*) {
    const std::string levelPath = LevelPath();
    const std::string folder = levelPath + "\\" + PlayerName();
    // Tested before CreateFolder, so a refused path does not even leave a folder behind.
    if (!IsSafeLevelFilePath(levelPath, kMaxLevelFolder)) {
        DebugPrint(
            ("The running level " + levelPath + " is not inside the game folder; nothing saved").c_str());
        return -1.0f;
    }
    plat::CreateFolder(folder);
    if (RecordsNoSavePoint(levelPath)) {
        SavePlayerState();
        LevelLoadOrSave(levelPath, true, 0, &folder);
        return -1.0f;
    }
    if (gPlayerState) {
        // Must precede SavePlayerState, or the file would hold the previous position.
        gPlayerState->SetSavedPosition(gPlayerState->HeroPosition, levelPath);
    }
    SavePlayerState();
    LevelLoadOrSave(levelPath, true, 0, &folder);
    return 0.0f;
}

float EnterGrotto(void*) {
    SaveCurrentLevel(nullptr);
    // Read after the save above, which may just have recorded a position. A player who still has
    // none is sent back to the title screen.
    if (!gPlayerState || !gPlayerState->HasSavedPosition) {
        ShowMainMenu(nullptr);
        return 0.0f;
    }
    // Set before SavePlayerState so that the flag is part of what is saved.
    gPlayerState->GrottoFlag = true;
    DebugPrint("Progressing to a new level\n");
    SavePlayerState();
    SetLevelRunning(true);
    StartLevel(kGrotto, 0);
    return 0.0f;
}

// Takes ownership of a request made with new and frees it on every path. Both checks on the target
// come before the first save, so a refused exit leaves the running level and the player's files as
// they were.
float ProgressToLevel(void* user) {
    auto* request = static_cast<LevelExitRequest*>(user);
    if (!request) {
        return 0.0f;
    }
    // Copied out before the delete; freeing the request here means the early returns below need no
    // clean-up.
    const std::string target = request->targetLevel;
    const auto id = static_cast<unsigned>(request->entryId);
    delete request;
    if (!IsLevelFolderPath(target)) {
        // An empty target is one the level file had and the reader refused.
        DebugPrint(
            (target.empty()
                 ? std::string("The exit leads to no level of the game and is refused; staying here")
                 : "The exit to \"" + target + "\" is refused: a level is a folder of Levels; staying here")
                .c_str());
        return 0.0f;
    }
    if (!LevelFolderHoldsLevel(target)) {
        DebugPrint(("The level \"" + target + "\" does not exist (no data.map and terrain.bmp); staying here")
                       .c_str());
        return 0.0f;
    }
    SaveCurrentLevel(nullptr);
    DebugPrint("Progressing to a new level\n");
    // SaveCurrentLevel has normally written the state already, but it returns before that when the
    // running level's path is refused; this call covers that case.
    SavePlayerState();
    SetLevelRunning(true);
    // The unsigned id makes one range test enough: -1 becomes a huge number and falls back to
    // entry 0, while 12 stays 12.
    StartLevel(target, id >= 1 && id <= 999 ? static_cast<int>(id) : 0);
    return 0.0f;
}

void ShowLevelExitPanel(const LevelExitRequest& request) {
    int w = 0, h = 0;
    if (RendererInstance) {
        RendererInstance->MeasureText(0, request.text.c_str(), &w, &h);
    }
    // Estimates the text's height from its unwrapped size. A text 500 wide and 16 high gives 500 *
    // 0.004 * 16 * 1.4 = 44.8, cut to 44, so the panel is 114 high at y 243. Without a renderer b
    // is 0 and the panel keeps its minimum height of 70.
    const int b = static_cast<int>(static_cast<float>(w) * 0.004f * static_cast<float>(h) * 1.4f);
    const float size[2] = {300.0f, static_cast<float>(b + 70)};
    auto* panel = new ExitPanel(250, (530 - b) >> 1, request, size);
    Button* play = AddButton(panel, 220, b + 25, "PLAY!", false, 0);
    play->AddCallback(CloseMenu, panel);
    play->AddCallback(UnpauseGame, nullptr);
    play->AddCallback(LeadOn, panel);
}
