#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "LevelSource.h"
#include "level/LevelFixture.h"
#include "platform/api/Files.h"
#include "render/AnimationSheet.h"
#include "render/RenderFixture.h"
#include "render/Sprite.h"
#include "world/NavGraph.h"
#include "world/PhysicsBody.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/AICreature.h"
#include "world/level/Conversation.h"
#include "world/level/DataFile.h"
#include "world/level/DataMap.h"
#include "world/level/Level.h"
#include "world/level/LevelMaps.h"
#include "world/level/LevelPaths.h"
#include "world/level/LevelRecords.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"

namespace fs = std::filesystem;

namespace {

// One record as the game's loader read it, field by field in the record table's shape.
struct Found {
    int tag = 0;
    float x = 0.0f, y = 0.0f;
    std::vector<float> numbers;
    std::vector<int64_t> whole;
    std::vector<std::string> texts;
    std::vector<std::string> files;
    std::string name;
    int quest = 0;
};
std::vector<Found>* gFound = nullptr;

void Probe(int tag, RecordContext& context) {
    Found found;
    found.tag = tag;
    const char* shape = FindRecordKind(tag)->shape;
    bool more = true;
    for (const char* s = shape; more && *s && context.in; ++s) {
        float f = 0.0f;
        int32_t i = 0;
        uint32_t u = 0;
        char c = 0;
        std::string text;
        switch (*s) {
            case 'p':
                context.ReadPosition(found.x, found.y);
                break;
            case 'r':
            case 'n':
                datafile::ReadNumber(context.in, f);
                found.numbers.push_back(f);
                break;
            case 'i':
                datafile::ReadInt(context.in, i);
                found.whole.push_back(i);
                break;
            case 'u':
                datafile::ReadUnsigned(context.in, u);
                found.whole.push_back(u);
                break;
            case 't':
                datafile::ReadFreeText(context.in, text);
                found.texts.push_back(text);
                break;
            case 'f':
                context.ReadPath(text, kMaxFilePath);
                found.files.push_back(text);
                break;
            case 'b': {
                leveltest::Marker block(tag, 0, 0, 0);
                block.Load(context.in);
                found.name = block.name;
                found.quest = block.questId;
                break;
            }
            case 'm':
                // A random chest item ends the record at its marker.
                more = !(datafile::ReadChar(context.in, c) && c == 'x');
                break;
            default:
                break;
        }
    }
    if (context.in && gFound) {
        gFound->push_back(found);
    }
}

using gamefolder::GameDir;
using gamefolder::ShippedLevelNames;

std::string FolderOf(const std::string& levelPath) {
    return levelPath.rfind("Levels\\", 0) == 0 ? levelPath.substr(7) : std::string();
}

bool IsCreature(int tag) {
    return tag == SAVE_PENGUIN1 || tag == SAVE_FISHFOOD1 || tag == SAVE_AITOWER || tag == SAVE_DTURTLE ||
           tag == SAVE_MANTA || tag == SAVE_FRIEND_PENGUIN || tag == SAVE_LOBSTER || tag == SAVE_BEAR ||
           tag == SAVE_JELLY;
}

bool MustBeReached(int tag) {
    return tag == SAVE_LEVEL_END_GOAL || tag == SAVE_TREASURE || tag == SAVE_MOVABLE ||
           tag == SAVE_GATEWAY_CLAM || tag == SAVE_FRIEND_PENGUIN || tag == SAVE_SPAWNPOINT;
}

int32_t KeyAt(float x, float y) {
    return CellKey(static_cast<int>(x) >> kCellShift, static_cast<int>(y) >> kCellShift);
}

// A level's source as the level tool reads it, with the shared groups.
bool ReadSource(const std::string& name, levelgen::LevelSource& source, std::string& error) {
    levelgen::GroupsFile groups;
    groups.file = (fs::path(BRINE_LEVEL_SOURCES) / "groups.txt").string();
    std::ifstream groupsIn(groups.file, std::ios::binary);
    fs::path file = fs::path(BRINE_LEVEL_SOURCES) / name / "level.txt";
    std::ifstream in(file, std::ios::binary);
    if (!groupsIn || !in) {
        error = "cannot read " + file.string() + " or " + groups.file;
        return false;
    }
    std::ostringstream groupsText, text;
    groupsText << groupsIn.rdbuf();
    groups.text = groupsText.str();
    text << in.rdbuf();
    levelgen::SourceError sourceError;
    if (!levelgen::ReadLevelSource(file.string(), text.str(), source, sourceError, &groups)) {
        error = sourceError.Text();
        return false;
    }
    return true;
}

// A solid sphere the hero's body cannot enter: its radius, or the range a random draw gives it.
struct Ball {
    float x = 0.0f, y = 0.0f;
    float least = 0.0f, most = 0.0f;
};

Ball BallOf(const PhysicsBody* body, const Vec3& at) {
    float r = body && body->Geom() ? static_cast<float>(dGeomSphereGetRadius(body->Geom())) : 0.0f;
    return Ball{at.x, at.y, r, r};
}

// Where the hero's centre can be, on a grid finer than the cells: a point is open while his body
// there touches no solid sphere. Swimming is moving between open neighbours.
class SwimGrid {
  public:
    static constexpr float kStep = 16.0f;

