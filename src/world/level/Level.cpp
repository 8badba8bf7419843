/*
 * Builds a playable world from a level folder and saves the running one to a data file.
 * Level::LoadOrSave tears down the old world, makes the camera and hero, then reads the heat map,
 * the colour map, the terrain bitmap and last the data file; the later steps use what the earlier
 * ones left in the globals. Terrain cells become walkable cells, the start cell or clusters of
 * scenery, and a Cluster holds the random choices shared by the pieces of one such cell. A
 * player's copy that did not read whole is remembered, so that a later save keeps it aside before
 * replacing it.
 */
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "base/Random.h"
#include "base/Services.h"
#include "platform/api/Files.h"
#include "render/AnimationSheet.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/KeptCopies.h"
#include "world/NavGraph.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"
#include "world/level/Conversation.h"
#include "world/level/DataMap.h"
#include "world/level/LevelPaths.h"

Level* gLevel = nullptr;
SceneryMaker gSceneryMaker;

namespace {

constexpr uint32_t kStartTint = 0x00CFFF;
// The share of its cluster's depth a copy of the solid piece lies at.
constexpr float kSunkenShare = 0.4f;

void Say(const std::string& line) {
    DebugPrint(line.c_str());
}

// One cluster's random draws, in the order the scenery has always been drawn in.
class Cluster {
  public:
    Cluster(float x, float y) : x(x), y(y) {}

