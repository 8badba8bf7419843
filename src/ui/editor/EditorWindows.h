#pragma once
#include <string>
#include <vector>

#include "base/VecMath.h"
#include "ui/toolkit/ScreenQuad.h"
#include "ui/toolkit/Widgets.h"

class Entity;

// The level designer's two windows. Nothing in the game opens them: they are reached by whoever
// calls OpenLevelLoader or Application::OpenEntityPlacer.

// The SaveType placed last in this run; a new Entity Placer starts with it.
extern int LastPlacedType;

// Lists the level folders and starts the chosen one.
class LevelLoaderMenu : public Menu {
  public:
    LevelLoaderMenu(int x, int y, const char* titleText, const char* folderText, const float* size,
                    Menu* parentMenu);
    ~LevelLoaderMenu() override = default;

    static float OnPrev(void* user);
    static float OnNext(void* user);
    static float OnLoadAndPlay(void* user);
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    ScreenQuad background;
    std::string title;
    std::string selectedFolder;
    int wrapWidth = 0;
    Button* nextButton = nullptr;
    Button* prevButton = nullptr;
    Button* loadButton = nullptr;
    int selectedIndex = 0;
    std::vector<std::string> folders;  // each the searched folder and a name: "Levels\HomeBase"
};

// The folder names a Level Loader lists from a folder: every sub-folder in name order, leaving out
// names with a dot and names that would read as a path of their own.
std::vector<std::string> ListLevelFolders(const std::string& folder);

// Places the chosen kind of entity where the designer clicks in the world.
class EntityPlacerMenu : public Menu {
  public:
    EntityPlacerMenu(int x, int y, const char* titleText, const char* levelPathText, const float* size,
                     Menu* parentMenu);
    ~EntityPlacerMenu() override = default;

    static float OnNext(void* user);
    static float OnPrev(void* user);
    static float OnProperties(void* user);
    static float OnSaveAndPlay(void* user);
    void OnMouseOutside(float dt, const int point[2]) override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;
    // Makes one entity of the chosen type at the world mouse.
    void PlaceSelected();

    ScreenQuad background;
    std::string title;
    std::string levelPath;
    int wrapWidth = 0;
    int saveType = 0;
    Button* nextButton = nullptr;
    Button* prevButton = nullptr;
    Button* propertiesButton = nullptr;
    Button* saveButton = nullptr;
    Button* nevermindButton = nullptr;
    Vec3 keptHeroPosition;
};

// Makes one entity of a SaveType at a point with the editor's defaults and hands it to the entity
// manager; null for the types that make nothing. Sets LastPlacedType first.
Entity* PlaceEntity(int saveType, const Vec3& at);

// A new Level Loader over "Levels\".
LevelLoaderMenu* OpenLevelLoader();
// A new Entity Placer on a level's folder.
EntityPlacerMenu* OpenEntityPlacerOn(const std::string& levelPath);