    SwimGrid(int cellsWide, int cellsHigh)
        : wide(cellsWide * kCellSize / static_cast<int>(kStep)),
          high(cellsHigh * kCellSize / static_cast<int>(kStep)),
          open(static_cast<size_t>(wide) * static_cast<size_t>(high), 1) {}

    void Block(float x, float y, float radius) {
        const int i0 = std::max(0, static_cast<int>((x - radius) / kStep) - 1);
        const int i1 = std::min(wide - 1, static_cast<int>((x + radius) / kStep) + 1);
        const int j0 = std::max(0, static_cast<int>((y - radius) / kStep) - 1);
        const int j1 = std::min(high - 1, static_cast<int>((y + radius) / kStep) + 1);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                const float dx = X(i) - x, dy = Y(j) - y;
                if (dx * dx + dy * dy < radius * radius) {
                    open[Index(i, j)] = 0;
                }
            }
        }
    }

    // Whether the hero swims from `from` to within `reach` of `to`.
    bool Reaches(const Vec3& from, const Vec3& to, float reach) const {
        std::vector<uint8_t> seen(open.size(), 0);
        std::vector<size_t> todo;
        // He starts at the open point nearest his start.
        float best = 1e30f;
        size_t first = open.size();
        for (int j = 0; j < high; ++j) {
            for (int i = 0; i < wide; ++i) {
                const float d = std::hypot(X(i) - from.x, Y(j) - from.y);
                if (open[Index(i, j)] && d < best) {
                    best = d;
                    first = Index(i, j);
                }
            }
        }
        if (first == open.size()) {
            return false;
        }
        seen[first] = 1;
        todo.push_back(first);
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            const Vec3 p = At(at);
            if (std::hypot(p.x - to.x, p.y - to.y) < reach) {
                return true;
            }
            ForEachOpenNeighbour(at, [&](size_t next) {
                if (!seen[next]) {
                    seen[next] = 1;
                    todo.push_back(next);
                }
            });
        }
        return false;
    }

    // Labels every open point with its region, the points he swims between (0 for closed ones).
    std::vector<int> Regions() const {
        std::vector<int> label(open.size(), 0);
        int next = 0;
        for (size_t seed = 0; seed < open.size(); ++seed) {
            if (!open[seed] || label[seed]) {
                continue;
            }
            label[seed] = ++next;
            std::vector<size_t> todo{seed};
            while (!todo.empty()) {
                const size_t at = todo.back();
                todo.pop_back();
                ForEachOpenNeighbour(at, [&](size_t n) {
                    if (!label[n]) {
                        label[n] = next;
                        todo.push_back(n);
                    }
                });
            }
        }
        return label;
    }

    // The open points within `reach` of `at`.
    std::vector<size_t> Near(const Vec3& at, float reach) const {
        std::vector<size_t> near;
        for (int j = 0; j < high; ++j) {
            for (int i = 0; i < wide; ++i) {
                if (open[Index(i, j)] && std::hypot(X(i) - at.x, Y(j) - at.y) < reach) {
                    near.push_back(Index(i, j));
                }
            }
        }
        return near;
    }

    Vec3 At(size_t index) const {
        return Vec3(X(static_cast<int>(index % static_cast<size_t>(wide))),
                    Y(static_cast<int>(index / static_cast<size_t>(wide))), 0.0f);
    }

  private:
    template <class Visit>
    void ForEachOpenNeighbour(size_t at, Visit visit) const {
        const int i = static_cast<int>(at % static_cast<size_t>(wide));
        const int j = static_cast<int>(at / static_cast<size_t>(wide));
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int ni = i + s[0], nj = j + s[1];
            if (ni >= 0 && nj >= 0 && ni < wide && nj < high && open[Index(ni, nj)]) {
                visit(Index(ni, nj));
            }
        }
    }

    float X(int i) const { return (static_cast<float>(i) + 0.5f) * kStep; }
    float Y(int j) const { return (static_cast<float>(j) + 0.5f) * kStep; }
    size_t Index(int i, int j) const {
        return static_cast<size_t>(j) * static_cast<size_t>(wide) + static_cast<size_t>(i);
    }

    int wide, high;
    std::vector<uint8_t> open;
};