    // An empty list returns null without drawing a number, so which lists are filled affects the
    // random sequence that follows.
    static AnimationSheet* Pick(const std::vector<AnimationSheet*>& list) {
        if (list.empty()) {
            return nullptr;
        }
        return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size()) - 1))];
    }

    // Two draws from [lo, hi], each then negated on a coin; m is the larger before the signs.
    Vec3 Offset(float lo, float hi, float& m) const {
        // With the cluster at (100, 200), draws of 45 and 52 and only the first negated, the
        // result is (55, 252) and m is 52. Callers use m as the distance from the centre when they
        // work out a depth.
        int a = Random::Range(static_cast<int>(lo), static_cast<int>(hi));
        int b = Random::Range(static_cast<int>(lo), static_cast<int>(hi));
        m = static_cast<float>(std::max(a, b));
        if (Random::Range(0, 1) == 0) {
            a = -a;
        }
        if (Random::Range(0, 1) == 0) {
            b = -b;
        }
        return Vec3(x + static_cast<float>(a), y + static_cast<float>(b), 0.0f);
    }

    // Gives null while no maker is plugged in. Callers still draw the rest of their numbers and
    // pass the null to Finish, which ignores it, so the random sequence does not depend on the
    // maker being there.
    static Entity* Make(float depth, bool solid, AnimationSheet* sheet) {
        return gSceneryMaker.make ? gSceneryMaker.make(depth, solid, sheet) : nullptr;
    }

    static bool Mirror() { return Random::Range(0, 1) != 0; }
    static int FramePick() { return Random::Range(0, 3); }

    static void Finish(Entity* doodad, const SceneryShape& shape) {
        if (doodad && gSceneryMaker.shape) {
            gSceneryMaker.shape(doodad, shape);
        }
    }

    // The main piece's reach: its smaller frame side scaled, at least 64.
    static float Reach(const AnimationSheet* sheet, float scale) {
        // A 256 by 256 cell at scale 1.0 reaches 115.2. A 256 by 128 cell at 0.8 would reach only
        // 46.08 and is raised to 64, which also keeps the divisions by r away from zero.
        float side = std::min(sheet->cellWidth, sheet->cellHeight);
        return std::max(side * scale * 0.45f, 64.0f);
    }

    // A satellite of boulder clusters around the main piece, faded by its depth round every
    // kind of piece as round an ice formation, so stones strewn on the floor do not stand as rock.
    void Satellite(float r, const std::vector<AnimationSheet*>& list, float depthBase) {
        float m = 0.0f;
        Vec3 at = Offset(std::trunc(0.7f * r), std::trunc(0.95f * r), m);
        // The farther out, the lower. With r at 64 the offsets run from 44 to 60, so between about
        // 0.72 and 0.99 is taken off depthBase.
        float depth = depthBase - m / (0.95f * r);
        AnimationSheet* sheet = Pick(list);
        if (!sheet) {
            return;
        }
        Entity* doodad = Make(depth, false, sheet);
        SceneryShape shape;
        shape.position = at;
        // Turn, frame and mirror are drawn in this order, one statement each; swapping them would
        // give a different scene from the same random sequence.
        shape.turn = static_cast<float>(Random::Range(0, 360));
        shape.scale = 0.5f;
        shape.frame = FramePick();
        shape.mirror = Mirror();
        shape.fade = true;
        Finish(doodad, shape);
    }

    // A small coral; depth is depthBase - m / r.
    void SmallCoral(float r, const std::vector<AnimationSheet*>& list, float depthBase, float scale) {
        float m = 0.0f;
        Vec3 at = Offset(std::trunc(0.2f * r), std::trunc(0.85f * r), m);
        // With r at 64 the offsets run from 12 to 54, so a coral lies between about 0.19 and 0.84
        // below depthBase.
        float depth = depthBase - m / r;
        AnimationSheet* sheet = Pick(list);
        if (!sheet) {
            return;
        }
        Entity* doodad = Make(depth, false, sheet);
        SceneryShape shape;
        shape.position = at;
        shape.turn = 180.0f;
        shape.scale = scale;
        shape.frame = FramePick();
        shape.mirror = Mirror();
        Finish(doodad, shape);
    }

    // A smaller non-solid copy of the main piece. It is drawn from the same sheet, so only its
    // depth tells it from the solid piece: it lies lower, darker and faded into the floor, the
    // nearer the centre the higher, and reads as rock below the one that stops the hero.
    void Copy(float r, AnimationSheet* sheet, float mainDepth, float scale) {
        float m = 0.0f;
        Vec3 at = Offset(std::trunc(0.1f * r), std::trunc(r), m);
        // With a main depth of 14 and r at 100, a copy 50 away gets (14 + 1) * 0.4 = 6.0 and one
        // 100 away gets 5.6, both well under the solid piece.
        Entity* doodad = Make((mainDepth + 2.0f * (1.0f - m / r)) * kSunkenShare, false, sheet);
        SceneryShape shape;
        shape.position = at;
        shape.turn = 180.0f;
        shape.scale = scale;
        shape.mirror = Mirror();
        shape.fade = true;
        Finish(doodad, shape);
    }

    // The main piece's sheet, depth (tenths in [depthLo, depthHi]), scale and reach, and for
    // formations and groups its copies; false when the list is empty.
    bool Begin(const std::vector<AnimationSheet*>& list, int depthLo, int depthHi, bool withCopies) {
        // Has to return true before Satellites, SmallCorals or Main is called, as they use the
        // sheet, depth, scales and reach set here. On an empty list no number is drawn and nothing
        // is made.
        main = Pick(list);
        if (!main) {
            return false;
        }
        // Bounds of 120 and 160 give a depth from 12.0 to 16.0.
        mainDepth = Tenths(depthLo, depthHi);
        mainScale = Tenths(kSceneryMainTenthsLo, kSceneryMainTenthsHi);
        // The copy count is drawn before the copies themselves, and not at all when none are
        // wanted; copyScale then keeps its default of 0.5.
        int copies = withCopies ? Copies(copyScale) : 0;
        r = Reach(main, mainScale);
        for (int i = 0; i < copies; ++i) {
            Copy(r, main, mainDepth, copyScale);
        }
        return true;
    }

    void Satellites(const std::vector<AnimationSheet*>& list, float depthBase) {
        // Nine of the eleven values from -8 to 2 are zero or less and skip the loop, so few
        // clusters get satellites. The negative low bound serves as the odds against having one.
        int count = Random::Range(-8, 2);
        for (int i = 0; i < count; ++i) {
            Satellite(r, list, depthBase);
        }
    }

    void SmallCorals(int count, const std::vector<AnimationSheet*>& list, float depthBase) {
        for (int i = 0; i < count; ++i) {
            SmallCoral(r, list, depthBase, copyScale);
        }
    }

    // The solid main piece, made last so it lies over its cluster.
    void Main() {
        // Called after the other pieces of the cluster, because the order of making decides what
        // lies over what. The centre is the cell's own position, with no random offset.
        Entity* doodad = Make(mainDepth, true, main);
        SceneryShape shape;
        shape.position = Vec3(x, y, 0.0f);
        shape.turn = 180.0f;
        shape.scale = mainScale;
        shape.mirror = Mirror();
        Finish(doodad, shape);
    }

    // How many copies, and their scale.
    static int Copies(float& copyScale) {
        // Starts with one to three copies. In four of six draws the count is halved in whole
        // numbers, so 1 becomes 0, while 2 and 3 become 1.
        int copies = Random::Range(1, 3);
        if (Random::Range(0, 5) < 4) {
            copies /= 2;
        }
        copyScale = 0.5f;
        // One draw in four overrides the count above, even a count of 0, with a single larger
        // copy.
        if (Random::Range(0, 3) == 0) {
            copies = 1;
            copyScale = 0.75f;
        }
        return copies;
    }

    static float Tenths(int a, int b) { return static_cast<float>(Random::Range(a, b)) * 0.1f; }

    // These are the choices of one cluster, filled in by Begin. They are public because the
    // spawners read the depth and reach to place pieces of their own.
    AnimationSheet* main = nullptr;
    float mainDepth = 0.0f;
    float mainScale = 1.0f;
    float copyScale = 0.5f;
    float r = 64.0f;

  private:
    float x, y;
};

}  // namespace

