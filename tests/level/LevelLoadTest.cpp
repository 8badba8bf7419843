/*
 * Loads and saves whole level folders written to a temporary place, and checks the world that
 * results: entities, walkable cells, the hero, the maps, scenery and conversations. LevelLoad
 * supplies a renderer, a physics engine and a marker record in place of the heat vent. Scenery is
 * not really built: the level calls MakePiece and then ShapePiece, which note each request in the
 * fixture's list. WriteLevel puts the files down, LoadOrSave reads or writes them, and the tests
 * then look at the shared program objects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/LevelFixture.h"
#include "platform/api/Debug.h"
#include "render/RenderFixture.h"
#include "support/FileSizeLimit.h"
#include "world/NavGraph.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"
#include "world/level/Conversation.h"
#include "world/level/DataMap.h"
#include "world/level/Level.h"
#include "world/level/LevelPaths.h"

using namespace leveltest;

namespace {

// Reads a fixture byte for byte from the source tree, or from the current folder when the variable
// is not set. Binary mode keeps the line ends as they are. A file that cannot be opened gives an
// empty string.
std::string FixtureText(const std::string& name) {
    const char* root = std::getenv("BRINE_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(root ? root : ".") / "tests/level/fixtures" / name,
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the terrain asked of the scenery maker.
struct MadePiece {
    float depth;
    bool solid;
    AnimationSheet* sheet;
    SceneryShape shape;
};
// The scenery callbacks are plain functions and get no fixture passed in, so they reach the test's
// list through this. It is set in SetUp and null again after TearDown.
std::vector<MadePiece>* gMade = nullptr;

// Stands for one piece of scenery and remembers its place in the list. An index is kept and not a
// pointer, because the list moves its elements as it grows.
class Piece : public Marker {
  public:
    Piece() : Marker(SAVE_NONE, 0, 0, 0) {}
    size_t index = 0;
};

Entity* MakePiece(float depth, bool solid, AnimationSheet* sheet) {
    auto* piece = new Piece();
    // Taken before the push, so it is the index the new entry is about to get.
    piece->index = gMade->size();
    gMade->push_back(MadePiece{depth, solid, sheet, {}});
    return gEntityManager->Add(piece);
}

// Second half of making a piece: the shape arrives in a separate call, and the index leads back to
// the entry MakePiece made. The cast relies on the entity being one of MakePiece's own.
void ShapePiece(Entity* doodad, const SceneryShape& shape) {
    (*gMade)[static_cast<Piece*>(doodad)->index].shape = shape;
}

int gLastLevelNumber = -1;
// Reads a marker as usual but first notes the level number handed to the record, which leaves no
// trace in the marker itself.
void ReadProbe(int tag, RecordContext& context) {
    gLastLevelNumber = context.options.levelNumber;
    ReadMarker(tag, context);
}

}  // namespace

// Brings up what a full load touches and tears it down again. The references below name the shared
// program objects, so a change made through them is seen by the level code as well.
class LevelLoad : public RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        renderer = Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(StartPhysicsEngine());
        // Has to point at this test's list before any load with scenery, since MakePiece writes
        // through it unchecked.
        gMade = &made;
        plat::CaptureDebugOutput(&lines);
        for (AnimationSheet& sheet : sheets) {
            sheet.cellWidth = 128.0f;
            sheet.cellHeight = 96.0f;
        }
    }
    void TearDown() override {
        plat::CaptureDebugOutput(nullptr);
        // The maker is global and holds pointers to this file's callbacks, so it is reset for the
        // tests that follow. After it the entities go before the physics world, and the world
        // before the engine.
        gSceneryMaker = SceneryMaker{};
        entities.DeleteAll();
        physics.Destroy();
        gMade = nullptr;
        // A global that would otherwise carry one test's heat into the next.
        HeatMap.clear();
        StopPhysicsEngine();
        RendererFixture::TearDown();
    }

    void WriteLevel(const std::string& levelFolder, const std::string& dataMap,
                    const Picture* terrain = nullptr) {
        // Without a terrain picture only data.map is written; a terrain.bmp already in the folder
        // stays and is used by the next load.
        folder.Write(levelFolder + "/data.map", dataMap);
        if (terrain) {
            folder.Write(levelFolder + "/terrain.bmp", Bmp(*terrain));
        }
    }
    size_t MarkerCount() const {
        size_t n = 0;
        // Counts the markers read from files only. The hero and the scenery pieces have the type
        // SAVE_NONE and are left out.
        entities.ForEach([&n](Entity* e) { n += e->GetTypeId() == SAVE_HEATVENT ? 1 : 0; });
        return n;
    }
    // Fills every list of the level, with one sheet for boulders and ice blocks and the other for
    // clusters and corals, and turns the scenery callbacks on.
    void ScenerySheets() {
        level.boulders = {&sheets[0]};
        level.iceBlocks = {&sheets[0]};
        level.boulderClusters = {&sheets[1]};
        level.smallCorals = {&sheets[1]};
        level.branchingCorals = {&sheets[1]};
        gSceneryMaker = SceneryMaker{&MakePiece, &ShapePiece};
    }

    EntityManager& entities = objects.entities;
    NavGraph& navGraph = objects.navGraph;
    PhysicsWorld& physics = objects.physics;
    PlayerState& playerState = objects.playerState;
    ConversationTable& conversations = objects.conversations;
    Level& level = objects.level;
    Application& services = objects.app;
    std::vector<MadePiece> made;
    AnimationSheet sheets[2];
    std::vector<std::string> lines;
    // As a member it is in place before SetUp runs and gives the old record back only after
    // TearDown.
    ScopedRecord vents{SAVE_HEATVENT, MarkerKind()};
};

TEST_F(LevelLoad, ReadsTheLevelsOwnFileOrThePlayersCopy) {
    WriteLevel("Levels/Reef1", FixtureText("Reef1/data.map"));
    services.playerName = "Ann";
    std::string copy = "Levels\\Reef1\\Ann";

    // With a copy path only that folder is tried: the level's own data.map exists here, yet the
    // load fails and does not fall back to it. The level path is set all the same.
    EXPECT_FALSE(level.LoadOrSave("Levels\\Reef1", false, 0, &copy)) << "no copy yet";
    EXPECT_EQ(services.levelPath, "Levels\\Reef1");
    EXPECT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, nullptr));
    EXPECT_EQ(services.levelName, "The reef is calm today.");
    EXPECT_EQ(MarkerCount(), 2u);
    ASSERT_NE(conversations.Find(1), nullptr);
    EXPECT_EQ(conversations.Find(1)->nodes.size(), 2u);
    EXPECT_EQ(ActiveCamera, services.camera);
    ASSERT_NE(ActiveCamera, nullptr);
    EXPECT_EQ(ActiveCamera->halfWidth, 400);

    folder.Write("Levels/Reef1/Ann/data.map", FixtureText("Reef1/Ann/data.map"));
    EXPECT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, &copy));
    EXPECT_EQ(services.levelName, "Ann was here.");
    EXPECT_EQ(MarkerCount(), 1u);
    EXPECT_EQ(conversations.Size(), 0u) << "the table is emptied by every load";
}

TEST_F(LevelLoad, EveryLoadMakesANewHeroAtTheStartCell) {
    // The blue cell is in column 2 of row 1, and cells are 128 units wide and high, so the hero is
    // expected at (256, 128).
    Picture terrain = Draw({"WWW", "WWB"});
    WriteLevel("Levels/H", "", &terrain);
    ASSERT_TRUE(level.LoadOrSave("Levels\\H", false, 0, nullptr));
    Creature* first = level.hero;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isHero);
    EXPECT_EQ(first->turnRate, 450.0f);
    EXPECT_EQ(first->speed, 280.0f);
    EXPECT_EQ(first->camera, ActiveCamera);
    EXPECT_EQ(first->position.x, 256.0f);
    EXPECT_EQ(first->position.y, 128.0f);
    EXPECT_EQ(services.hero, first);
    EXPECT_EQ(playerState.Hero, first);
    EXPECT_EQ(first->GetTypeId(), SAVE_NONE) << "the hero is never written";

    // Every entity is rebuilt here, so the first pointer must not be followed afterwards; the
    // checks below go through level.hero.
    ASSERT_TRUE(level.LoadOrSave("Levels\\H", false, 0, nullptr));
    EXPECT_EQ(entities.Count(), 1u) << "only the new hero";
    EXPECT_TRUE(entities.Contains(level.hero));
    EXPECT_EQ(playerState.Hero, level.hero);
}

TEST_F(LevelLoad, NothingOfTheLastLoadSurvives) {
    WriteLevel("Levels/Reef1", FixtureText("Reef1/data.map"), nullptr);
    Picture terrain = Draw({"WWW", "WBW"});
    folder.Write("Levels/Reef1/terrain.bmp", Bmp(terrain));
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, nullptr));
    size_t count = entities.Count();
    size_t cells = navGraph.CellCount();
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, nullptr));
    EXPECT_EQ(entities.Count(), count);
    // Ids count from 0, so after a clean restart the next free id equals the number of entities.
    EXPECT_EQ(entities.NextId(), static_cast<int>(count)) << "ids start again";
    EXPECT_EQ(navGraph.CellCount(), cells);
    // The picture is 3 by 2 with five white cells and one blue, and the start cell is walkable
    // like the white ones.
    EXPECT_EQ(cells, 6u);
    EXPECT_TRUE(physics.IsActive());
}

TEST_F(LevelLoad, TerrainCodesMakeCellsAndTheStart) {
    const struct {
        // Cells counts the walkable ones: white plus every red or blue, also a start that loses.
        // In "WB.W" under "..B." that makes 4, with the start in column 1 of row 1, at (128, 128).
        // Of several starts the one met last wins, going down the rows and then to the right. A
        // blue start turns the backscreen on and a red one off.
        const char* name;
        std::vector<std::string> rows;
        size_t cells;
        bool start;
        float startX, startY;
        bool backscreen;
    } cases[] = {
        {"only grey", {"...", "..."}, 0, false, 0, 0, false},
        {"one white cell", {"...", ".W."}, 1, false, 0, 0, false},
        {"two blue: the lower wins", {"..B.", "WB.W"}, 4, true, 128, 128, true},
        {"blue then red on one row: the right wins", {"B.R"}, 2, true, 256, 0, false},
        {"scenery cells are not walkable", {"KCY", "WWx"}, 2, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture terrain = Draw(c.rows);
        WriteLevel("Levels/T", "", &terrain);
        // Set to the opposite of what is expected, so the check passes only if the load itself
        // changes it.
        renderer->backscreenOn = !c.backscreen;
        ASSERT_TRUE(level.LoadOrSave("Levels\\T", false, 0, nullptr));
        EXPECT_EQ(navGraph.CellCount(), c.cells);
        EXPECT_EQ(level.hasStartCell, c.start);
        if (c.start) {
            EXPECT_EQ(level.startCell.x, c.startX);
            EXPECT_EQ(level.startCell.y, c.startY);
            EXPECT_EQ(renderer->backscreenOn, c.backscreen);
            EXPECT_TRUE(navGraph.IsWalkable(static_cast<int>(c.startX), static_cast<int>(c.startY)));
        }
    }
}

TEST_F(LevelLoad, AMissingTerrainBuildsNothing) {
    WriteLevel("Levels/Bare", "128 sBare\n");
    // Scenery is fully set up, so an empty list below is due to the absent terrain and not to
    // absent sheets.
    ScenerySheets();
    EXPECT_TRUE(level.LoadOrSave("Levels\\Bare", false, 0, nullptr));
    EXPECT_EQ(navGraph.CellCount(), 0u);
    EXPECT_FALSE(level.hasStartCell);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(ColourMap.empty());
    EXPECT_TRUE(HeatMap.empty());
}

TEST_F(LevelLoad, SceneryClustersComeFromTheLevelsLists) {
    ScenerySheets();
    Picture terrain = Draw({"KCY"});
    // The checks are bounds and not an exact layout, so the load is repeated to cover many
    // arrangements.
    for (int round = 0; round < 20; ++round) {
        // Emptied before the load, so that the indices of the new pieces start at 0 and match the
        // list again.
        made.clear();
        WriteLevel("Levels/S", "", &terrain);
        ASSERT_TRUE(level.LoadOrSave("Levels\\S", false, 0, nullptr));
        int solid = 0;
        for (const MadePiece& m : made) {
            SCOPED_TRACE(m.depth);
            solid += m.solid ? 1 : 0;
            EXPECT_TRUE(m.sheet == &sheets[0] || m.sheet == &sheets[1]);
            // Every piece lies within reach of its cell's corner.
            float cellX = std::round(m.shape.position.x / 128.0f) * 128.0f;
            EXPECT_LE(std::fabs(m.shape.position.x - cellX), 128.0f);
            // The picture has a single row, so each cell's own y is 0 and the piece's y is already
            // its distance.
            EXPECT_LE(std::fabs(m.shape.position.y), 128.0f);
            EXPECT_GT(m.depth, 0.0f);
            EXPECT_LT(m.depth, 20.0f);
        }
        EXPECT_EQ(solid, 3) << "one solid main piece a cell";
        EXPECT_GE(made.size(), 4u) << "a boulder group has at least one small coral";
        EXPECT_TRUE(made.back().solid) << "the main piece comes last";
        // The last cell is the yellow one in column 2, and 2 times 128 is 256; its main piece sits
        // exactly on the cell's corner.
        EXPECT_EQ(made.back().shape.position.x, 256.0f);
        EXPECT_EQ(made.back().shape.turn, 180.0f);
    }
}

TEST_F(LevelLoad, EmptySceneryListsMakeNoScenery) {
    // Set by hand and not through ScenerySheets, which would fill the other lists as well.
    gSceneryMaker = SceneryMaker{&MakePiece, &ShapePiece};
    level.boulders = {&sheets[0]};  // the main pieces of boulder groups only
    Picture terrain = Draw({"KKKK", "CYCY"});
    WriteLevel("Levels/E", "", &terrain);
    ASSERT_TRUE(level.LoadOrSave("Levels\\E", false, 0, nullptr));
    // Without this the loop would pass on an empty list and prove nothing.
    ASSERT_FALSE(made.empty());
    for (const MadePiece& m : made) {
        EXPECT_EQ(m.sheet, &sheets[0]);
    }
}

TEST_F(LevelLoad, ColourAndHeatMapsComeFromTheLevelFolder) {
    Picture colours;
    colours.width = 3;
    colours.height = 3;
    colours.argb.assign(9, 0xFF102030u);
    colours.argb[4] = 0xFF405060u;  // column 1, row 1
    // A copy, so heat and colours share the background 0x102030 and differ in the middle pixel
    // only.
    Picture heat = colours;
    heat.argb[4] = 0xFF0000FFu;
    folder.Write("Levels/C/colormap.bmp", Bmp(colours));
    folder.Write("Levels/C/heatmap.bmp", Bmp(heat, 8));
    Picture terrain = Draw({"...", ".B."});
    WriteLevel("Levels/C", "", &terrain);
    ASSERT_TRUE(level.LoadOrSave("Levels\\C", false, 0, nullptr));
    ASSERT_EQ(ColourMap.size(), 3u);
    ASSERT_EQ(ColourMap[1].size(), 3u);
    EXPECT_EQ(ColourMap[1][1], 0xFF405060u);
    EXPECT_EQ(HeatAt(1, 1), 255);
    // Heat is the blue byte of the pixel: 0x30 from the background 0x102030, and 255 from the pure
    // blue middle. The file has a palette here, so the value comes from the palette's colour and
    // not from the index.
    EXPECT_EQ(HeatAt(0, 0), 0x30);
    // The start cell is column 1, row 1, and the tint is that colour map entry, 0x405060, split
    // into red, green and blue.
    EXPECT_EQ(renderer->tint[0], 0x40);
    EXPECT_EQ(renderer->tint[1], 0x50);
    EXPECT_EQ(renderer->tint[2], 0x60);

    // A start in column 0 keeps the load's tint.
    terrain = Draw({"...", "B.."});
    // Replaces the terrain and the empty data map only; the colour and heat maps written above are
    // still in the folder.
    WriteLevel("Levels/C", "", &terrain);
    ASSERT_TRUE(level.LoadOrSave("Levels\\C", false, 0, nullptr));
    EXPECT_EQ(renderer->tint[0], 0x00);
    EXPECT_EQ(renderer->tint[1], 0xCF);
    EXPECT_EQ(renderer->tint[2], 0xFF);

    // The three bitmaps take texture slots heat, colour, terrain.
    auto slot = [](const char* name) {
        auto it = TextureManagerInstance->byName.find(name);
        return it == TextureManagerInstance->byName.end() ? -1 : it->second->slot;
    };
    // Textures are looked up by the path with backslashes, although the test writes the files with
    // forward slashes.
    int heatSlot = slot("Levels\\C\\heatmap.bmp");
    int colourSlot = slot("Levels\\C\\colormap.bmp");
    int terrainSlot = slot("Levels\\C\\terrain.bmp");
    EXPECT_GE(heatSlot, 0);
    EXPECT_GT(colourSlot, heatSlot);
    EXPECT_GT(terrainSlot, colourSlot);
}

TEST_F(LevelLoad, OnlyTheLevelFolderSaysWhatTheLevelIs) {
    // The player names carry a digit or the word Grotto on purpose: they are part of the copy's
    // path, and neither the grotto flag nor the level number may be taken from them.
    const struct {
        const char* level;
        const char* player;
        bool grotto;
        int number;
    } cases[] = {
        {"Levels\\Grotto", "Ann", true, 0},
        {"Levels\\HomeBase", "Grotto1", false, 0},
        {"Levels\\Level12", "Ann7", false, 4},
        {"Levels\\Level7", "Bob", false, 7},
    };
    // Covers the fixture's own marker record for this test and puts that one back at the end.
    ScopedRecord probe(SAVE_HEATVENT, RecordKind{"pn", &ReadProbe, &WriteMarker});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // "Levels" is six characters long, so position 6 is the backslash, which becomes a forward
        // slash for the file helper.
        std::string folderName = std::string(c.level).replace(6, 1, "/");
        std::string copy = std::string(c.level) + "\\" + c.player;
        folder.Write(folderName + "/" + c.player + "/data.map", "16 1 2 3\n");
        services.playerName = c.player;
        // Starts as the opposite of the expected flag, and the number below as -1, so a value left
        // from the case before cannot pass.
        playerState.GrottoFlag = !c.grotto;
        gLastLevelNumber = -1;
        ASSERT_TRUE(level.LoadOrSave(c.level, false, 0, &copy));
        EXPECT_EQ(playerState.GrottoFlag, c.grotto);
        EXPECT_EQ(gLastLevelNumber, c.number);
        LevelFolderFacts facts = DescribeLevelFolder(c.level);
        EXPECT_EQ(facts.grotto, c.grotto);
        EXPECT_EQ(facts.levelNumber, c.number);
    }
}

TEST_F(LevelLoad, FolderPathsOverTheLimitsAreRefused) {
    // 7 characters of "Levels\" plus 240 make 247, too long for a level folder. The copy path
    // below has 9 plus 242, which is 251, and is refused for loading and for saving.
    std::string longFolder = "Levels\\" + std::string(240, 'a');
    EXPECT_FALSE(level.LoadOrSave(longFolder, false, 0, nullptr));
    std::string copy = "Levels\\A\\" + std::string(242, 'p');
    EXPECT_FALSE(level.LoadOrSave("Levels\\A", false, 0, &copy));
    EXPECT_FALSE(level.LoadOrSave("Levels\\A", true, 0, &copy));
}

TEST_F(LevelLoad, SavingWritesTheCopyAndLeavesTheWorldAsItWas) {
    WriteLevel("Levels/Reef1", FixtureText("Reef1/data.map"));
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, nullptr));
    std::filesystem::create_directories(folder.Path() / "Levels/Reef1/Ann");
    std::string copy = "Levels\\Reef1\\Ann";
    size_t count = entities.Count();
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", true, 0, &copy));
    EXPECT_EQ(entities.Count(), count);
    std::string written = folder.Read("Levels/Reef1/Ann/data.map");
    // The level's name is written first as the intro record, then the conversations; only this
    // beginning is compared.
    EXPECT_EQ(written.rfind("128 sThe reef is calm today.\r\n130 1\r\n", 0), 0u) << written;

    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, &copy));
    EXPECT_EQ(MarkerCount(), 2u);
    EXPECT_EQ(conversations.Find(1)->nodes.at(2).action, "cICE_BREATH");
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", true, 0, &copy));
    // The first save may change the form of the level's own file, but what the writer produced
    // must come back from a load and a save with the same bytes.
    EXPECT_EQ(folder.Read("Levels/Reef1/Ann/data.map"), written) << "a second round trip changes nothing";
}

TEST_F(LevelLoad, AWriteThatFailsHalfWayKeepsThePreviousCopy) {
    WriteLevel("Levels/Reef1", FixtureText("Reef1/data.map"));
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, nullptr));
    std::filesystem::create_directories(folder.Path() / "Levels/Reef1/Ann");
    std::string copy = "Levels\\Reef1\\Ann";
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", true, 0, &copy));
    std::string previous = folder.Read("Levels/Reef1/Ann/data.map");

    // The shortest of these records, "16 0 1 2 " with its line end, takes 11 bytes, so 4,000 of
    // them need at least 44,000 and the limit of 20,000 is reached in the middle of the write.
    for (int i = 0; i < 4000; ++i) {
        entities.Add(new Marker(SAVE_HEATVENT, static_cast<float>(i), 1.0f, 2.0f));
    }
    bool saved = true;
    {
        // Lives in its own block, so that the limit is lifted before the checks and the load that
        // follow.
        FileSizeLimit limit(20000);
        ASSERT_TRUE(limit.ok);
        saved = level.LoadOrSave("Levels\\Reef1", true, 0, &copy);
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(folder.Read("Levels/Reef1/Ann/data.map"), previous);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(folder.Path() / "Levels/Reef1/Ann")) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file left behind";
    ASSERT_TRUE(level.LoadOrSave("Levels\\Reef1", false, 0, &copy));
    // Loading the kept copy brings back its two markers, and the 4,000 added ones are gone with
    // the old world.
    EXPECT_EQ(MarkerCount(), 2u);
}

TEST_F(LevelLoad, TriggerFilesAreReadAtTheirOwnersPoint) {
    folder.Write("Spawns/wave.map", "16 1 2 3\n16 4 5 6\n");
    // The file's own positions, (1, 2) and (4, 5), give way to the point passed in. No level is
    // loaded first, so the markers are the only entities and the loop below can check every one.
    EXPECT_TRUE(ReadObjectListAt("Spawns\\wave.map", 0, 700.0f, -30.0f));
    ASSERT_EQ(MarkerCount(), 2u);
    entities.ForEach([](Entity* e) {
        EXPECT_EQ(e->GetPosition()->x, 700.0f);
        EXPECT_EQ(e->GetPosition()->y, -30.0f);
    });
    EXPECT_FALSE(ReadObjectListAt("Spawns\\missing.map", 0, 0, 0));
    // This file does exist under Spawns, but a path that steps up a folder is refused, as is the
    // absolute one after it. A refused or missing file adds nothing, so the count stays at 2.
    EXPECT_FALSE(ReadObjectListAt("..\\Spawns\\wave.map", 0, 0, 0));
    EXPECT_FALSE(ReadObjectListAt("/tmp/wave.map", 0, 0, 0));
    EXPECT_EQ(MarkerCount(), 2u);
}