// How far a vent's bubble drifts to each cell over water, from the nearest vent; it passes gates
// and bounces off rock, so the way round the rock is the shortest it can take.
std::vector<float> DriftFrom(const std::vector<Vec3>& vents, int wide, int high,
                             const std::function<bool(int, int)>& rock) {
    std::vector<float> far(static_cast<size_t>(wide) * static_cast<size_t>(high), 1e30f);
    using Step = std::pair<float, int>;
    std::priority_queue<Step, std::vector<Step>, std::greater<Step>> todo;
    for (const Vec3& v : vents) {
        const int c = static_cast<int>(v.x) / kCellSize, r = static_cast<int>(v.y) / kCellSize;
        if (c >= 0 && r >= 0 && c < wide && r < high) {
            far[static_cast<size_t>(r * wide + c)] = 0.0f;
            todo.push({0.0f, r * wide + c});
        }
    }
    while (!todo.empty()) {
        const auto [d, at] = todo.top();
        todo.pop();
        if (d > far[static_cast<size_t>(at)]) {
            continue;
        }
        const int c = at % wide, r = at / wide;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int nc = c + dc, nr = r + dr;
                if ((dc || dr) && nc >= 0 && nr >= 0 && nc < wide && nr < high && !rock(nc, nr)) {
                    const float next = d + (dc && dr ? 1.4142f : 1.0f) * kCellSize;
                    if (next < far[static_cast<size_t>(nr * wide + nc)]) {
                        far[static_cast<size_t>(nr * wide + nc)] = next;
                        todo.push({next, nr * wide + nc});
                    }
                }
            }
        }
    }
    return far;
}

// What one level says about the levels it leads to.
struct Exit {
    std::string folder;
    int64_t entry = 0;
};

}  // namespace

class ShippedLevels : public InGameFolder {
  protected:
    void SetUp() override {
        InGameFolder::SetUp();
        for (int tag = 1; tag < kRecordTags; ++tag) {
            RecordKind& kind = LevelRecordTable()[tag];
            saved[tag] = kind;
            if (kind.shape && tag != kIntroTag && tag != kConversationTag) {
                kind.read = &Probe;
            }
        }
        gFound = &found;
    }
    void TearDown() override {
        gFound = nullptr;
        for (const auto& [tag, kind] : saved) {
            LevelRecordTable()[tag] = kind;
        }
        InGameFolder::TearDown();
    }