Level::Level() = default;

// The globals are cleared only when they point at this level's own objects, so destroying one
// level does not unhook another. The camera is a member and is freed after this body, when nothing
// here refers to it any more.
Level::~Level() {
    if (ActiveCamera == camera.get()) {
        ActiveCamera = nullptr;
    }
    if (gLevel == this) {
        gLevel = nullptr;
    }
}

// The main piece lies at 6.0 to 8.0 and has no copies. Having no ice sheets is not a failure:
// nothing is made and the result is still true.
bool Level::SpawnIceBlock(float x, float y, int, int, int) {
    Cluster cluster(x, y);
    if (!cluster.Begin(iceBlocks, 60, 80, false)) {
        return true;
    }
    cluster.Satellites(boulderClusters, cluster.mainDepth + 0.5f);
    cluster.Main();
    return true;
}

bool Level::SpawnIceFormation(float x, float y, int, int, int) {
    Cluster cluster(x, y);
    if (!cluster.Begin(iceBlocks, 120, 160, true)) {
        return true;
    }
    // The bases are fixed here, not taken from the main depth. As the main piece lies at 12.0 or
    // more, satellites and corals stay well below it.
    cluster.Satellites(boulderClusters, 8.5f);
    // Two of the thirteen values from -10 to 2 are above zero, so most formations get no corals.
    cluster.SmallCorals(Random::Range(-10, 2), smallCorals, 8.0f);
    cluster.Main();
    return true;
}

bool Level::SpawnBoulderGroup(float x, float y, int, int, int) {
    Cluster cluster(x, y);
    if (!cluster.Begin(boulders, 60, 80, true)) {
        return true;
    }
    float r = cluster.r;
    float mainDepth = cluster.mainDepth;
    cluster.Satellites(boulderClusters, mainDepth + 0.5f);
    // Unlike an ice formation, a boulder group always asks for one to three corals, and their base
    // lies above the main depth, so they show on top of the rock.
    cluster.SmallCorals(Random::Range(1, 3), smallCorals, mainDepth + 3.0f);
    int branching = Random::Range(-15, 3);
    // The sheet is drawn even when the count is zero or less, and one sheet serves all the
    // branching corals of this cluster.
    AnimationSheet* branch = Cluster::Pick(branchingCorals);
    for (int i = 0; branch && i < branching; ++i) {
        float m = 0.0f;
        Vec3 at = cluster.Offset(std::trunc(0.1f * r), std::trunc(0.7f * r), m);
        // With a main depth of 7, r at 64 and m at 40, the depth is 9 - 40 / 38.4, about 7.96. The
        // offset stays within 0.7 of the reach, so these corals remain above the main piece.
        Entity* doodad = Cluster::Make(mainDepth + 2.0f - m / (0.6f * r), false, branch);
        SceneryShape shape;
        shape.position = at;
        shape.turn = 180.0f;
        shape.scale = Random::Range(0, 2) == 0 ? 0.5f : 0.25f;
        shape.mirror = Cluster::Mirror();
        Cluster::Finish(doodad, shape);
    }
    cluster.Main();
    return true;
}

