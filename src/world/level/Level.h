#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/VecMath.h"
#include "world/level/LevelMaps.h"

class AnimationSheet;
class Camera;
class Creature;
class Entity;

// The solid main piece of a rock or ice cell is drawn at tenths of its picture's size in this
// range; the largest is the most it can block.
constexpr int kSceneryMainTenthsLo = 6;
constexpr int kSceneryMainTenthsHi = 11;

// How a piece of terrain scenery is shaped once made.
struct SceneryShape {
    Vec3 position;
    float turn = 0.0f;   // degrees the orientation is turned by
    float scale = 1.0f;  // as given, with no three-quarter factor
    int frame = -1;      // -1 keeps the frame the texture picked; a frame the sheet lacks too
    bool mirror = false;
    bool fade = false;  // depth fade on, the depth set once more
};

// Where terrain scenery comes from: the doodad class plugs in here. make spawns a doodad of that
// depth and solidity and gives it the sheet (which picks its random frame); shape places it.
// While make is empty the spawners draw their numbers and make nothing.
struct SceneryMaker {
    Entity* (*make)(float depth, bool solid, AnimationSheet* sheet) = nullptr;
    void (*shape)(Entity* doodad, const SceneryShape& shape) = nullptr;
};
extern SceneryMaker gSceneryMaker;

// Turns a level folder into the running world, and the running world back into a data file.
class Level {
  public:
    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Load (save false): the level in levelPath with its data file from dataFolder when given,
    // the hero at spawn point spawnId or the terrain's start cell. False only when the data
    // file cannot be opened, the rest of the load done. Save (save true): the running level
    // into dataFolder's (else levelPath's) data file; false when it could not be written, the
    // previous file kept. A folder over the path limits is refused.
    bool LoadOrSave(const std::string& levelPath, bool save, int spawnId, const std::string* dataFolder);

    void LoadColourMap(const std::string& levelPath);
    void LoadHeatMap(const std::string& levelPath);
    void BuildFromTerrainBitmap(const std::string& levelPath);

    // One cluster of scenery at a cell's corner (x, y).
    bool SpawnIceFormation(float x, float y, int column, int row, int width);
    bool SpawnIceBlock(float x, float y, int column, int row, int width);
    bool SpawnBoulderGroup(float x, float y, int column, int row, int width);

    // The scenery sheets, filled at start-up; the sheet cache owns the sheets.
    std::vector<AnimationSheet*> smallCorals;
    std::vector<AnimationSheet*> branchingCorals;
    std::vector<AnimationSheet*> boulders;
    std::vector<AnimationSheet*> boulderClusters;
    std::vector<AnimationSheet*> iceBlocks;

    Creature* hero = nullptr;
    // The terrain's start cell of the last load, when it had one.
    bool hasStartCell = false;
    Vec3 startCell;
    // The last load's data file opened, held at least one record and read to its end.
    bool dataReadWhole = false;

  private:
    // Keeps the damaged copy the last load of a player's copy found aside; false when it
    // could not be kept, and the copy must not be replaced.
    bool KeepDamagedCopyAside();

    // The player's copy the last such load found not whole, until it is kept aside.
    std::string damagedCopy;
    std::unique_ptr<Camera> camera;
};

extern Level* gLevel;

// The folder holds what a load builds a level from: its data.map and its terrain.bmp (the heat
// and colour maps may be left out).
bool LevelFolderHoldsLevel(const std::string& levelFolder);

// "Levels\<one folder>" naming a folder that holds a level: the only form a level the game goes
// to takes.
bool IsPlayableLevelPath(std::string_view path);