    // The level's data file, read as the game reads it into the targets given.
    static ReadResult ReadDataFile(const std::string& name, std::string& bytes, ReadTargets& targets) {
        EXPECT_TRUE(plat::ReadWholeFile("Levels/" + name + "/data.map", bytes));
        ReadOptions options;
        return ReadObjectList(bytes, options, targets);
    }

    // The game's own readers in place of the probes.
    void UseGameReaders() {
        for (const auto& [tag, kind] : saved) {
            LevelRecordTable()[tag] = kind;
        }
    }

    // Loads the level through the game's loader; the records land in found.
    void Load(const std::string& name) {
        found.clear();
        ASSERT_TRUE(objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr)) << name;
    }

    // As start-up has them: the terrain's rock and ice become solid scenery, and the temple's
    // pieces are cut from its grid.
    void UseStartUpScenery() {
        gSceneryMaker = DoodadSceneryMaker();
        objects.level.boulders = {GetSheet("Textures/undersea_boulder_1.tga", 1, 1, false)};
        objects.level.iceBlocks = {GetSheet("Textures/undersea_ice.tga", 1, 1, false)};
        GetSheet("Textures/temple/temple.tga", 4, 4, false);
    }

    // A loaded level as the hero's body meets it: the solid spheres of the rock and the scenery,
    // the gates', his own radius and his start.
    struct Swim {
        LevelBitmap terrain;
        std::vector<Ball> solid, gates;
        float hero = 0.0f;
        Vec3 start;
        int wide = 0, high = 0;
        bool RockAt(int c, int r) const {
            const uint32_t code = terrain.At(c, r);
            return code == kTerrainBoulders || code == kTerrainIceFormation || code == kTerrainIceBlock;
        }
    };
    void LoadSwim(const std::string& name, Swim& swim) {
        // A rock's picture is drawn at 0.6 to 1.1 of its sheet, its sphere a third of that side.
        constexpr float kLeastRock = 0.6f / 3.0f, kMostRock = 1.1f / 3.0f;
        Load(name);
        ASSERT_TRUE(LoadLevelBitmap("Levels\\" + name + "\\terrain.bmp", swim.terrain));
        objects.entities.ForEach([&](Entity* e) {
            if (auto* d = dynamic_cast<Doodad*>(e); d && d->solid) {
                Ball b = BallOf(d->Physics(), d->position);
                const int c = static_cast<int>(d->position.x) / kCellSize;
                const int r = static_cast<int>(d->position.y) / kCellSize;
                const bool atCorner = d->position.x == static_cast<float>(c * kCellSize) &&
                                      d->position.y == static_cast<float>(r * kCellSize);
                if (atCorner && swim.RockAt(c, r) && d->GetSprite() && d->GetSprite()->sheet) {
                    const AnimationSheet& sheet = *d->GetSprite()->sheet;
                    const float side = std::min(sheet.cellWidth, sheet.cellHeight);
                    b.least = side * kLeastRock;
                    b.most = side * kMostRock;
                }
                swim.solid.push_back(b);
            } else if (auto* g = dynamic_cast<Gateway*>(e)) {
                swim.gates.push_back(BallOf(g->Physics(), g->position));
            }
        });
        ASSERT_NE(objects.level.hero, nullptr);
        swim.hero = BallOf(objects.level.hero->Physics(), Vec3()).least;
        ASSERT_GT(swim.hero, 0.0f);
        swim.start = objects.level.hero->position;
        swim.wide = static_cast<int>(swim.terrain.width);
        swim.high = static_cast<int>(swim.terrain.height);
    }

    std::vector<Found> found;
    std::map<int, RecordKind> saved;
};