void Level::LoadColourMap(const std::string& levelPath) {
    // Emptied first, so a level without this bitmap does not keep the last level's colours.
    // BuildFromTerrainBitmap takes an empty map as the sign to use the default tint.
    ColourMap.clear();
    LevelBitmap bitmap;
    if (LoadLevelBitmap(levelPath + "\\colormap.bmp", bitmap)) {
        FillColourMap(bitmap, ColourMap);
    }
}

void Level::LoadHeatMap(const std::string& levelPath) {
    // Without a bitmap the table stays empty and HeatAt gives 0 for every cell.
    HeatMap.clear();
    LevelBitmap bitmap;
    if (LoadLevelBitmap(levelPath + "\\heatmap.bmp", bitmap)) {
        FillHeatMap(bitmap, HeatMap);
    }
}

// Expects the hero, the cleared navigation graph and the colour map to be in place already, since
// a start cell uses all three. Without a readable terrain bitmap it makes nothing and hasStartCell
// stays false.
void Level::BuildFromTerrainBitmap(const std::string& levelPath) {
    hasStartCell = false;
    LevelBitmap terrain;
    if (!LoadLevelBitmap(levelPath + "\\terrain.bmp", terrain)) {
        return;
    }
    int width = static_cast<int>(terrain.width);
    for (int r = 0; r < static_cast<int>(terrain.height); ++r) {
        for (int c = 0; c < width; ++c) {
            // One pixel is one cell, its column and row multiplied by the cell size; column 3 of
            // row 2 lies at (3, 2) times kCellSize.
            float x = static_cast<float>(c) * kCellSize;
            float y = static_cast<float>(r) * kCellSize;
            uint32_t code = terrain.At(c, r);
            switch (code) {
                case kTerrainBoulders:
                    SpawnBoulderGroup(x, y, c, r, width);
                    break;
                case kTerrainIceFormation:
                    SpawnIceFormation(x, y, c, r, width);
                    break;
                case kTerrainIceBlock:
                    SpawnIceBlock(x, y, c, r, width);
                    break;
                // Only water and start cells are added to the graph. Rock and ice cells are left
                // out, so searches do not lead through them.
                case kTerrainWater:
                    if (gNavGraph) {
                        gNavGraph->AddCell(c, r);
                    }
                    break;
                case kTerrainStartBackscreen:
                case kTerrainStart: {
                    // When the bitmap holds several start cells, the last one in row order stands.
                    hasStartCell = true;
                    startCell = Vec3(x, y, 0.0f);
                    if (hero) {
                        hero->SetPositionKeepHome(startCell);
                    }
                    if (gNavGraph) {
                        gNavGraph->AddCell(c, r);
                    }
                    if (RendererInstance) {
                        RendererInstance->UpdateBackdrop(hero ? hero->position : startCell, 0.0f, 0.0f);
                        RendererInstance->backscreenOn = code == kTerrainStartBackscreen;
                        // An empty colour map gives the default tint. Otherwise the cell's own
                        // colour is used, and a start cell in column 0, in row 0 or outside the
                        // map leaves the tint as it was.
                        if (ColourMap.empty()) {
                            RendererInstance->SetTintColor(kStartTint);
                        } else if (c > 0 && r > 0 && static_cast<size_t>(c) < ColourMap.size() &&
                                   static_cast<size_t>(r) < ColourMap[static_cast<size_t>(c)].size()) {
                            RendererInstance->SetTintColor(
                                ColourMap[static_cast<size_t>(c)][static_cast<size_t>(r)]);
                        }
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }
}

bool Level::KeepDamagedCopyAside() {
    std::string bytes;
    // A missing file has nothing to keep and counts as success. One that exists but cannot be read
    // or kept aside blocks the save, so its bytes are not lost by being overwritten.
    const plat::FileState state = plat::ProbeFile(damagedCopy);
    if (state != plat::FileState::Missing &&
        (state != plat::FileState::Readable || !plat::ReadWholeFile(damagedCopy, bytes) ||
         !KeepDamagedCopy(damagedCopy, bytes, "level copy \"" + damagedCopy + "\""))) {
        Say("The level copy " + damagedCopy + " is not replaced and the level is not saved");
        return false;
    }
    // Forgotten once dealt with, so later saves to the same path go straight to writing.
    damagedCopy.clear();
    return true;
}

bool Level::LoadOrSave(const std::string& levelPath, bool save, int spawnId, const std::string* dataFolder) {
    // Both lengths are checked before either path is used to build a file name.
    if (levelPath.size() > kMaxLevelFolder || (dataFolder && dataFolder->size() > kMaxDataFolder)) {
        Say("Level folder path too long: " + (dataFolder ? *dataFolder : levelPath));
        return false;
    }
    // Nothing outside the game folder is read or written as a level.
    if (!IsSafeLevelFilePath(levelPath, kMaxLevelFolder)) {
        Say("Level folder refused, it is not inside the game folder: " + levelPath);
        return false;
    }
    const std::string& folder = dataFolder ? *dataFolder : levelPath;
    std::string dataPath = folder + "\\data.map";
    if (save) {
        // Applies only when this save would replace the very file the last load found damaged; a
        // save to another folder goes ahead.
        if (!damagedCopy.empty() && damagedCopy == dataPath && !KeepDamagedCopyAside()) {
            return false;
        }
        std::string intro = gServices ? gServices->GetLevelName() : std::string();
        // Empty local objects take the place of a table or manager that does not exist, as
        // WriteDataMap takes references.
        ConversationTable noConversations;
        EntityManager noEntities;
        return WriteDataMap(dataPath, intro, gConversationTable ? *gConversationTable : noConversations,
                            gEntityManager ? *gEntityManager : noEntities);
    }

    // Reset before anything can fail, so an earlier load's success does not show for this one.
    dataReadWhole = false;
    // The old world goes whole: entities, physics, the walkable cells and their searches.
    if (gEntityManager) {
        gEntityManager->DeleteAll();
    }
    // The old hero was an entity of the manager just emptied, so both pointers to it are dropped
    // before a later step can follow them.
    hero = nullptr;
    if (gPlayerState) {
        gPlayerState->Hero = nullptr;
    }
    if (gPhysicsWorld) {
        gPhysicsWorld->Destroy();
    }
    if (gNavGraph) {
        gNavGraph->Clear();
    }
    if (gServices) {
        gServices->SetLevelName("");
        gServices->SetLevelPath(levelPath);
    }
    AnimationSheet* heroSheet = GetSheet("Textures/creatures/dolphinsprite.tga", 8, 8, false);
    if (gPhysicsWorld) {
        gPhysicsWorld->Init();
    }

    // The hero's camera, the one frames are drawn with.
    if (ActiveCamera == camera.get()) {
        // The assignment below destroys the old camera, and the global must not be left pointing
        // at it.
        ActiveCamera = nullptr;
    }
    camera = std::make_unique<Camera>();
    camera->Init(800, 600);
    ActiveCamera = camera.get();

    // Stays null without an entity manager, so later steps check the hero before using it.
    hero = gEntityManager ? gEntityManager->CreatePlayer(33.0f) : nullptr;
    if (hero) {
        hero->isHero = true;
        hero->SetTexture(heroSheet);
        if (Sprite* sprite = hero->GetSprite()) {
            sprite->turned = true;
            sprite->SetFrame(0, false);
        }
        hero->SetCamera(camera.get());
        hero->SetTurnRate(450.0f);
        hero->SetSpeed(280.0f);
    }
    if (gServices) {
        gServices->SetHero(hero);
        gServices->SetCamera(camera.get());
    }
    if (gPlayerState) {
        if (gServices && !gServices->GetPlayerName().empty()) {
            gPlayerState->SaveOrLoad(gServices->GetPlayerName(), false);
        }
        gPlayerState->Hero = hero;
    }
    if (RendererInstance) {
        RendererInstance->UpdateBackdrop(Vec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
        // A starting tint for a terrain without a start cell; a start cell met below may change
        // it.
        RendererInstance->SetTintColor(kStartTint);
    }
    // The colour map has to come before the terrain, whose start cell reads its tint from it. The
    // data file follows once the hero and the terrain stand.
    LoadHeatMap(levelPath);
    LoadColourMap(levelPath);
    BuildFromTerrainBitmap(levelPath);
    if (gConversationTable) {
        // Cleared before the read, so the last level's conversations do not mix with those the
        // data file adds.
        gConversationTable->Clear();
    }
    // Only the level's own folder says what the level is; the player's copy folder inside it
    // is named after the player.
    LevelFolderFacts facts = DescribeLevelFolder(levelPath);
    if (gPlayerState) {
        gPlayerState->GrottoFlag = facts.grotto;
    }
    ReadOptions options;
    options.spawnId = spawnId;
    options.levelNumber = facts.levelNumber;
    ReadResult read;
    // ReadDataMap takes the hero from gLevel, so the records see this level's hero only while
    // gLevel points here.
    const bool opened = ReadDataMap(dataPath, options, &read);
    // Every file the game writes starts with the intro record and reads to its end.
    dataReadWhole = opened && read.toTheEnd && !read.unended && !read.tags.empty();
    // A player's copy that is not whole stays as it is until a save would replace it.
    if (dataFolder) {
        // A file that could not be opened is not marked as damaged, and a whole one clears the
        // mark. Loading without a data folder leaves an earlier mark alone.
        damagedCopy = opened && !dataReadWhole ? dataPath : std::string();
    }
    return opened;
}

bool LevelFolderHoldsLevel(const std::string& levelFolder) {
    return plat::ProbeFile(levelFolder + "\\data.map") == plat::FileState::Readable &&
           plat::ProbeFile(levelFolder + "\\terrain.bmp") == plat::FileState::Readable;
}

bool IsPlayableLevelPath(std::string_view path) {
    // The form of the path is tested first, so the disk is probed only for names that fit.
    return IsLevelFolderPath(path) && LevelFolderHoldsLevel(std::string(path));
}

bool ReadDataMap(const std::string& path, const ReadOptions& options, ReadResult* result) {
    // Fetched before the file is tried, so the sheets are requested even when the file cannot be
    // opened.
    RecordSheets sheets = FetchRecordSheets();
    std::string bytes;
    if (!plat::ReadWholeFile(path, bytes)) {
        return false;
    }
    // Starts as the current name, so a file without an intro record leaves the name unchanged and
    // the setter below is not called.
    std::string intro = gServices ? gServices->GetLevelName() : std::string();
    ReadTargets targets;
    targets.sheets = &sheets;
    targets.introText = &intro;
    targets.conversations = gConversationTable;
    targets.hero = gLevel ? gLevel->hero : nullptr;
    ReadResult read = ReadObjectList(std::move(bytes), options, targets);
    if (result) {
        *result = std::move(read);
    }
    if (gServices && intro != gServices->GetLevelName()) {
        gServices->SetLevelName(intro);
    }
    return true;
}

bool ReadObjectListAt(const std::string& path, int spawnId, float x, float y) {
    // ReadDataMap does not check its path, so a path named by a trigger has to be checked here,
    // before any read.
    if (!IsSafeLevelFilePath(path)) {
        Say("Object list path refused: " + path);
        return false;
    }
    ReadOptions options;
    options.spawnId = spawnId;
    options.hasOverride = true;
    options.overrideX = x;
    options.overrideY = y;
    options.levelNumber = LevelNumberFromPath(path);
    return ReadDataMap(path, options);
}