TEST_F(ShippedLevels, EveryLevelIsWholeAndWithinReach) {
    std::vector<std::string> names = ShippedLevelNames();
    ASSERT_FALSE(names.empty());
    std::set<std::string> shipped(names.begin(), names.end());
    std::map<std::string, std::vector<Exit>> exits;
    std::map<std::string, std::set<int64_t>> entries;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Load(name);
        NavGraph& graph = objects.navGraph;
        ASSERT_TRUE(objects.level.hasStartCell);
        Vec3 start = objects.level.startCell;
        int32_t startKey = KeyAt(start.x, start.y);
        ASSERT_TRUE(graph.HasCell(startKey)) << "the start cell is walkable";

        // Every cell the path service can reach from the start.
        std::set<int32_t> reached{startKey};
        std::vector<int32_t> open{startKey};
        while (!open.empty()) {
            int32_t key = open.back();
            open.pop_back();
            for (const NavLink& link : graph.Neighbours(key)) {
                if (graph.HasCell(link.key) && reached.insert(link.key).second) {
                    open.push_back(link.key);
                }
            }
        }

        std::map<int32_t, const Found*> goalsByQuest;
        for (const Found& f : found) {
            SCOPED_TRACE(std::string(SaveTypeName(f.tag)) + " at " + std::to_string(f.x) + "," +
                         std::to_string(f.y));
            if (IsCreature(f.tag)) {
                EXPECT_TRUE(graph.IsWalkable(static_cast<int>(f.x), static_cast<int>(f.y)))
                    << "home walkable";
            }
            if (MustBeReached(f.tag)) {
                EXPECT_TRUE(reached.count(KeyAt(f.x, f.y))) << "reachable from the start";
            }
            for (const std::string& file : f.files) {
                EXPECT_TRUE(fs::is_regular_file(GameDir() / file)) << file;
            }
            if (f.tag == SAVE_FRIEND_PENGUIN) {
                ASSERT_EQ(f.whole.size(), 1u);
                EXPECT_NE(gConversationTable->Find(static_cast<int32_t>(f.whole[0])), nullptr)
                    << "conversation " << f.whole[0];
            }
            if (f.tag == SAVE_LEVEL_END_GOAL && f.quest) {
                goalsByQuest[f.quest] = &f;
            }
            if (f.tag == SAVE_LEVEL_END_GOAL || f.tag == SAVE_LEVEL_END_GROWTH ||
                f.tag == SAVE_LEVEL_END_EATS) {
                ASSERT_EQ(f.texts.size(), 2u);
                Exit exit{FolderOf(f.texts[1]), f.tag == SAVE_LEVEL_END_GOAL ? f.whole.at(0) : 0};
                EXPECT_TRUE(shipped.count(exit.folder)) << "target " << f.texts[1];
                EXPECT_TRUE(LevelFolderHoldsLevel(GameDir().string() + "/" + f.texts[1]))
                    << "target " << f.texts[1] << " holds what a load needs";
                exits[name].push_back(exit);
            }
            if (f.tag == SAVE_SPAWNPOINT) {
                entries[name].insert(f.whole.at(0));
            }
        }
        ASSERT_NE(gConversationTable, nullptr);
        for (const auto& [id, talk] : gConversationTable->All()) {
            SCOPED_TRACE("conversation " + std::to_string(id));
            EXPECT_FALSE(talk.nodes.empty());
            if (talk.portraitPath.size() > 3) {
                EXPECT_TRUE(fs::is_regular_file(GameDir() / talk.portraitPath)) << talk.portraitPath;
            }
            for (const auto& [node, content] : talk.nodes) {
                for (const DialogueChoice& choice : content.choices) {
                    if (choice.kind == 'q') {
                        EXPECT_TRUE(goalsByQuest.count(static_cast<int32_t>(choice.questNumber)))
                            << "quest " << choice.questNumber << " is completed by a goal zone";
                    }
                    if (choice.kind == 's') {
                        EXPECT_TRUE(talk.nodes.count(choice.target)) << "node " << choice.target;
                    }
                }
            }
        }
    }

    // An entry 1..999 names a spawn point of the target; any other entry is the start cell.
    for (const auto& [from, list] : exits) {
        for (const Exit& exit : list) {
            if (exit.entry >= 1 && exit.entry <= 999 && shipped.count(exit.folder)) {
                EXPECT_TRUE(entries[exit.folder].count(exit.entry))
                    << from << " enters " << exit.folder << " at spawn point " << exit.entry;
            }
        }
    }

    // From the home base the chain reaches every level but the title scene, and every level it
    // reaches leads back home.
    auto reachable = [&](const std::string& from) {
        std::set<std::string> seen{from};
        std::vector<std::string> open{from};
        while (!open.empty()) {
            std::string at = open.back();
            open.pop_back();
            for (const Exit& exit : exits[at]) {
                if (seen.insert(exit.folder).second) {
                    open.push_back(exit.folder);
                }
            }
        }
        return seen;
    };
    ASSERT_TRUE(shipped.count("HomeBase"));
    std::set<std::string> fromHome = reachable("HomeBase");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        if (name == "Default") {
            EXPECT_TRUE(exits[name].empty()) << "nothing over the title ends a level";
            continue;
        }
        EXPECT_TRUE(fromHome.count(name)) << "reached from the home base";
        EXPECT_TRUE(reachable(name).count("HomeBase")) << "leads back home";
    }
}

TEST_F(ShippedLevels, TheGameReadsEveryRecordOfEveryLevel) {
    for (const std::string& name : ShippedLevelNames()) {
        SCOPED_TRACE(name);
        std::string bytes;
        ReadTargets targets;
        ConversationTable talks;
        std::string intro;
        targets.conversations = &talks;
        targets.introText = &intro;
        found.clear();
        ReadResult result = ReadDataFile(name, bytes, targets);
        EXPECT_FALSE(result.cut);
        size_t records = std::count(bytes.begin(), bytes.end(), '\n');
        EXPECT_GT(result.tags.size(), 0u);
        EXPECT_LT(result.tags.size(), records + 1);
        EXPECT_EQ(found.size() + talks.Size() + (intro.empty() ? 0u : 1u), result.tags.size());
    }
}

// An intro is read with the game held: a few short sentences, and no compass direction, which a
// player cannot follow without a map.
TEST_F(ShippedLevels, EveryIntroIsShortAndNamesNoCompassDirection) {
    for (const std::string& name : ShippedLevelNames()) {
        SCOPED_TRACE(name);
        std::string bytes;
        ReadTargets targets;
        std::string intro;
        targets.introText = &intro;
        ReadDataFile(name, bytes, targets);
        EXPECT_LE(intro.size(), 200u) << intro;
        std::string word;
        for (size_t i = 0; i <= intro.size(); ++i) {
            const char c = i < intro.size() ? intro[i] : ' ';
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                continue;
            }
            for (const char* compass : {"north", "south", "east", "west"}) {
                EXPECT_NE(word.rfind(compass, 0), 0u) << "\"" << word << "\" in " << intro;
            }
            word.clear();
        }
    }
}

// Every creature a level's source lists is made by the game's loader, of its kind.
TEST_F(ShippedLevels, EveryCreatureTheSourceListsIsMadeByTheLoad) {
    UseGameReaders();
    int creatures = 0;
    for (const std::string& name : ShippedLevelNames()) {
        SCOPED_TRACE(name);
        levelgen::LevelSource source;
        std::string error;
        ASSERT_TRUE(ReadSource(name, source, error)) << error;
        std::map<int, int> listed;
        for (const levelgen::Record& record : source.records) {
            if (IsCreature(record.tag)) {
                ++listed[record.tag];
            }
        }

        Load(name);
        std::map<int, int> made;
        objects.entities.ForEach([&made](Entity* e) {
            if (IsCreature(e->GetTypeId()) && dynamic_cast<AICreature*>(e)) {
                ++made[e->GetTypeId()];
            }
        });
        EXPECT_EQ(made, listed);
        for (const auto& [tag, count] : made) {
            creatures += count;
        }
    }
    EXPECT_GT(creatures, 0);
}

// Every clam gate shuts in what its source says it guards (guards=): open, the hero swims from the
// start to it; shut, he cannot get there round the gate. His body meets the solid spheres of the
// rock, the scenery and the gates. A rock's sphere is drawn anew on every load, so the open gate's
// neck is swum past the largest rocks a load can draw there, and the shut gate is tried against the
// smallest everywhere.
TEST_F(ShippedLevels, EveryClamGateShutsInWhatItGuards) {
    UseGameReaders();
    UseStartUpScenery();
    // Within a cell of a zone, chest or friend the hero touches it.
    constexpr float kReach = 128.0f;
    // The rocks this near a gate make its neck.
    constexpr float kNeck = 4.0f * kCellSize;
    int gatesSeen = 0;
    for (const std::string& name : ShippedLevelNames()) {
        SCOPED_TRACE(name);
        levelgen::LevelSource source;
        std::string error;
        ASSERT_TRUE(ReadSource(name, source, error)) << error;
        std::vector<const levelgen::Record*> gateRecords;
        for (const levelgen::Record& r : source.records) {
            if (r.tag == SAVE_GATEWAY_CLAM) {
                gateRecords.push_back(&r);
            }
        }
        if (gateRecords.empty()) {
            continue;
        }
        Swim swim;
        ASSERT_NO_FATAL_FAILURE(LoadSwim(name, swim));
        const std::vector<Ball>& solid = swim.solid;
        const std::vector<Ball>& gates = swim.gates;
        const float hero = swim.hero;
        const Vec3 start = swim.start;
        const int wide = swim.wide, high = swim.high;
        SwimGrid widest(wide, high);
        for (const Ball& b : solid) {
            widest.Block(b.x, b.y, b.least + hero);
        }
        for (const levelgen::Record* record : gateRecords) {
            SCOPED_TRACE("gate of line " + std::to_string(record->line));
            ++gatesSeen;
            ASSERT_TRUE(record->guards) << "the source says what the gate guards (guards=)";
            auto gate = std::find_if(gates.begin(), gates.end(), [&](const Ball& b) {
                return std::fabs(b.x - record->x) < 1.0f && std::fabs(b.y - record->y) < 1.0f;
            });
            ASSERT_NE(gate, gates.end()) << "the load made the gate";
            const Vec3 guarded(record->guardX, record->guardY, 0.0f);
            SwimGrid narrowest(wide, high);
            for (const Ball& b : solid) {
                const bool neck = std::hypot(b.x - gate->x, b.y - gate->y) < kNeck;
                narrowest.Block(b.x, b.y, (neck ? b.most : b.least) + hero);
            }
            EXPECT_TRUE(narrowest.Reaches(start, guarded, kReach))
                << "open, the hero swims to what it guards even past the largest rocks of its neck";
            SwimGrid shut = widest;
            shut.Block(gate->x, gate->y, gate->least + hero);
            EXPECT_FALSE(shut.Reaches(start, guarded, kReach))
                << "shut, the hero swims round it even past the smallest rocks";
        }
    }
    EXPECT_GE(gatesSeen, 5);
}

// A vent's bubble shuts any open clam gate it drifts into, and a key opens a gate only once, so a
// gate within a bubble's drift can shut at any time, and again after its key has reopened it. With
// such a gate shut, wherever the hero can be he still swims to a zone that takes him out of the
// level, and every chest and friend stays within his reach from the start.
TEST_F(ShippedLevels, NoVentBubbleShutsTheHeroInOrARewardAway) {
    UseGameReaders();
    UseStartUpScenery();
    constexpr float kReach = 128.0f;
    // The drift of a bubble's life, with two cells for the grid's detours and the bubble's and the
    // gate's size.
    constexpr float kDrift = HeatVent::kBubbleSpeed * HeatVent::kBubbleLife + 2.0f * kCellSize;
    int gatesInDrift = 0;
    for (const std::string& name : ShippedLevelNames()) {
        SCOPED_TRACE(name);
        levelgen::LevelSource source;
        std::string error;
        ASSERT_TRUE(ReadSource(name, source, error)) << error;
        std::vector<Vec3> vents, ways, rewards;
        for (const levelgen::Record& r : source.records) {
            const Vec3 at(r.x, r.y, 0.0f);
            if (r.tag == SAVE_HEATVENT) {
                vents.push_back(at);
            } else if (r.tag == SAVE_LEVEL_END_GOAL) {
                ways.push_back(at);
            } else if (r.tag == SAVE_TREASURE || r.tag == SAVE_FRIEND_PENGUIN) {
                rewards.push_back(at);
            }
        }
        if (vents.empty()) {
            continue;
        }
        Swim swim;
        ASSERT_NO_FATAL_FAILURE(LoadSwim(name, swim));
        const std::vector<float> drift =
            DriftFrom(vents, swim.wide, swim.high, [&](int c, int r) { return swim.RockAt(c, r); });
        SwimGrid widest(swim.wide, swim.high);
        for (const Ball& b : swim.solid) {
            widest.Block(b.x, b.y, b.least + swim.hero);
        }
        // Where he can be: every point he swims to from the start with every gate open.
        const std::vector<int> everywhere = widest.Regions();
        const std::vector<size_t> atStart = widest.Near(swim.start, kReach);
        ASSERT_FALSE(atStart.empty());
        const int home = everywhere[atStart.front()];
        auto inDrift = [&](const Vec3& at) {
            const int c = static_cast<int>(at.x) / kCellSize, r = static_cast<int>(at.y) / kCellSize;
            return drift[static_cast<size_t>(r * swim.wide + c)] <= kDrift;
        };
        // A key is taken by the first gate of its kind it opens: where a level has keys of a kind,
        // each gate of that kind the player may have to open, shut from the start or by a bubble,
        // needs one of its own, or the key spent on the wrong clam loses what the other guards.
        std::map<int, int> gatesToOpen, keys;
        objects.entities.ForEach([&](Entity* e) {
            if (auto* g = dynamic_cast<Gateway*>(e); g && (!g->open || inDrift(g->position))) {
                ++gatesToOpen[g->openKey];
            } else if (auto* m = dynamic_cast<Movable*>(e); m && !m->cruising) {
                ++keys[m->keyKind];
            }
        });
        for (const auto& [kind, count] : gatesToOpen) {
            if (keys[kind] > 0) {
                EXPECT_LE(count, keys[kind]) << count << " gates open with a key of kind " << kind;
            }
        }
        for (const Ball& gate : swim.gates) {
            const int c = static_cast<int>(gate.x) / kCellSize, r = static_cast<int>(gate.y) / kCellSize;
            if (!inDrift(Vec3(gate.x, gate.y, 0.0f))) {
                continue;
            }
            SCOPED_TRACE("gate in cell " + std::to_string(c) + "," + std::to_string(r));
            ++gatesInDrift;
            SwimGrid shut = widest;
            shut.Block(gate.x, gate.y, gate.least + swim.hero);
            const std::vector<int> parts = shut.Regions();
            std::set<int> left;
            for (const Vec3& way : ways) {
                for (size_t i : shut.Near(way, kReach)) {
                    left.insert(parts[i]);
                }
            }
            std::set<int> shutIn;
            for (size_t i = 0; i < parts.size(); ++i) {
                if (parts[i] && everywhere[i] == home && !left.count(parts[i]) &&
                    shutIn.insert(parts[i]).second) {
                    const Vec3 at = shut.At(i);
                    ADD_FAILURE() << "shut, the hero at cell " << static_cast<int>(at.x) / kCellSize << ","
                                  << static_cast<int>(at.y) / kCellSize << " has no way out of the level";
                }
            }
            for (const Vec3& reward : rewards) {
                if (widest.Reaches(swim.start, reward, kReach)) {
                    EXPECT_TRUE(shut.Reaches(swim.start, reward, kReach))
                        << "shut, the chest or friend at cell " << static_cast<int>(reward.x) / kCellSize
                        << "," << static_cast<int>(reward.y) / kCellSize << " is lost";
                }
            }
        }
    }
    EXPECT_GT(gatesInDrift, 0);
}
